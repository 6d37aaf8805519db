// Snapshots and preset-name claims from the tablet and from the host's MIDI.

#include "../support/RemoteClientFixture.h"

#include "remote/RemoteValues.h"

namespace
{
using namespace zantor::remote;

// Adds one processor instance to the remote client fixture and looks up the indices of its cutoff
// and seqRun parameters once.
struct RemoteSnapshots : RemoteClientFixture
{
    QVProcessor& p = addInstance();
    const int cutoff = indexOf (p, "cutoff");
    const int seqRun = indexOf (p, "seqRun");

    // Reads cutoff on the remote integer scale, so it compares directly with the values a snapshot
    // carries, such as 1000.
    int cutoffValue() { return parameterToRemoteValue (*p.getParameters()[cutoff]); }

    /** The current sound with the cutoff moved and seqRun off. */
    RemoteItems snapshotBlock (int serial, int cutoffTo, const std::string& name = "Remote Kick")
    {
        const auto current = p.buildRemoteSnapshot();
        // Only the first count values are live; copying them keeps every other parameter as it is,
        // so a difference after applying comes from cutoff or seqRun alone.
        std::vector<int> values (current.values.begin(), current.values.begin() + current.count);
        values[(size_t) cutoff] = cutoffTo;
        values[(size_t) seqRun] = 0;
        // The serial identifies the block, so the same serial is not applied twice until a new
        // selection resets it.
        return makeSnapshotBlock (serial, values, name, current.flags);
    }

    bool waitForAck (int index, int value)
    {
        // Acknowledgements come back as an index whose value is the serial, for example
        // SnapshotAck with 5.
        return waitForBatch (p, [&] (const RemoteItems& b) { return contains (b, index, value); });
    }

