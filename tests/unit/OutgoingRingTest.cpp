/*
 * Tests OutgoingRing, a bounded queue of message batches that drain sends to a port one pass at a
 * time. Each pass takes the port's output lock, which other processes also respect, and the lock
 * is held across passes until the batch in flight finishes. RecordingPort stands in for a port: it
 * logs the words of each write, rebuilds the messages through a CcAssembler, and can be made
 * unusable, failing or lockless. Tests queue batches with send, optionally with a target and an
 * owner id, then check the writes, the messages received, the queue count, the lock and the flags
 * in the drain result.
 */
#include "remote/CcAssembler.h"
#include "remote/OutgoingRing.h"
#include "remote/OutputLock.h"
#include "../support/OutputLockProcesses.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using namespace zantor::remote;

/** A port that records what reaches it, as the remote would assemble it. */
struct RecordingPort : OutgoingPort
{
    // The lock is opened under the port's identifier, and the destructor removes the lock file of
    // that same identifier.
    explicit RecordingPort (const juce::String& identifierToUse)
        : identifier (identifierToUse), lock (identifierToUse) {}

    ~RecordingPort() override { zantor::test::removeOutputLockFile (identifier); }

    bool isUsable() override { return usable; }

    bool write (const std::uint32_t* words, std::size_t numWords) override
    {
        if (failWrites)
            return false;

        writes.push_back ((int) numWords);
        for (std::size_t i = 0; i < numWords; ++i)
        {
            RemoteMessage message;
            // Only words whose top 16 bits are 0x20B0 are fed in, with bits 8 to 15 as controller
            // and the low byte as value, always on channel 1. Judging by the write sizes, each
            // message takes four words: 10 messages are written as 16 + 16 + 8 = 40 words.
            if ((words[i] >> 16) == 0x20B0u && assembler.feed (1, (int) (words[i] >> 8) & 0xFF, (int) words[i] & 0xFF, message))
                received.push_back (message);
        }
        return true;
    }

    OutputLock* getOutputLock() override { return hasLock ? &lock : nullptr; }

    juce::String identifier;
    OutputLock lock;
    bool usable = true, failWrites = false, hasLock = true;
    CcAssembler assembler;
    std::vector<RemoteMessage> received;
    // One entry per successful write call.
    std::vector<int> writes; // words per write
};

// Giving each batch a distinct first value lets tests tell the batches apart among the received
// messages.
std::vector<RemoteMessage> batch (int size, int first = 1000)
{
    std::vector<RemoteMessage> messages;
    for (int i = 0; i < size; ++i)
        messages.push_back ({ first + i, i });
    return messages;
}

