#pragma once

#include "remote/CcAssembler.h"
#include "remote/FocusTracker.h"
#include "remote/NativeMidiBackend.h"
#include "remote/OutgoingRing.h"
#include "remote/OutputLock.h"
#include "remote/PortChoice.h"
#include "remote/RemoteMessage.h"
#include "remote/RemoteTransaction.h"

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zantor::remote
{

/** The one object per process that connects every plug-in instance to the remote:
    it keeps the registry of instances, decodes what arrives on the chosen MIDI input,
    follows the remote's selection and token, answers its requests, and runs two
    threads: the hub thread, which asks the selected instance to publish its state
    and writes the outgoing messages, and the port worker, which makes every call
    into the MIDI backend. */
class Hub final : private juce::Thread,
                  private juce::AsyncUpdater
{
public:
    /** One plug-in instance's end of the remote. */
    class Client
    {
    public:
        virtual ~Client() = default;

        /** The id the instance would like: a saved one, or a random 1..16382. */
        virtual int preferredInstanceId() = 0;

        /** The name the remote shows for it. */
        virtual juce::String displayName() = 0;

        /** One payload item of a transaction addressed to it; called on a MIDI input
            thread under the registry lock. */
        virtual void handleRemoteValue (int index, int value) = 0;

        /** Publishes its state; called on the hub thread under the registry lock. */
        virtual void sync (bool full, int token) = 0;

        /** Called under the registry lock when the remote's selection changes. */
        virtual void setSelected (bool selected) = 0;
    };

    /** What the hub takes from the system; tests give their own backend and clock. */
    struct Environment
    {
        std::function<std::unique_ptr<NativeMidiBackend>()> createBackend;
        std::function<double()> now;  // milliseconds
        juce::File portsFile;

        static Environment system();
    };

    /** One MIDI input the remote's messages come from. */
    struct Source
    {
        juce::String name;
        juce::String identifier;
    };

    class PortWorker;
    struct InputPort;
    struct OutputPort;

    explicit Hub (Environment environment);
    ~Hub() override;

    /** Reads the saved port choice and starts the hub thread and the port work. Message
        thread; runs once. */
    void start();

    // The registry.
    int registerClient (Client& client);
    void unregisterClient (Client& client);
    void setClientIdentity (Client& client, const juce::String& identity);
    juce::String getClientIdentity (Client& client) const;

    /** A window's focus report (every 50 ms from each open editor). */
    void noteEditorFocus (Client& client, bool active, bool rootForeground, bool cameToFront);

    /** Asks for that instance's name message to be sent on the current output. */
    void queueNameUpdate (int instanceId);

    /** The same without a lock, for the audio thread: the hub thread queues it on its
        next pass. A request finding every slot taken is dropped, as the remote repeats it. */
    void requestNameUpdate (int instanceId) noexcept;

    /** Every control change of the accepted input, on the input's thread. */
    void handleControlChange (const Source& source, int channel, int controller, int value);

    // The remote's state, and the requests the host's MIDI makes as the input does.
    int getSelectedInstanceId() const noexcept { return selectedId.load(); }
    int getToken() const noexcept { return token.load(); }
    int getHubId() const noexcept { return hubId; }
    void requestSelection (int instanceId) noexcept { selectionRequest.store (instanceId); }
    void setTokenAndRequestFullSync (int newToken) noexcept;
    void requestFullSync() noexcept { fullSyncRequested.store (true); }
    void requestAnnouncement() noexcept { announceRequest.store (0); }

    /** Queues one batch for the target, or for the current output when there is none;
        all or nothing. A batch that a client sends from its sync is known as its own. */
    bool send (const std::vector<RemoteMessage>& messages, std::shared_ptr<OutputPort> target = {});

    // Ports.
    void requestRescan();
    void setPreferredPorts (const PortChoice& choice);
    PortState getPortState() const;
    bool isAcceptedInput (const juce::String& identifier) const;
    juce::String findReturnOutput (const juce::String& inputIdentifier) const;

private:
    struct ClientEntry
    {
        Client* client = nullptr;
        int id = 0;
        juce::String identity;
    };

    // request 0 = announcement, > 0 = that instance's name, < 0 = status subscription with echo -request.
    struct ReplyRequest
    {
        juce::String source;
        int request = 0;
    };

    struct ReplyJob
    {
        std::shared_ptr<OutputPort> port;
        int request = 0;
    };

    struct StatusSubscriber
    {
        std::shared_ptr<OutputPort> port;
        int echo = 0;
        juce::uint64 lastSentTimestamp = 0;
        double expiry = 0.0;
        bool force = true;
    };

    static constexpr int maxPendingReplies = 64;
    static constexpr int maxReplyJobs = 64;
    static constexpr int maxQueuedNames = 64;
    static constexpr int maxSubscribers = 32;
    static constexpr int maxCachedReplyOutputs = 32;
    static constexpr double subscriptionLife = 6000.0;
    static constexpr double rescanInterval = 2000.0;
    static constexpr double retryInterval = 10000.0;
    static constexpr double silenceLimit = 10000.0;

    const Environment environment;
    const int hubId;

    // Remote state: atomics exchanged by the hub thread.
    std::atomic<int> selectedId { 0 };
    std::atomic<int> token { 0 };
    std::atomic<bool> fullSyncRequested { false };
    std::atomic<int> announceRequest { -1 };
    std::atomic<int> selectionRequest { -1 };
    std::atomic<bool> purgeRequested { false };
    std::atomic<bool> rescanRequested { false };
    std::atomic<bool> shuttingDown { false };
    std::atomic<bool> started { false };
    std::atomic<double> lastRemoteControlChange { 0.0 };

    juce::CriticalSection registryLock;
    std::vector<ClientEntry> registry;
    FocusTracker focus;

    juce::CriticalSection assemblerLock;
    std::map<juce::String, CcAssembler> assemblers;
    std::map<juce::String, RemoteTransaction> transactions;

    juce::CriticalSection lastHeardLock;
    Source lastHeard;
    std::atomic<bool> targetLocked { false };

    juce::CriticalSection nameQueueLock;
    std::deque<int> nameQueue;
    std::array<std::atomic<int>, 8> nameRequests {}; // 0 = free

    juce::CriticalSection repliesLock;
    std::vector<ReplyRequest> pendingReplies;
    std::deque<ReplyJob> replyJobs;

    OutgoingRing ring;

    // Hub thread only.
    std::vector<StatusSubscriber> subscribers;
    int incrementalSyncCounter = 0;
    int syncingId = 0;  // the client whose sync is running

    // Configuration lock: the lists, the saved choice and the generation.
    mutable juce::CriticalSection configLock;
    PortLists ports;
    PortChoice savedChoice;
    PortMatch savedMatch = PortMatch::NoChoice;
    bool portsFileWritable = true;
    const std::shared_ptr<std::atomic<int>> portGeneration = std::make_shared<std::atomic<int>> (0);

    // Port worker only.
    std::unique_ptr<NativeMidiBackend> backend;
    std::map<juce::String, double> inputRetry, outputRetry;
    double lastRescan = 0.0;

    // Ports lock: what is open and where replies go.
    juce::CriticalSection portsLock;
    std::vector<std::unique_ptr<InputPort>> openInputs;
    std::shared_ptr<OutputPort> currentOutput;
    Source answeredSource;
    Source targetSource;
    double nextTargetAttempt = 0.0;
    std::map<juce::String, std::shared_ptr<OutputPort>> replyOutputs;

    std::unique_ptr<PortWorker> worker;

    double now() const { return environment.now(); }

    void run() override;
    void handleAsyncUpdate() override;
    void runPass();

    // Registry and dispatch: Hub.cpp
    ClientEntry* findEntry (const Client& client);
    const ClientEntry* findEntry (const Client& client) const;
    ClientEntry* findEntry (int id);
    void handleRemoteMessage (const Source& source, int channel, RemoteMessage message);
    void queueReplyRequest (const juce::String& source, int request);
    std::vector<RemoteMessage> buildAnnouncement();
    std::vector<RemoteMessage> buildNameMessage (int instanceId);
    void applySelectionRequest();
    void syncSelectedClient();
    void takeNameRequests();
    void sendNextQueuedName();
    void serviceNextReplyJob();
    void sendFocusStatus();

    void queueInstanceGone (int instanceId);
    void drainOutgoing();

    // Port worker: HubPorts.cpp
    void rescanPorts();
    void updateOutputTarget();
    void resolveReplyRequests();
    std::unique_ptr<InputPort> openInputPort (const juce::String& name, const juce::String& identifier);
    std::shared_ptr<OutputPort> openOutputPort (const juce::String& identifier);
    void closeAllPorts();
    void onNativeInputMessage (const Source& source, int generation, int channel, int controller, int value);
    void dropCurrentOutput();
    PortLists copyPortLists() const;
    static bool containsEnabled (const std::vector<PortInfo>& list, const juce::String& identifier);

    JUCE_DECLARE_NON_COPYABLE (Hub)
};

/** The output a hub writes to; shared by the current output, the reply cache, reply
    jobs, subscribers and queued messages, and deleted on the port worker whichever
    thread lets it go last. */
struct Hub::OutputPort final : OutgoingPort
{
    // Members end in reverse order: the cross-process lock first, the port lock last.
    juce::String identifier;
    juce::CriticalSection lock;
    bool closed = false;
    std::unique_ptr<NativeMidiOutput> output;
    std::shared_ptr<std::atomic<int>> generation;
    int openGeneration = 0;
    std::unique_ptr<OutputLock> outputLock;

    void createLock() { outputLock = std::make_unique<OutputLock> (identifier); }

    /** Not closed, not from an earlier port choice, and open. Takes the port lock. */
    bool isUsable() override;
    bool write (const std::uint32_t* words, std::size_t numWords) override;
    OutputLock* getOutputLock() override { return outputLock.get(); }

    /** Marks it closed and deletes the backend output. */
    void close();
};

struct Hub::InputPort
{
    Source source;
    int generation = 0;
    std::unique_ptr<NativeMidiInput> input;
};

/** The thread that makes every backend call: it runs posted tasks and, once the hub
    has started, the port rescans and openings. */
class Hub::PortWorker final : public juce::Thread
{
public:
    explicit PortWorker (Hub& hub);
    ~PortWorker() override;

    void post (std::function<void()> task);

    /** Runs the task on the worker and waits for it; inline on the worker itself. */
    void runAndWait (std::function<void()> task);

    void markStarted() noexcept { isStarted.store (true); }

private:
    Hub& hub;
    juce::CriticalSection lock;
    std::vector<std::function<void()>> tasks;
    bool finished = false;
    std::atomic<bool> isStarted { false };

    void run() override;
    void runPostedTasks();
};

/** Gives the calling thread its name in the system's thread list too. */
void nameCurrentThreadForSystem (const juce::String& name);

/** The process's hub, created on first use and shared by every instance; it is
    destroyed on the message thread when the last owner lets go. */
std::shared_ptr<Hub> getHub();

} // namespace zantor::remote
