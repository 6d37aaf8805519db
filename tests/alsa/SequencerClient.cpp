/*
 * Wraps one ALSA sequencer client for the tests. The constructor opens a non-blocking duplex
 * handle, names it and starts a reading thread that polls the sequencer's descriptors together
 * with an eventfd; the destructor writes to that eventfd to end the thread, joins it and closes
 * the handle. Calls made from test threads on the handle take sendLock, while the received list,
 * the listener and the echo counters are shared with the reading thread under receivedLock.
 * waitUntilRead sends a numbered USR0 event to the client's own port and waits until the reader
 * has recorded that number. Free helpers build events and poll a condition until a deadline.
 */
#include "SequencerClient.h"

#include <array>
#include <cerrno>
#include <stdexcept>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zantor::remote
{

SequencerClient::SequencerClient (const juce::String& name)
{
    // Non-blocking, so snd_seq_event_input in read() returns an error once the input is empty
    // instead of blocking, which ends the inner loop and returns to poll.
    if (snd_seq_open (&seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0)
        throw std::runtime_error ("the sequencer cannot be opened");

    // Polled next to the sequencer's descriptors; writing any count to it wakes the reading thread
    // so it can end.
    wakeFd = eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd < 0)
    {
        // The destructor does not run when the constructor throws, so the handle opened above is
        // closed here.
        snd_seq_close (seq);
        throw std::runtime_error ("no event descriptor to end the reading thread with");
    }

    snd_seq_set_client_name (seq, name.toRawUTF8());
    client = snd_seq_client_id (seq);
    // Started last, because read() uses seq, client and wakeFd, which are all set by now.
    reader = std::thread ([this] { read(); });
}

SequencerClient::~SequencerClient()
{
    const uint64_t one = 1;
    // The result is ignored: a successful write makes fds.back().revents nonzero in read(), and
    // that ends the thread.
    [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
    // Joined before wakeFd and seq are closed, because the thread is still polling both until it
    // returns.
    reader.join();
    ::close (wakeFd);
    snd_seq_close (seq);
}

int SequencerClient::createPort (const juce::String& name, unsigned int capabilities)
{
    const std::lock_guard<std::mutex> held (sendLock);
    return snd_seq_create_simple_port (seq, name.toRawUTF8(), capabilities,
                                       SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
}

void SequencerClient::deletePort (int port)
{
    const std::lock_guard<std::mutex> held (sendLock);
    snd_seq_delete_simple_port (seq, port);
}

bool SequencerClient::send (int port, snd_seq_event_t event)
{
    const std::lock_guard<std::mutex> held (sendLock);
    snd_seq_ev_set_source (&event, port);
    snd_seq_ev_set_subs (&event);
    snd_seq_ev_set_direct (&event);
    return snd_seq_event_output_direct (seq, &event) >= 0;
}

std::vector<snd_seq_addr_t> SequencerClient::getSubscribers (int port)
{
    snd_seq_query_subscribe_t* query = nullptr;
    snd_seq_query_subscribe_alloca (&query);
    // The root is this client's own port, and the type READ lists the addresses that receive what
    // it sends.
    const snd_seq_addr_t root { (unsigned char) client, (unsigned char) port };
    snd_seq_query_subscribe_set_root (query, &root);
    snd_seq_query_subscribe_set_type (query, SND_SEQ_QUERY_SUBS_READ);
    snd_seq_query_subscribe_set_index (query, 0);

    std::vector<snd_seq_addr_t> subscribers;
    const std::lock_guard<std::mutex> held (sendLock);

    // The query fails once the index passes the last subscriber, which ends the loop; a port with
    // no subscribers gives an empty vector.
    while (snd_seq_query_port_subscribers (seq, query) >= 0)
    {
        subscribers.push_back (*snd_seq_query_subscribe_get_addr (query));
        snd_seq_query_subscribe_set_index (query, snd_seq_query_subscribe_get_index (query) + 1);
    }

    return subscribers;
}

bool SequencerClient::unsubscribe (int port, const snd_seq_addr_t& subscriber)
{
    const std::lock_guard<std::mutex> held (sendLock);
    return snd_seq_disconnect_to (seq, port, subscriber.client, subscriber.port) >= 0;
}

std::vector<snd_seq_event_t> SequencerClient::getReceived() const
{
    const std::lock_guard<std::mutex> held (receivedLock);
    return received;
}

void SequencerClient::setListener (Listener listenerToUse)
{
    const std::lock_guard<std::mutex> held (receivedLock);
    listener = std::move (listenerToUse);
}

bool SequencerClient::waitUntilRead (int port)
{
    int echo = 0;
    {
        const std::lock_guard<std::mutex> held (receivedLock);
        // Each call takes the next number, so it waits for its own echo. For example, a second
        // call sends 2 and returns once echoesRead is at least 2.
        echo = ++echoesSent;
    }

    snd_seq_event_t event;
    snd_seq_ev_clear (&event);
    event.type = SND_SEQ_EVENT_USR0;
    event.data.raw32.d[0] = (unsigned int) echo;
    {
        const std::lock_guard<std::mutex> held (sendLock);
        snd_seq_ev_set_source (&event, port);
        // The destination is the client's own port, so the echo comes back through the same input
        // the reader drains in arrival order.
        snd_seq_ev_set_dest (&event, client, port);
        snd_seq_ev_set_direct (&event);

        if (snd_seq_event_output_direct (seq, &event) < 0)
            return false;
    }

    // This is false when the echo is not read before the eventually() deadline.
    return eventually ([&]
    {
        const std::lock_guard<std::mutex> held (receivedLock);
        return echoesRead >= echo;
    });
}

void SequencerClient::read()
{
    const auto count = snd_seq_poll_descriptors_count (seq, POLLIN);
    // One more slot than the sequencer needs, so that wakeFd can be polled at the end.
    std::vector<pollfd> fds ((size_t) count + 1);
    snd_seq_poll_descriptors (seq, fds.data(), (unsigned int) count, POLLIN);
    fds.back() = { wakeFd, POLLIN, 0 };

    for (;;)
    {
        // A poll cut short by a signal goes round again; any other poll error ends the thread.
        if (::poll (fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;

        // This is checked before the input is drained, so the destructor ends the thread even
        // while events are still pending.
        if (fds.back().revents != 0)
            return;

        snd_seq_event_t* event = nullptr;
        int result;

        // -ENOSPC reports that the input overran and events were lost; reading goes on. Any other
        // error, such as an empty input, leaves the loop.
        while ((result = snd_seq_event_input (seq, &event)) >= 0 || result == -ENOSPC)
        {
            if (event == nullptr)
                continue;

            auto copy = *event;
            // The variable-length data lives in the library's input buffer, which the next read
            // may reuse, so the stored copy drops the pointer.
            if (snd_seq_ev_is_variable (&copy))
                copy.data.ext.ptr = nullptr;

            const std::lock_guard<std::mutex> held (receivedLock);

            // The client's own echo only advances echoesRead; it is neither stored nor passed to
            // the listener.
            if (copy.type == SND_SEQ_EVENT_USR0 && copy.source.client == client)
            {
                echoesRead = (int) copy.data.raw32.d[0];
                continue;
            }

            received.push_back (copy);

            // The listener runs under receivedLock, so it must not call getReceived or setListener
            // on the same client, because std::mutex is not recursive.
            if (listener)
                listener (copy);
        }
    }
}

//==============================================================================
namespace
{
    // Cleared events have the fixed length that all but SysEx need.
    snd_seq_event_t channelEvent (snd_seq_event_type_t type, int channel)
    {
        snd_seq_event_t event;
        snd_seq_ev_clear (&event);
        event.type = type;
        event.data.control.channel = (unsigned char) channel;
        return event;
    }
} // namespace

snd_seq_event_t controllerEvent (int channel, int controller, int value)
{
    auto event = channelEvent (SND_SEQ_EVENT_CONTROLLER, channel);
    event.data.control.param = (unsigned int) controller;
    event.data.control.value = value;
    return event;
}

snd_seq_event_t noteOnEvent (int channel, int note, int velocity)
{
    snd_seq_event_t event;
    snd_seq_ev_clear (&event);
    event.type = SND_SEQ_EVENT_NOTEON;
    event.data.note.channel = (unsigned char) channel;
    event.data.note.note = (unsigned char) note;
    event.data.note.velocity = (unsigned char) velocity;
    return event;
}

snd_seq_event_t pitchBendEvent (int channel, int value)
{
    auto event = channelEvent (SND_SEQ_EVENT_PITCHBEND, channel);
    event.data.control.value = value;
    return event;
}

snd_seq_event_t programChangeEvent (int channel, int program)
{
    auto event = channelEvent (SND_SEQ_EVENT_PGMCHANGE, channel);
    event.data.control.value = program;
    return event;
}

// The event points into the vector, so the vector must stay alive and unresized until the event is
// sent.
snd_seq_event_t sysExEvent (std::vector<uint8_t>& bytes)
{
    snd_seq_event_t event;
    snd_seq_ev_clear (&event);
    event.type = SND_SEQ_EVENT_SYSEX;
    event.flags = SND_SEQ_EVENT_LENGTH_VARIABLE;
    event.data.ext.len = (unsigned int) bytes.size();
    event.data.ext.ptr = bytes.data();
    return event;
}

std::vector<std::array<int, 3>> controllersOf (const std::vector<snd_seq_event_t>& events)
{
    std::vector<std::array<int, 3>> controllers;

    for (const auto& event : events)
        if (event.type == SND_SEQ_EVENT_CONTROLLER)
            controllers.push_back ({ (int) event.data.control.channel, (int) event.data.control.param, event.data.control.value });

    return controllers;
}

bool eventually (const std::function<bool()>& condition, int milliseconds)
{
    // Time is measured on the high-resolution millisecond counter. Once the deadline has passed,
    // the condition is checked one last time, so a condition that becomes true just then still
    // counts.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + milliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();

        // Waits 5 ms between checks, so the default 30000 ms allows about 6000 of them.
        juce::Thread::sleep (5);
    }

    return true;
}

} // namespace zantor::remote