std::vector<RemoteMessage> join (std::vector<RemoteMessage> a, const std::vector<RemoteMessage>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

struct OutgoingRingTest : ::testing::Test
{
    std::shared_ptr<RecordingPort> makePort (const char* name)
    {
        // The process id in the name keeps test processes running at the same time from sharing
        // lock files.
        return std::make_shared<RecordingPort> ("zantor-test-" + juce::String ((int) ::getpid()) + "-" + name);
    }

    OutgoingRing ring;
    std::shared_ptr<RecordingPort> output = makePort ("out");
};

TEST_F (OutgoingRingTest, RefusesABatchThatDoesNotFitWhole)
{
    // 2045 + 3 does not fit, and the batch is refused whole with the count unchanged. Single
    // messages still fit until the total reaches 2047, and an empty batch is accepted without
    // adding anything.
    ASSERT_TRUE (ring.send (batch (2045)));
    EXPECT_FALSE (ring.send (batch (3)));
    EXPECT_EQ (ring.getNumQueued(), 2045);

    EXPECT_TRUE (ring.send (batch (1)));
    EXPECT_EQ (ring.getNumQueued(), 2046);
    EXPECT_TRUE (ring.send (batch (1)));
    EXPECT_EQ (ring.getNumQueued(), 2047);
    EXPECT_FALSE (ring.send (batch (1)));
    EXPECT_EQ (ring.getNumQueued(), 2047);

    EXPECT_TRUE (ring.send ({}));
    EXPECT_EQ (ring.getNumQueued(), 2047);
}

TEST_F (OutgoingRingTest, ALongBatchGoesOutOverPassesUnderOneLock)
{
    const auto messages = batch (10);
    ASSERT_TRUE (ring.send (messages));

    for (int pass = 0; pass < 2; ++pass)
    {
        // At 16 words, or four messages, per pass, the first two passes leave the batch
        // unfinished, so the lock stays held and no other process can enter it.
        ring.drain (output);
        EXPECT_TRUE (output->lock.isHeld()) << pass;
        EXPECT_FALSE (zantor::test::otherProcessCanEnterOutputLock (output->identifier)) << pass;
    }

    const auto result = ring.drain (output);
    EXPECT_FALSE (result.fullSyncNeeded || result.rescanNeeded);
    EXPECT_FALSE (output->lock.isHeld());
    EXPECT_TRUE (zantor::test::otherProcessCanEnterOutputLock (output->identifier));

    EXPECT_EQ (output->writes, (std::vector<int> { 16, 16, 8 }));
    EXPECT_EQ (output->received, messages);
    EXPECT_EQ (ring.getNumQueued(), 0);
}

TEST_F (OutgoingRingTest, ShortBatchesShareAPassButALongOneEndsIt)
{
    ASSERT_TRUE (ring.send (batch (1, 100)));
    ASSERT_TRUE (ring.send (batch (1, 200)));
    // Two one-message batches make 8 words and share a single pass, and the lock is released at
    // its end.
    ring.drain (output);
    EXPECT_EQ (output->writes, (std::vector<int> { 8 }));
    EXPECT_FALSE (output->lock.isHeld());

    // A pass stops after the end of a longer batch, so the next batch starts a pass of its own.
    ASSERT_TRUE (ring.send (batch (2, 300)));
    ASSERT_TRUE (ring.send (batch (1, 400)));
    ring.drain (output);
    ring.drain (output);
    EXPECT_EQ (output->writes, (std::vector<int> { 8, 8, 4 }));
    EXPECT_EQ (output->received, join (join (batch (1, 100), batch (1, 200)), join (batch (2, 300), batch (1, 400))));
}

TEST_F (OutgoingRingTest, BatchesGoToTheirOwnTargets)
{
    auto reply = makePort ("reply");
    // The first batch goes to reply; the untargeted one goes to whatever port is passed to drain.
    ASSERT_TRUE (ring.send (batch (2, 100), reply));
    ASSERT_TRUE (ring.send (batch (2, 200)));

    ring.drain (output);
    ring.drain (output);
    EXPECT_EQ (reply->received, batch (2, 100));
    EXPECT_EQ (output->received, batch (2, 200));
    EXPECT_FALSE (reply->lock.isHeld() || output->lock.isHeld());
}

TEST_F (OutgoingRingTest, APortChangeMidBatchDropsTheRestAndAsksForAFullSync)
{
    auto next = makePort ("next");
    ASSERT_TRUE (ring.send (batch (6, 100)));
    ASSERT_TRUE (ring.send (batch (2, 200)));

    // This first pass writes four of the six messages and keeps output's lock.
    ring.drain (output);
    ASSERT_TRUE (output->lock.isHeld());

    // Draining with a different port drops the two unsent messages, releases the old lock and
    // writes nothing this pass. The second batch remains.
    const auto result = ring.drain (next);
    EXPECT_TRUE (result.fullSyncNeeded);
    EXPECT_FALSE (output->lock.isHeld());
    EXPECT_TRUE (next->received.empty());
    EXPECT_EQ (ring.getNumQueued(), 2);

    EXPECT_FALSE (ring.drain (next).fullSyncNeeded);
    EXPECT_EQ (output->received, batch (4, 100));
    EXPECT_EQ (next->received, batch (2, 200));
}

TEST_F (OutgoingRingTest, AFailedPortDropsTheRestOfItsBatchAndAsksForARescan)
{
    ASSERT_TRUE (ring.send (batch (6, 100)));
    ASSERT_TRUE (ring.send (batch (1, 200)));

    // Four of the six messages go out. The failed write then drops the other two, releases the
    // lock and requests a rescan, but not a full sync.
    ring.drain (output);
    output->failWrites = true;
    const auto failed = ring.drain (output);
    EXPECT_TRUE (failed.rescanNeeded);
    EXPECT_FALSE (failed.fullSyncNeeded);
    EXPECT_FALSE (output->lock.isHeld());
    EXPECT_EQ (ring.getNumQueued(), 1);

    // An unusable port takes its batch too, without writing.
    output->failWrites = false;
    output->usable = false;
    EXPECT_TRUE (ring.drain (output).rescanNeeded);
    EXPECT_EQ (ring.getNumQueued(), 0);
    EXPECT_EQ (output->received, batch (4, 100));

    // Without any output, batches for it are thrown away the same way.
    ASSERT_TRUE (ring.send (batch (6, 300)));
    // A null port drops the batch just as an unusable port does.
    EXPECT_TRUE (ring.drain (nullptr).rescanNeeded);
    EXPECT_EQ (ring.getNumQueued(), 0);
}

TEST_F (OutgoingRingTest, APortWithoutALockKeepsEverythingQueued)
{
    // Without a lock nothing is written, nothing is dropped and neither flag is set.
    output->hasLock = false;
    ASSERT_TRUE (ring.send (batch (3)));

    const auto result = ring.drain (output);
    EXPECT_FALSE (result.fullSyncNeeded || result.rescanNeeded);
    EXPECT_TRUE (output->writes.empty());
    EXPECT_EQ (ring.getNumQueued(), 3);
}

TEST_F (OutgoingRingTest, AnotherProcessHoldingTheLockDelaysTheBatchWithoutLosingIt)
{
    const auto messages = batch (6);
    ASSERT_TRUE (ring.send (messages));

    zantor::test::OutputLockHolder otherProcess (output->identifier);
    ASSERT_TRUE (otherProcess.isHolding());

    // While the other process holds the lock, each drain returns without writing, dropping or
    // flagging.
    for (int pass = 0; pass < 3; ++pass)
    {
        const auto result = ring.drain (output);
        EXPECT_FALSE (result.fullSyncNeeded || result.rescanNeeded);
    }
    EXPECT_TRUE (output->writes.empty());
    EXPECT_EQ (ring.getNumQueued(), 6);

    otherProcess.release();
    // Once the lock is free, six messages take two passes: 16 words, then 8.
    ring.drain (output);
    ring.drain (output);
    EXPECT_EQ (output->received, messages);
    EXPECT_FALSE (output->lock.isHeld());
}

TEST_F (OutgoingRingTest, PurgeKeepsExplicitlyTargetedEntries)
{
    auto subscriber = makePort ("subscriber");
    ASSERT_TRUE (ring.send (batch (6, 100)));
    ring.drain (output);
    ASSERT_TRUE (output->lock.isHeld());

    ASSERT_TRUE (ring.send (batch (3, 200), subscriber));
    ASSERT_TRUE (ring.send (batch (2, 300)));

    // Purging drops every untargeted entry, both the two unsent messages of the batch in flight
    // and the 300 batch, and releases output's lock. The subscriber's three messages are kept.
    ring.purgeDefaultRoute();
    EXPECT_FALSE (output->lock.isHeld());
    EXPECT_EQ (ring.getNumQueued(), 3);

    ring.drain (output);
    EXPECT_EQ (subscriber->received, batch (3, 200));
    EXPECT_EQ (output->received, batch (4, 100));
    EXPECT_EQ (ring.getNumQueued(), 0);
}

TEST_F (OutgoingRingTest, PurgeLeavesATargetedBatchInFlightAlone)
{
    auto subscriber = makePort ("subscriber");
    // The in-flight batch is targeted, so its lock and its remaining messages survive the purge.
    ASSERT_TRUE (ring.send (batch (6, 100), subscriber));
    ring.drain (output);
    ASSERT_TRUE (subscriber->lock.isHeld());

    ring.purgeDefaultRoute();
    EXPECT_TRUE (subscriber->lock.isHeld());

    ring.drain (output);
    EXPECT_EQ (subscriber->received, batch (6, 100));
    EXPECT_FALSE (subscriber->lock.isHeld());
}

TEST_F (OutgoingRingTest, TellsWhetherAnOwnersBatchIsStillQueued)
{
    ASSERT_TRUE (ring.send (batch (5, 100), {}, 7));
    ASSERT_TRUE (ring.send (batch (1, 200), {}, 9));
    EXPECT_TRUE (ring.isBatchQueued (7));
    EXPECT_TRUE (ring.isBatchQueued (9));
    EXPECT_FALSE (ring.isBatchQueued (8));
    EXPECT_FALSE (ring.isBatchQueued (0));

    // 16 words carry four of owner 7's five messages, so its last one still waits. The next pass
    // ends with that batch, which leaves owner 9 for the third pass.
    ring.drain (output);
    EXPECT_TRUE (ring.isBatchQueued (7)); // its last message still waits

    ring.drain (output);
    EXPECT_FALSE (ring.isBatchQueued (7));
    EXPECT_TRUE (ring.isBatchQueued (9));

    ring.drain (output);
    EXPECT_FALSE (ring.isBatchQueued (9));
}

TEST_F (OutgoingRingTest, ClearEmptiesEveryEntry)
{
    std::weak_ptr<RecordingPort> reply = makePort ("reply");
    {
        auto port = makePort ("reply");
        reply = port;
        ASSERT_TRUE (ring.send (batch (3), port));
    }
    // After the inner scope ends, the ring holds the only owner of the port, and clear releases
    // it.
    EXPECT_FALSE (reply.expired());

    ring.clear();
    EXPECT_TRUE (reply.expired());
    EXPECT_EQ (ring.getNumQueued(), 0);
}
} // namespace
