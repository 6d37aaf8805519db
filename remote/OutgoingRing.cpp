/*
 * Queues batches of remote messages from any thread and lets the hub thread write them to their
 * ports a few at a time. send stores each batch contiguously in a fixed array indexed by an
 * AbstractFifo, marking its first and last entries. drain takes up to four head entries that share
 * one port, then frames and writes them while holding that port's cross-process lock from a
 * batch's first message until its last is written. ringLock guards the fifo and entries, while
 * sendingPort and defaultRoute belong to the hub thread alone. A failed write, or a batch cut off
 * from its port, discards the rest of that batch and reports it in the pass result.
 */
#include "remote/OutgoingRing.h"

#include "remote/OutputLock.h"
#include "remote/RemoteFraming.h"

namespace zantor::remote
{

OutgoingRing::OutgoingRing() = default;

OutgoingRing::~OutgoingRing()
{
    // Exits any cross-process lock still held by a batch in progress before the queued port
    // references are dropped.
    releaseCurrentOutput();
    clear();
}

OutgoingMessage& OutgoingRing::entryAt (int position) noexcept
{
    // position counts from the head of the queue; the caller holds the ring lock.
    int start1, size1, start2, size2;
    // Reading position + 1 entries yields the two spans; e.g. with the head at slot 2046 and
    // position 3, start1 is 2046 and size1 is 2, so the entry is at start2 + 1.
    fifo.prepareToRead (position + 1, start1, size1, start2, size2);
    return entries[(std::size_t) (position < size1 ? start1 + position : start2 + position - size1)];
}

bool OutgoingRing::send (const std::vector<RemoteMessage>& messages, std::shared_ptr<OutgoingPort> target, int owner)
{
    const juce::ScopedLock sl (ringLock);

    const auto count = (int) messages.size();
    // All or nothing: a batch is never split for lack of space, so every queued batch carries its
    // end marker.
    if (fifo.getFreeSpace() < count)
        return false;

    int start1, size1, start2, size2;
    fifo.prepareToWrite (count, start1, size1, start2, size2);

    for (int i = 0; i < count; ++i)
    {
        auto& entry = entries[(std::size_t) (i < size1 ? start1 + i : start2 + i - size1)];
        entry.index = messages[(std::size_t) i].index;
        entry.value = messages[(std::size_t) i].value;
        entry.target = target;
        entry.owner = owner;
        // A single message is marked both start and end, so drain may take it together with the
        // messages after it, while a longer batch's end stops the pass.
        entry.batchStart = i == 0;
        entry.batchEnd = i == count - 1;
    }

    fifo.finishedWrite (count);
    return true;
}

int OutgoingRing::getNumQueued() const
{
    const juce::ScopedLock sl (ringLock);
    return fifo.getNumReady();
}

bool OutgoingRing::isBatchQueued (int owner) const
{
    // Owner 0 tags untagged batches, so it never reports anything queued.
    if (owner == 0)
        return false;

    const juce::ScopedLock sl (ringLock);

    int start1, size1, start2, size2;
    fifo.prepareToRead (fifo.getNumReady(), start1, size1, start2, size2);

    for (auto [start, size] : { std::pair { start1, size1 }, std::pair { start2, size2 } })
        for (int i = start; i < start + size; ++i)
            if (entries[(std::size_t) i].owner == owner)
                return true;

    return false;
}

void OutgoingRing::discardRestOfBatch() noexcept
{
    // From the head up to and including the batch's end; a new batch's start stays.
    while (fifo.getNumReady() > 0)
    {
        auto& entry = entryAt (0);
        if (entry.batchStart)
            return;

        const auto ended = entry.batchEnd;
        // Resetting the slot drops its port reference now rather than when the slot is next
        // written.
        entry = {};
        fifo.finishedRead (1);

        if (ended)
            return;
    }
}

OutgoingRing::PassResult OutgoingRing::drain (const std::shared_ptr<OutgoingPort>& currentOutput)
{
    PassResult result;

    std::array<RemoteMessage, maxMessagesPerPass> taken;
    int numTaken = 0;
    bool lastEndedBatch = false;
    std::shared_ptr<OutgoingPort> port;

    {
        const juce::ScopedLock sl (ringLock);

        const auto n = juce::jmin (fifo.getNumReady(), maxMessagesPerPass);
        if (n == 0)
            return result;

        const auto& head = entryAt (0);
        // Entries without a target follow currentOutput as it is at this pass, not as it was at
        // send time.
        port = head.target != nullptr ? head.target : currentOutput;

        // A different port at the head means the previous port's batch does not continue here, so
        // its lock is let go.
        if (sendingPort != nullptr && sendingPort != port)
            releaseCurrentOutput();

        if (sendingPort == nullptr && ! head.batchStart)
        {
            // The rest of a batch whose start went to a port since released.
            discardRestOfBatch();
            result.fullSyncNeeded = true;
            return result;
        }

        // The lock is taken only at a batch's start; an absent or unusable port falls through, its
        // messages are taken anyway and the write below fails.
        if (port != nullptr && sendingPort == nullptr && port->isUsable())
        {
            auto* lock = port->getOutputLock();
            if (lock == nullptr || ! lock->tryEnter())
                return result; // another process is writing to this port: try again next pass

            sendingPort = port;
            // Records whether the batch follows currentOutput, so purgeDefaultRoute knows whether
            // to let go of this port.
            defaultRoute = head.target == nullptr;
        }

        while (numTaken < n)
        {
            auto& entry = entryAt (numTaken);
            // Stops at the first entry routed elsewhere; a later pass handles it after releasing
            // this port.
            if ((entry.target != nullptr ? entry.target : currentOutput) != port)
                break;

            taken[(std::size_t) numTaken++] = { entry.index, entry.value };
            if (entry.batchStart)
                defaultRoute = entry.target == nullptr;

            lastEndedBatch = entry.batchEnd;
            // Example: four single messages for one port all go in one pass, but a three-message
            // batch followed by others stops after its third.
            const auto endsLongBatch = entry.batchEnd && ! entry.batchStart;
            entry = {};

            if (endsLongBatch)
                break;
        }

        fifo.finishedRead (numTaken);
    }

    // Only ever written while this hub holds the port's cross-process lock.
    if (port != nullptr && port == sendingPort && port->isUsable())
    {
        std::array<std::uint32_t, maxMessagesPerPass * wordsPerRemoteMessage> words;
        for (int i = 0; i < numTaken; ++i)
        {
            const auto framed = frameRemoteMessage (taken[(std::size_t) i]);
            std::copy (framed.begin(), framed.end(), words.begin() + i * wordsPerRemoteMessage);
        }

        if (port->write (words.data(), (std::size_t) (numTaken * wordsPerRemoteMessage)))
        {
            // Mid-batch the lock stays held between passes; it is exited only after the batch's
            // last message is written.
            if (lastEndedBatch)
                releaseCurrentOutput();

            return result;
        }
    }

    // A pass that failed mid-batch drops the batch's later messages rather than sending them
    // without its start.
    if (! lastEndedBatch)
    {
        const juce::ScopedLock sl (ringLock);
        discardRestOfBatch();
    }

    releaseCurrentOutput();
    result.rescanNeeded = true;
    return result;
}

void OutgoingRing::releaseCurrentOutput()
{
    if (sendingPort != nullptr)
        if (auto* lock = sendingPort->getOutputLock())
            lock->exit();

    sendingPort = nullptr;
    defaultRoute = false;
}

void OutgoingRing::purgeDefaultRoute()
{
    // Untargeted entries are about to be dropped, which would cut a default-route batch in
    // progress, so its port lock is let go first.
    if (defaultRoute)
        releaseCurrentOutput();

    const juce::ScopedLock sl (ringLock);

    // Kept entries are taken off the head and written back in order, since the fifo can only be
    // consumed from its head.
    std::vector<OutgoingMessage> kept;
    kept.reserve ((std::size_t) fifo.getNumReady());

    while (fifo.getNumReady() > 0)
    {
        auto& entry = entryAt (0);
        if (entry.target != nullptr)
            kept.push_back (std::move (entry));

        entry = {};
        fifo.finishedRead (1);
    }

    int start1, size1, start2, size2;
    fifo.prepareToWrite ((int) kept.size(), start1, size1, start2, size2);
    for (int i = 0; i < (int) kept.size(); ++i)
        entries[(std::size_t) (i < size1 ? start1 + i : start2 + i - size1)] = std::move (kept[(std::size_t) i]);
    fifo.finishedWrite ((int) kept.size());
}

void OutgoingRing::clear()
{
    const juce::ScopedLock sl (ringLock);

    for (auto& entry : entries)
        entry = {};

    fifo.reset();
}

} // namespace zantor::remote