    /** A local knob move that a later batch shows: the hub has synced (and posted) since. */
    void syncBarrier (float volume)
    {
        const int index = indexOf (p, "volume");
        p.getParameters()[index]->setValueNotifyingHost (volume);
        // Outgoing batches report a parameter at 1024 plus its index; seeing the new volume there
        // proves the hub has synced after everything sent earlier.
        ASSERT_TRUE (waitForBatch (p, [&] (const RemoteItems& b) { return contains (b, 1024 + index, normalisedToRemoteValue (volume)); }));
        pumpMessages (20);
    }
};

// The block sets seqRun to 0, yet the sequencer keeps running and seqRun stays 1; cutoff and the
// preset name come from the snapshot and the state is marked modified.
TEST_F (RemoteSnapshots, AppliedOnceAsOneUndoStepWithoutStoppingTheSequencer)
{
    selectAndSync (p);
    p.requestSequencerStart();
    ASSERT_TRUE (p.internalRunning.load());
    const int before = cutoffValue();

    send (p, snapshotBlock (5, 1000));
    ASSERT_TRUE (pumpUntil ([&] { return cutoffValue() == 1000; }));
    EXPECT_EQ (p.getCurrentPresetName(), "Remote Kick");
    EXPECT_TRUE (p.isStateModified());
    EXPECT_TRUE (p.internalRunning.load());
    EXPECT_EQ (p.getParameters()[seqRun]->getValue(), 1.0f);
    ASSERT_TRUE (waitForAck (RemoteMessageIndex::SnapshotAck, 5));

    // The same block again, now through the host's MIDI: not applied a second time.
    p.getParameters()[cutoff]->setValueNotifyingHost (0.5f);
    // Moving cutoff locally first means a second apply would show up as cutoff returning to 1000.
    const int moved = cutoffValue();
    juce::MidiBuffer midi;
    // The block is split into transactions, each addressed with the instance id, hub id and token,
    // as the host would deliver them.
    for (const auto& part : splitIntoTransactions (snapshotBlock (5, 1000)))
        addRemoteTransaction (midi, idOf (p), hub->getHubId(), token, part);
    render (p, midi);
    // The barrier ensures the MIDI has been handled before the unchanged cutoff is checked.
    syncBarrier (0.3f);
    EXPECT_EQ (cutoffValue(), moved);

    // The whole snapshot is one undo step.
    ASSERT_TRUE (p.undo());
    EXPECT_EQ (cutoffValue(), before);
    EXPECT_EQ (p.getCurrentPresetName(), "Init");
    EXPECT_FALSE (p.undo());
}

TEST_F (RemoteSnapshots, ANewSelectionVoidsTheAcknowledgementAndTakesTheSerialAgain)
{
    selectAndSync (p);
    send (p, snapshotBlock (5, 1000));
    ASSERT_TRUE (pumpUntil ([&] { return cutoffValue() == 1000; }));
    ASSERT_TRUE (waitForAck (RemoteMessageIndex::SnapshotAck, 5));

    // Selecting 0 deselects every instance; the test waits for the hub to see it before
    // reselecting.
    tablet.select (0);
    ASSERT_TRUE (waitUntil ([&] { return hub->getSelectedInstanceId() == 0; }));
    tablet.clearReceived();
    selectAndSync (p);
    // The first batch after reselection is the full sync, which reports SnapshotAck 0 and so
    // forgets serial 5.
    const auto full = batchesOf (p).front();
    EXPECT_TRUE (contains (full, RemoteMessageIndex::SnapshotAck, 0));

    p.getParameters()[cutoff]->setValueNotifyingHost (0.5f);
    // Serial 5 is accepted again, because cutoff reaches the new value 2000.
    send (p, snapshotBlock (5, 2000));
    EXPECT_TRUE (pumpUntil ([&] { return cutoffValue() == 2000; }));
}

TEST_F (RemoteSnapshots, QueuedEditsBeforeASnapshotAreDroppedButTheTransportFollows)
{
    selectAndSync (p);
    const int volume = indexOf (p, "volume"), resetOnStart = indexOf (p, "seqResetOnStart");
    const int volumeBefore = parameterToRemoteValue (*p.getParameters()[volume]);

    // The volume and cutoff edits queued before the snapshot are dropped, while the reset-on-start
    // and run changes still take effect.
    send (p, { { volume, 3 } });
    send (p, { { cutoff, 3000 } });
    send (p, { { resetOnStart, 1 } });
    send (p, { { RemoteMessageIndex::SetRun, 0 } });
    send (p, snapshotBlock (9, 1000));
    ASSERT_TRUE (pumpUntil ([&] { return cutoffValue() == 1000; }));
    // The transport change is not visible yet; the render that follows applies it.
    ASSERT_FALSE (p.stoppedByUser.load());

    render (p);
    EXPECT_EQ (parameterToRemoteValue (*p.getParameters()[volume]), volumeBefore);
    EXPECT_EQ (cutoffValue(), 1000);
    EXPECT_EQ (p.getParameters()[resetOnStart]->getValue(), 1.0f);
    EXPECT_TRUE (p.stoppedByUser.load());
}

TEST_F (RemoteSnapshots, RefusedWhenItsNameOrCountDoesNotFit)
{
    const auto good = p.buildRemoteSnapshot();
    auto named = [&] (const std::string& name, int count)
    {
        auto s = good;
        s.count = count;
        s.nameLength = (int) name.size();
        // The name is copied without a terminator; nameLength alone marks where it ends.
        std::copy (name.begin(), name.end(), s.name.begin());
        return s;
    };

    struct Case
    {
        const char* what;
        RemoteSnapshot snapshot;
        bool applied;
        juce::String name;
    };
    // The cases run in order on one instance, so the name stays "Init" through each refusal. The
    // last case shows control characters and '/' being removed from a name rather than refusing
    // it: "Ki\x07ck/1" becomes "Kick1".
    const Case cases[] = {
        { "control characters only", named ("\x01\x02\n", good.count), false, "Init" },
        { "invalid UTF-8 only", named ("\xff\xfe", good.count), false, "Init" },
        { "no name", named ("", good.count), false, "Init" },
        { "another count", named ("Kick", good.count - 1), false, "Init" },
        { "a control character inside", named ("Ki\x07" "ck/1", good.count), true, "Kick1" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (p.applyRemoteSnapshot (c.snapshot), c.applied) << c.what;
        EXPECT_EQ (p.getCurrentPresetName(), c.name) << c.what;
    }
}

TEST_F (RemoteSnapshots, NameClaimsNeedTheFingerprintOfTheCurrentSound)
{
    selectAndSync (p);
    // A claim carrying the current fingerprint renames the sound without marking it modified.
    send (p, makeNameClaimBlock (3, "Deep Kick", p.remoteStateFingerprint()));
    ASSERT_TRUE (pumpUntil ([&] { return p.getCurrentPresetName() == "Deep Kick"; }));
    EXPECT_FALSE (p.isStateModified());
    ASSERT_TRUE (waitForAck (RemoteMessageIndex::NameClaimAck, 3));

    const int fingerprint = p.remoteStateFingerprint();
    p.getParameters()[cutoff]->setValueNotifyingHost (0.25f);
    // The claim carries the fingerprint from before the cutoff move, so it no longer matches and
    // is ignored, with no acknowledgement.
    send (p, makeNameClaimBlock (4, "Other", fingerprint));
    syncBarrier (0.3f);
    EXPECT_EQ (p.getCurrentPresetName(), "Deep Kick");
    for (const auto& batch : batchesOf (p))
        EXPECT_FALSE (contains (batch, RemoteMessageIndex::NameClaimAck, 4));
}

TEST_F (RemoteSnapshots, FingerprintIgnoresNameAndTransport)
{
    const int fingerprint = p.remoteStateFingerprint();
    // Renaming and starting the sequencer leave the fingerprint unchanged, while a cutoff move
    // changes it. It also stays below 1 << 28, that is, 268435456.
    ASSERT_TRUE (p.acceptRemotePresetName ("Snare", fingerprint));
    p.getParameters()[seqRun]->setValueNotifyingHost (1.0f);
    EXPECT_EQ (p.remoteStateFingerprint(), fingerprint);

    p.getParameters()[cutoff]->setValueNotifyingHost (0.1f);
    EXPECT_NE (p.remoteStateFingerprint(), fingerprint);
    EXPECT_LT (p.remoteStateFingerprint(), 1 << 28);
}
} // namespace
