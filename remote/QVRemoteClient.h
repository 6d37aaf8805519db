#pragma once

#include "remote/CcAssembler.h"
#include "remote/Hub.h"
#include "remote/NameClaimAssembler.h"
#include "remote/RemoteMessage.h"
#include "remote/RemoteSnapshot.h"
#include "remote/RemoteTransaction.h"
#include "remote/RemoteValueQueue.h"
#include "remote/SnapshotAssembler.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class QVProcessor;

/** One plug-in instance's end of the remote. Values and commands from the hub reach
    the audio thread through a lock-free queue; page, chain and copy commands, snapshots
    and name claims reach the message thread through mailboxes and small rings; while
    the instance is selected, the hub thread asks it to publish its state. A second
    decoder reads the same protocol from the host's own MIDI on the audio thread. */
class QVRemoteClient final : public zantor::remote::Hub::Client
{
public:
    using Clock = std::function<double()>; // milliseconds

    /** Registers with the process's hub. */
    explicit QVRemoteClient (QVProcessor& owner);

    /** Registers with the given hub, reading time from the clock (tests give their own). */
    QVRemoteClient (QVProcessor& owner, std::shared_ptr<zantor::remote::Hub> hub, Clock clock);

    ~QVRemoteClient() override;

    // Hub::Client
    int preferredInstanceId() override { return instanceId.load(); }
    juce::String displayName() override;
    void handleRemoteValue (int index, int value) override;
    void sync (bool full, int token) override;
    void setSelected (bool selected) override;

    /** Audio thread, at the start of every block: applies the values queued so far. */
    void drainRemoteValues() noexcept;

    /** Audio thread: one value or command for this instance. */
    void applyRemoteValue (int index, int value) noexcept;

    /** Audio thread: controllers 16..19 of the host's MIDI; false for any other. */
    bool handleHostControlChange (int controller, int value, int channel) noexcept;

    int getInstanceId() const noexcept { return instanceId.load(); }
    juce::String getPersistentIdentity() const;

    /** State restore: re-registers under the saved id, keeping the identity. */
    void restoreInstanceId (int id);

    /** State restore: the saved identity, taken when no other instance holds it. */
    void restoreIdentity (const juce::String& identity);

    void setTrackName (juce::String name);
    void noteEditorFocus (bool active, bool rootForeground, bool cameToFront);

    /** The last value the remote set for that parameter (bits 0-15) and a change count
        above; 0 outside 0..255. Any thread. */
    std::uint64_t getRemoteValueStamp (int index) const noexcept;

    /** Runs fn with the processor on the message thread, unless this client has gone by then. */
    void callOnMessageThread (std::function<void (QVProcessor&)> fn);

    static constexpr int maxRemoteParameters = 256;
    static constexpr int maxBatchItems = 408;
    static constexpr double echoHold = 200.0;
    static constexpr double selectionQuietPeriod = 2000.0;
    static constexpr double keepAliveInterval = 750.0;
    static constexpr int maxPresetNameBytes = 128;

private:
    enum Path
    {
        hubPath,
        hostPath,
        numPaths
    };

    struct CompletedSnapshot
    {
        zantor::remote::RemoteSnapshot snapshot;
        int serial = 0, token = 0, connectionGeneration = 0;
    };

    struct CompletedNameClaim
    {
        zantor::remote::PresetNameClaim claim;
        int serial = 0, token = 0, connectionGeneration = 0;
    };

    /** A fixed ring of completed blocks: one producer (the path's thread), the hub thread consumes. */
    template <typename Entry>
    struct BlockRing
    {
        juce::AbstractFifo fifo { 4 };
        std::array<Entry, 4> entries {};

        void push (const Entry& entry) noexcept
        {
            const auto scope = fifo.write (1);
            if (scope.blockSize1 > 0)
                entries[(size_t) scope.startIndex1] = entry;
        }
    };

    struct PathState
    {
        zantor::remote::SnapshotAssembler snapshots;
        zantor::remote::NameClaimAssembler nameClaims;
        int snapshotGenerationSeen = -1;
        int nameClaimGenerationSeen = -1;
        BlockRing<CompletedSnapshot> completedSnapshots;
        BlockRing<CompletedNameClaim> completedNameClaims;
    };

    /** Serial, token and connection generation of the last applied or accepted block,
        packed so that the message thread writes and the hub thread reads it in one go. */
    struct BlockRecord
    {
        int serial = 0, token = 0, connectionGeneration = -1;

        std::uint64_t pack() const noexcept;
        static BlockRecord unpack (std::uint64_t bits) noexcept;
    };

    QVProcessor& processor;
    const std::shared_ptr<zantor::remote::Hub> hub;
    const Clock now;
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);

    std::atomic<int> instanceId { 0 };
    juce::CriticalSection clientLock;
    juce::String trackName;
    int seqRunIndex = -1, seqResetOnStartIndex = -1;

    std::atomic<int> applyGeneration { 0 };
    std::atomic<int> connectionGeneration { 0 };
    zantor::remote::RemoteValueQueue queue;

    std::array<std::atomic<std::uint64_t>, maxRemoteParameters> remoteValueStamps {};
    std::array<std::atomic<int>, maxRemoteParameters> lastSentValues {};
    std::array<std::atomic<double>, maxRemoteParameters> echoHoldUntil {};

    // Audio thread: the host-MIDI decoder and the command serials.
    zantor::remote::CcAssembler hostCcAssembler;
    zantor::remote::RemoteTransaction hostTransaction;
    int lastTokenSeen = -1;
    int lastConnectionSeen = 0;
    int restartSerial = 0, pageCopySerial = 0;

    std::atomic<std::uint64_t> pageMailbox { 0 }, chainMailbox { 0 }, pageCopyMailbox { 0 };

    std::array<PathState, numPaths> paths;
    std::atomic<std::uint64_t> lastAppliedSnapshot { BlockRecord().pack() };
    std::atomic<std::uint64_t> lastAcceptedNameClaim { BlockRecord().pack() };

    // Hub thread: what the remote was last told.
    std::array<zantor::remote::RemoteMessage, maxBatchItems> pendingItems {};
    int pendingCount = 0;
    juce::String lastSentPresetName;
    int lastSentModified = -1;
    std::array<int, 8> lastSentTransport {};
    int lastSentSnapshotAck = -1, lastSentNameClaimAck = -1;
    double lastBatchTime = 0.0;
    std::atomic<double> deferredFullSyncTime { 0.0 };

    void initialise();
    bool isSelectedWithToken (int token) const noexcept;

    // Blocks: QVRemoteClientBlocks.cpp
    void feedSnapshotBlock (Path path, int index, int value) noexcept;
    void feedNameClaimBlock (Path path, int index, int value) noexcept;
    void postCompletedSnapshots (Path path);
    void postCompletedNameClaims (Path path);
    bool passesBlockGuards (int token, int generation, const juce::String& identity, const BlockRecord& last, int serial) const;
    void applySnapshotOnMessageThread (QVProcessor& owner, const CompletedSnapshot& entry, const juce::String& identity);
    void applyNameClaimOnMessageThread (QVProcessor& owner, const CompletedNameClaim& entry, const juce::String& identity);
    int currentAck (const std::atomic<std::uint64_t>& record) const noexcept;

    // Publishing: QVRemoteClientSync.cpp
    void postMailboxes();
    void addItem (int index, int value) noexcept;
    void addTransportState (bool full);
    void addPresetName (bool full);
    void sendBatch (int token, const zantor::remote::RemoteMessage* items, int numItems);

    JUCE_DECLARE_NON_COPYABLE (QVRemoteClient)
};
