#pragma once

#include <juce_core/juce_core.h>

#include <alsa/asoundlib.h>

#include <array>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace zantor::remote
{

/** A sequencer client of the test's own, as a tablet's driver or a second program
    makes one: ports, events sent from them, and the events its ports receive, read on
    a thread of its own. Destroying it leaves the sequencer. */
class SequencerClient
{
public:
    using Listener = std::function<void (const snd_seq_event_t&)>;

    /** Throws when the sequencer cannot be opened. */
    explicit SequencerClient (const juce::String& name);
    ~SequencerClient();

    int getId() const { return client; }

    /** A port with these SND_SEQ_PORT_CAP_ capabilities; its number. */
    int createPort (const juce::String& name, unsigned int capabilities);
    void deletePort (int port);

    /** Sends the event from the port to its subscribers at once; false when refused. */
    bool send (int port, snd_seq_event_t event);

    /** The clients and ports subscribed to what the port sends. */
    std::vector<snd_seq_addr_t> getSubscribers (int port);

    /** Removes a subscription to what the port sends, as a patch bay would. */
    bool unsubscribe (int port, const snd_seq_addr_t& subscriber);

    /** Every event that reached one of its ports, in order; a variable-length event
        keeps no data. */
    std::vector<snd_seq_event_t> getReceived() const;

    /** Every event received from now on also goes to the listener, on the reading thread. */
    void setListener (Listener listener);

    /** Returns true once everything sent to this client before the call has been read:
        an event it sends itself to one of its writable ports has come back. */
    bool waitUntilRead (int port);

private:
    snd_seq_t* seq = nullptr;
    int client = -1;
    int wakeFd = -1;
    std::mutex sendLock;

    mutable std::mutex receivedLock;
    std::vector<snd_seq_event_t> received;
    Listener listener;
    int echoesSent = 0;
    int echoesRead = 0;

    std::thread reader;

    void read();
};

/** Events as the sequencer carries them. */
snd_seq_event_t controllerEvent (int channel, int controller, int value);
snd_seq_event_t noteOnEvent (int channel, int note, int velocity);
snd_seq_event_t pitchBendEvent (int channel, int value);
snd_seq_event_t programChangeEvent (int channel, int program);

/** The bytes must outlive the send. */
snd_seq_event_t sysExEvent (std::vector<uint8_t>& bytes);

/** The controller events among them, as (channel 0..15, controller, value). */
std::vector<std::array<int, 3>> controllersOf (const std::vector<snd_seq_event_t>& events);

/** Polls the condition until it holds or the time is up; the sequencer tests run in a
    slow virtual machine, so the default is generous. */
bool eventually (const std::function<bool()>& condition, int milliseconds = 30000);

} // namespace zantor::remote
