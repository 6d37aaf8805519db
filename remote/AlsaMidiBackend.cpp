// The remote's MIDI ports over the ALSA sequencer.

#include "remote/AlsaPortTable.h"
#include "remote/NativeMidiBackend.h"
#include "remote/UmpControlChanges.h"

#include <alsa/asoundlib.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zantor::remote
{
namespace
{
    // Every client this backend opens takes this name, and makeAlsaPortTable leaves out clients of
    // this name, so the remote's own ports, in this process or another, are never offered for
    // listing.
    const char* const clientName = "ZANTOR-16 remote";

    // The type given to the ports the backend creates for its inputs and outputs.
    constexpr unsigned int ownPortType = SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION;

    // True only when every wanted bit is set and the port is not marked as hidden from export; a
    // port with READ but without SUBS_READ, for example, is not counted as readable.
    bool hasCapabilities (unsigned int capability, unsigned int wanted)
    {
        return (capability & wanted) == wanted && (capability & SND_SEQ_PORT_CAP_NO_EXPORT) == 0;
    }

    /** Every port of every client, in client and port order, or false when a query
        failed: the enumeration then stops, and a partial list must not be offered. */
    bool enumeratePorts (snd_seq_t* seq, std::vector<AlsaPortRecord>& records)
    {
        // The info structures are allocated on the stack, so they last only until this function
        // returns.
        snd_seq_client_info_t* clientInfo = nullptr;
        snd_seq_port_info_t* portInfo = nullptr;
        snd_seq_client_info_alloca (&clientInfo);
        snd_seq_port_info_alloca (&portInfo);

        // Client -1 makes the first query_next_client return the lowest-numbered client.
        snd_seq_client_info_set_client (clientInfo, -1);

        // The queries report the end of the enumeration as "no such entry".
        int clientResult;
        while ((clientResult = snd_seq_query_next_client (seq, clientInfo)) >= 0)
        {
            const auto client = snd_seq_client_info_get_client (clientInfo);
            snd_seq_port_info_set_client (portInfo, client);
            // Port -1 likewise starts the port walk again at this client's first port.
            snd_seq_port_info_set_port (portInfo, -1);

            int portResult;
            while ((portResult = snd_seq_query_next_port (seq, portInfo)) >= 0)
            {
                const auto capability = snd_seq_port_info_get_capability (portInfo);
                // A port is recorded even when it is neither readable nor writable;
                // makeAlsaPortTable then files it under neither list.
                records.push_back ({ client,
                                     snd_seq_port_info_get_port (portInfo),
                                     juce::String::fromUTF8 (snd_seq_client_info_get_name (clientInfo)),
                                     juce::String::fromUTF8 (snd_seq_port_info_get_name (portInfo)),
                                     hasCapabilities (capability, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ),
                                     hasCapabilities (capability, SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE) });
            }

            // A client that left meanwhile ends its own ports, not the listing.
            if (portResult != -ENOENT && portResult != -ENXIO)
                return false;
        }

        // The client walk must end with "no such entry". Any other error gives false, and
        // listTable then discards the records gathered so far.
        return clientResult == -ENOENT;
    }

    /** A port by its sequencer address and the names it had when it was opened. The
        kernel gives a departed client's number to the next client that opens, whose ports
        are numbered from 0 again, so an address alone does not tell whether the port is
        still there. */
    struct PortAtAddress
    {
        // The address is set when the struct is built; the names stay empty until readNames fills
        // them.
        int client = 0, port = 0;
        std::string clientName, portName;

        /** Takes the names of the port now at the address; false when there is none. */
        bool readNames (snd_seq_t* seq)
        {
            // Overwrites both stored names. When a query fails, it leaves the names as they were
            // and returns false.
            return queryNames (seq, [this] (const char* clientNow, const char* portNow)
            {
                clientName = clientNow;
                portName = portNow;
                return true;
            });
        }

        // True only when both queries succeed and both names match the stored ones. A new client
        // that took over the number under other names is therefore treated as gone.
        bool isStillThere (snd_seq_t* seq) const
        {
            return queryNames (seq, [this] (const char* clientNow, const char* portNow)
                               { return clientName == clientNow && portName == portNow; });
        }

    private:
        // Queries the client first, then the port at the stored address. use runs only when both
        // queries succeed, and its result is the answer.
        template <typename Use>
        bool queryNames (snd_seq_t* seq, Use use) const
        {
            snd_seq_client_info_t* clientInfo = nullptr;
            snd_seq_port_info_t* portInfo = nullptr;
            snd_seq_client_info_alloca (&clientInfo);
            snd_seq_port_info_alloca (&portInfo);

            return snd_seq_get_any_client_info (seq, client, clientInfo) >= 0
                && snd_seq_get_any_port_info (seq, client, port, portInfo) >= 0
                && use (snd_seq_client_info_get_name (clientInfo), snd_seq_port_info_get_name (portInfo));
        }
    };

    // Linear search that returns the first match. The pointer refers into entries, so it is valid
    // only while that vector lives. In openInput and openOutput that vector is a local table.
    const AlsaPortEntry* findEntry (const std::vector<AlsaPortEntry>& entries, const juce::String& identifier)
    {
        for (const auto& entry : entries)
            if (entry.info.identifier == identifier)
                return &entry;

        return nullptr;
    }

    // Returns nullptr when the open fails. The result of setting the name is not checked.
    snd_seq_t* openSequencer (int streams, int mode)
    {
        snd_seq_t* seq = nullptr;

        if (snd_seq_open (&seq, "default", streams, mode) < 0)
            return nullptr;

        snd_seq_set_client_name (seq, clientName);
        return seq;
    }

    /** The backend's own sequencer client: listing, and the source ports of the outputs.
        Outputs send from another thread than the one that lists, so every use holds the lock. */
    struct Sequencer
    {
        // Owns the handle and closes it on destruction. The Backend and every Output share it, so
        // the handle stays open until the last Output is gone, even after the Backend.
        explicit Sequencer (snd_seq_t* seqToUse) : seq (seqToUse) {}
        ~Sequencer() { snd_seq_close (seq); }

        std::mutex lock;
        snd_seq_t* const seq;
    };

    /** An input has a sequencer client and a thread of its own, so receiving never waits
        for the backend's lock and closing one input leaves the others alone. */
    class Input : public NativeMidiInput
    {
    public:
        // The input client is non-blocking so that readEvents can drain it until EAGAIN. When
        // start fails, the unique_ptr destroys the Input, and its destructor releases whatever
        // start had created.
        static std::unique_ptr<NativeMidiInput> open (const AlsaPortEntry& source, ControlChangeCallback callback)
        {
            auto* seq = openSequencer (SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK);

            if (seq == nullptr)
                return nullptr;

            std::unique_ptr<Input> input (new Input (seq, source, std::move (callback)));
            return input->start() ? std::move (input) : nullptr;
        }

        // close runs first so that the thread has stopped before the handle it reads from is
        // closed.
        ~Input() override
        {
            close();
            snd_seq_close (seq);

            if (wakeFd >= 0)
                ::close (wakeFd);
        }

        // Becomes false after close, or once the thread sees the source leave or an error.
        bool isOpen() const override { return receiving; }

        // closeLock keeps the destructor and an outside caller from joining the thread at the same
        // time. A second call finds no joinable thread and ownPort at -1, so it only clears
        // receiving.
        void close() override
        {
            const std::lock_guard<std::mutex> held (closeLock);

            if (thread.joinable())
            {
                const uint64_t one = 1;
                // The eventfd write wakes the poll in run, which sees activity on the last
                // descriptor and returns before the join.
                [[maybe_unused]] const auto written = ::write (wakeFd, &one, sizeof (one));
                thread.join();
            }

            receiving = false;

            if (ownPort >= 0)
            {
                snd_seq_delete_simple_port (seq, ownPort);
                ownPort = -1;
            }
        }

    private:
        // Copies the source address, so the table entry does not need to outlive the Input.
        Input (snd_seq_t* seqToUse, const AlsaPortEntry& source, ControlChangeCallback callbackToUse)
            : seq (seqToUse), sourceClient (source.client), sourcePort (source.port), callback (std::move (callbackToUse))
        {
        }

        // Creates the receiving port and the wake-up eventfd, then subscribes to the source. On
        // any failure it returns false and leaves the resources already made for the destructor.
        bool start()
        {
            ownPort = snd_seq_create_simple_port (seq, "remote in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE, ownPortType);
            wakeFd = eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK);
            // The number of descriptors the sequencer needs for reading. Zero or fewer means the
            // client cannot be polled.
            const auto count = snd_seq_poll_descriptors_count (seq, POLLIN);

            if (ownPort < 0 || wakeFd < 0 || count <= 0 || snd_seq_connect_from (seq, ownPort, sourceClient, sourcePort) < 0)
                return false;

            // The system's announcements tell when the source goes away.
            snd_seq_connect_from (seq, ownPort, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
            // Kept so that handle can recognise the unsubscription of the source from this very
            // port.
            ownClient = snd_seq_client_id (seq);

            // The last descriptor is the wake-up that close uses to end the thread.
            fds.resize ((size_t) count + 1);
            // The sequencer's descriptors fill the first count slots.
            snd_seq_poll_descriptors (seq, fds.data(), (unsigned int) count, POLLIN);
            fds.back() = { wakeFd, POLLIN, 0 };

            // Set before the thread starts, so that run's loop is entered.
            receiving = true;
            thread = std::thread ([this] { run(); });
            return true;
        }

        // poll waits with no timeout. An interrupted wait is retried; any other poll error ends
        // the loop. When the wake-up descriptor fires, run returns at once and leaves clearing
        // receiving to close.
        void run()
        {
            while (receiving)
            {
                if (::poll (fds.data(), fds.size(), -1) < 0)
                {
                    if (errno == EINTR)
                        continue;

                    break;
                }

                if (fds.back().revents != 0)
                    return;

                // An error, hangup or invalid flag on any sequencer descriptor ends receiving
                // without reading.
                for (size_t i = 0; i + 1 < fds.size(); ++i)
                    if ((fds[i].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0)
                        receiving = false;

                if (receiving)
                    readEvents();
            }

            // Reached after a poll error or a stop seen in handle, so that isOpen reports false.
            receiving = false;
        }

        // Drains every pending event until the non-blocking read reports EAGAIN. Any read error
        // other than an overrun closes the input. The loop also stops right after an event that
        // ended receiving.
        void readEvents()
        {
            for (;;)
            {
                snd_seq_event_t* event = nullptr;
                const auto result = snd_seq_event_input (seq, &event);

                if (result == -EAGAIN)
                    return;

                // The input overran and dropped events; what follows is still good.
                if (result == -ENOSPC)
                    continue;

                if (result < 0)
                {
                    receiving = false;
                    return;
                }

                handle (*event);

                if (! receiving)
                    return;
            }
        }

        bool isSource (const snd_seq_addr_t& address) const
        {
            return address.client == sourceClient && address.port == sourcePort;
        }

        // Controller events pass on only from the source and only with controller and value in
        // 0..127. The channel is mapped from 0..15 to 1..16, so channel 2 arrives as 3.
        // Announcements from the system port fail the source check and are ignored.
        void handle (const snd_seq_event_t& event)
        {
            switch (event.type)
            {
                case SND_SEQ_EVENT_CONTROLLER:
                {
                    const auto& control = event.data.control;

                    if (isSource (event.source) && control.param < 128 && control.value >= 0 && control.value < 128)
                        callback ((control.channel & 0x0f) + 1, (int) control.param, control.value);

                    break;
                }

                // The source port was deleted.
                case SND_SEQ_EVENT_PORT_EXIT:
                    if (isSource (event.data.addr))
                        receiving = false;
                    break;

                // The source's whole client left; its port number is not checked.
                case SND_SEQ_EVENT_CLIENT_EXIT:
                    if (event.data.addr.client == sourceClient)
                        receiving = false;
                    break;

                // Only the removal of the source-to-own-port connection counts. Other
                // unsubscriptions, such as of the announce port, are ignored.
                case SND_SEQ_EVENT_PORT_UNSUBSCRIBED:
                    if (isSource (event.data.connect.sender) && event.data.connect.dest.client == ownClient
                        && event.data.connect.dest.port == ownPort)
                        receiving = false;
                    break;

                default:
                    break;
            }
        }

        // Owned by the Input and closed in its destructor.
        snd_seq_t* const seq;
        const int sourceClient, sourcePort;
        const ControlChangeCallback callback;
        int ownClient = -1;
        int ownPort = -1;
        int wakeFd = -1;
        std::vector<pollfd> fds;
        // Atomic because the thread writes it while isOpen and close read it from other threads.
        std::atomic<bool> receiving { false };
        std::mutex closeLock;
        std::thread thread;
    };

    class Output : public NativeMidiOutput
    {
    public:
        // destination arrives with the names read when the output was opened.
        Output (std::shared_ptr<Sequencer> sequencerToUse, int ownPortToUse, PortAtAddress destinationToUse)
            : sequencer (std::move (sequencerToUse)), ownPort (ownPortToUse), destination (std::move (destinationToUse))
        {
        }

        // Takes the shared lock, because port deletion uses the handle that listing and the other
        // outputs also use.
        ~Output() override
        {
            const std::lock_guard<std::mutex> held (sequencer->lock);
            snd_seq_delete_simple_port (sequencer->seq, ownPort);
        }

        // Becomes false after any failed send and is never set true again.
        bool isOpen() const override { return open; }

        // An empty conversion gives false but leaves the output open. Only a failure at the
        // sequencer closes it.
        bool send (const uint32_t* words, size_t numWords) override
        {
            if (! open)
                return false;

            const auto bytes = controlChangeBytesFromUmp (words, numWords);

            if (bytes.empty())
                return false;

            const std::lock_guard<std::mutex> held (sequencer->lock);

            // Sending by address alone would reach whichever client took the number.
            if (! destination.isStillThere (sequencer->seq))
                return fail();

            // The events gather in the client's buffer and leave in one write.
            for (size_t i = 0; i < bytes.size(); i += 3)
            {
                // Each event goes direct, with no queue, from this output's own port to the stored
                // address. The channel comes from the low nibble of the first byte of each triple.
                snd_seq_event_t event;
                snd_seq_ev_clear (&event);
                snd_seq_ev_set_source (&event, ownPort);
                snd_seq_ev_set_dest (&event, destination.client, destination.port);
                snd_seq_ev_set_direct (&event);
                // Cleared events already have the fixed length a controller needs.
                event.type = SND_SEQ_EVENT_CONTROLLER;
                event.data.control.channel = (unsigned char) (bytes[i] & 0x0f);
                event.data.control.param = bytes[i + 1];
                event.data.control.value = bytes[i + 2];

                // Inside this loop, fail also drops events already buffered from this call, so a
                // partial batch is not sent by the drain of a later send.
                if (snd_seq_event_output_buffer (sequencer->seq, &event) < 0)
                    return fail();
            }

            if (snd_seq_drain_output (sequencer->seq) < 0)
                return fail();

            return true;
        }

    private:
        // Runs with the sequencer lock held, from inside send. After it, every later send returns
        // false at once.
        bool fail()
        {
            snd_seq_drop_output_buffer (sequencer->seq);
            open = false;
            return false;
        }

        const std::shared_ptr<Sequencer> sequencer;
        const int ownPort;
        const PortAtAddress destination;
        // Atomic so that isOpen can read it without taking the sequencer lock.
        std::atomic<bool> open { true };
    };

    class Backend : public NativeMidiBackend
    {
    public:
        // The client was opened for output only, in blocking mode, by createNativeMidiBackend.
        explicit Backend (snd_seq_t* seq) : sequencer (std::make_shared<Sequencer> (seq)) {}

        // Passes on only the port infos. A failed enumeration gives empty lists.
        PortLists listPorts() override
        {
            const auto table = listTable();
            PortLists lists;

            for (const auto& entry : table.inputs)
                lists.inputs.push_back (entry.info);

            for (const auto& entry : table.outputs)
                lists.outputs.push_back (entry.info);

            return lists;
        }

        // Lists afresh, so the identifier resolves to the port's current address. An unknown
        // identifier gives nullptr.
        std::unique_ptr<NativeMidiInput> openInput (const juce::String& identifier, ControlChangeCallback callback) override
        {
            const auto table = listTable();
            const auto* source = findEntry (table.inputs, identifier);
            return source == nullptr ? nullptr : Input::open (*source, std::move (callback));
        }

        std::unique_ptr<NativeMidiOutput> openOutput (const juce::String& identifier) override
        {
            const auto table = listTable();
            const auto* entry = findEntry (table.outputs, identifier);

            if (entry == nullptr)
                return nullptr;

            // The lock is held from reading the names through creating the port, so no listing or
            // send uses the handle in between.
            const std::lock_guard<std::mutex> held (sequencer->lock);
            PortAtAddress destination { entry->client, entry->port, {}, {} };

            if (! destination.readNames (sequencer->seq))
                return nullptr;

            // Each output gets its own source port on the shared client; the destructor of Output
            // deletes it.
            const auto ownPort = snd_seq_create_simple_port (sequencer->seq, "remote out",
                                                             SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ, ownPortType);

            return ownPort < 0 ? nullptr : std::make_unique<Output> (sequencer, ownPort, std::move (destination));
        }

    private:
        // Runs under the lock. A failed enumeration returns an empty table, never a partial one.
        AlsaPortTable listTable()
        {
            const std::lock_guard<std::mutex> held (sequencer->lock);
            std::vector<AlsaPortRecord> records;

            if (! enumeratePorts (sequencer->seq, records))
                return {};

            return makeAlsaPortTable (records, clientName);
        }

        const std::shared_ptr<Sequencer> sequencer;
    };
} // namespace

// Returns nullptr when the sequencer device is absent or the open fails.
std::unique_ptr<NativeMidiBackend> createNativeMidiBackend()
{
    // The hub asks again every few seconds; without the device, the library would
    // print its complaint into the host's output each time.
    if (::access ("/dev/snd/seq", F_OK) != 0)
        return nullptr;

    auto* seq = openSequencer (SND_SEQ_OPEN_OUTPUT, 0);
    return seq == nullptr ? nullptr : std::make_unique<Backend> (seq);
}

} // namespace zantor::remote
