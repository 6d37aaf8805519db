#pragma once

#include "remote/OutgoingPort.h"
#include "remote/RemoteMessage.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace zantor::remote
{

/** One queued message. An empty target means the hub's current output at the time the
    entry is drained; owner tags a client's batch (0 for none). */
struct OutgoingMessage
{
    int index = 0;
    int value = 0;
    std::shared_ptr<OutgoingPort> target;
    int owner = 0;
    bool batchStart = true;
    bool batchEnd = true;
};

/** The hub's outgoing ring. Producers on any thread append whole batches; the hub
    thread drains at most four messages a pass and writes them to their port while it
    holds that port's cross-process lock, from a batch's first message to its last. */
class OutgoingRing
{
public:
    static constexpr int capacity = 2048; // at most capacity - 1 entries wait
    static constexpr int maxMessagesPerPass = 4;

    OutgoingRing();
    ~OutgoingRing();

    /** Appends the messages as one batch with one target, or nothing when they do not
        all fit. An empty batch is taken and writes nothing. Any thread. */
    bool send (const std::vector<RemoteMessage>& messages, std::shared_ptr<OutgoingPort> target = {}, int owner = 0);

    int getNumQueued() const;

    /** True while any message of a batch sent with this owner (not 0) is still queued. */
    bool isBatchQueued (int owner) const;

    /** What a pass asks of the hub. */
    struct PassResult
    {
        bool fullSyncNeeded = false; // the rest of a cut batch was thrown away
        bool rescanNeeded = false;   // a port could not be written
    };

    /** One draining pass (hub thread); currentOutput is the target of entries without one. */
    PassResult drain (const std::shared_ptr<OutgoingPort>& currentOutput);

    /** Leaves the sending port and its cross-process lock. Hub thread. */
    void releaseCurrentOutput();

    /** Drops every queued entry without an explicit target, and leaves the sending port
        when it was sending such a batch. Hub thread. */
    void purgeDefaultRoute();

    /** Empties every entry (before the ports' owner goes away). */
    void clear();

private:
    OutgoingMessage& entryAt (int position) noexcept;
    void discardRestOfBatch() noexcept;

    juce::CriticalSection ringLock;
    juce::AbstractFifo fifo { capacity };
    std::array<OutgoingMessage, capacity> entries;

    // Hub thread only.
    std::shared_ptr<OutgoingPort> sendingPort;
    bool defaultRoute = false;

    JUCE_DECLARE_NON_COPYABLE (OutgoingRing)
};

} // namespace zantor::remote
