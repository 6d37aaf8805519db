// One instance's remote client on the loopback hub: values and commands from the
// tablet, what the instance publishes, and the host-MIDI decoder.

#include "../support/RemoteClientFixture.h"

#include "remote/RemoteValues.h"

namespace
{
using namespace zantor::remote;

using RemoteClient = RemoteClientFixture;

// Records the index of every parameter change reported to listeners, to check that one tablet edit
// reaches them exactly once.
struct ParameterChanges final : juce::AudioProcessorListener
{
    std::vector<int> indexes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { indexes.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

TEST_F (RemoteClient, OneEditFromTheTabletActsInTheNextBlockAndIsNotEchoed)
{
    auto& p = addInstance();
    selectAndSync (p);
    const int cutoff = indexOf (p, "cutoff"), volume = indexOf (p, "volume");
    auto& cutoffParameter = *p.getParameters()[cutoff];
    tablet.clearReceived();

    ParameterChanges host;
    p.addListener (&host);
    send (p, { { cutoff, 12000 } });
    // The edit is held on arrival and applied only by the next processed block.
    EXPECT_NE (normalisedToRemoteValue (cutoffParameter.getValue()), 12000);

    render (p);
    p.removeListener (&host);
    EXPECT_EQ (normalisedToRemoteValue (cutoffParameter.getValue()), 12000);
    EXPECT_EQ (host.indexes, std::vector<int> { cutoff });
    // The stamp holds the update count 1 above bit 16 and the remote value 12000 in the low 16
    // bits.
    EXPECT_EQ (p.getRemoteValueStamp (cutoff), (std::uint64_t { 1 } << 16) | 12000u);

    // Not sent back, and a change of the same knob within 200 ms waits: a later batch
    // with another knob shows that the hub has synced meanwhile.
    advance (150);
    cutoffParameter.setValueNotifyingHost (0.25f);
    p.getParameters()[volume]->setValueNotifyingHost (0.3f);
    // The volume change getting out shows the hub has synced since the cutoff change.
    ASSERT_TRUE (waitForBatch (p, [&] (const RemoteItems& b) { return contains (b, 1024 + volume, normalisedToRemoteValue (0.3f)); }));
    // No batch carries cutoff, so the tablet's own value is not echoed and the change made at 150
    // ms is held.
    for (const auto& batch : batchesOf (p))
        EXPECT_FALSE (contains (batch, 1024 + cutoff)) << "sent within the hold";

    // 200 ms after the edit the hold ends and the 0.25 value goes out.
    advance (50);
    EXPECT_TRUE (waitForBatch (p, [&] (const RemoteItems& b) { return contains (b, 1024 + cutoff, normalisedToRemoteValue (0.25f)); }));
}

TEST_F (RemoteClient, ValuesAreConvertedByTheParameterKind)
{
    auto& p = addInstance();
    auto& client = *p.getRemoteClient();
    const auto& all = p.getParameters();

    const int choice = indexOf (p, "clockMult");
    const int entries = all[choice]->getNumSteps();
    ASSERT_EQ (entries, 9);

    struct Case
    {
        const char* what;
        int index, value;
        float expected;
    };
    // A switch at 5 is on, a choice at its entry count clamps to the last entry, entry 2 of 9 is
    // 2/8, and continuous values are divided by 16383, with 20000 clamped to 1.
    const Case cases[] = {
        { "a switch set to 5 is on", indexOf (p, "hardSync"), 5, 1.0f },
        { "a choice set to its number of entries is its last entry", choice, entries, 1.0f },
        { "a choice set to its third entry", choice, 2, 2.0f / (float) (entries - 1) },
        { "a continuous value above 16383", indexOf (p, "cutoff"), 20000, 1.0f },
        { "a continuous value", indexOf (p, "cutoff"), 4096, 4096.0f / 16383.0f },
    };
    for (const auto& c : cases)
    {
        client.applyRemoteValue (c.index, c.value);
        EXPECT_NEAR (all[c.index]->getValue(), c.expected, 1.0e-6f) << c.what;
    }

    // Only continuous parameters carry a stamp for the window's knobs.
    EXPECT_EQ (p.getRemoteValueStamp (indexOf (p, "hardSync")), 0u);
    // Cutoff was applied twice above, so its count is 2 and its low bits hold the last value,
    // 4096.
    EXPECT_EQ (p.getRemoteValueStamp (indexOf (p, "cutoff")), (std::uint64_t { 2 } << 16) | 4096u);
    // 256 addresses no parameter, so its stamp is 0.
    EXPECT_EQ (p.getRemoteValueStamp (256), 0u);

    // Index 200 addresses no parameter: nothing changes.
    const auto before = p.getParameterTree().copyState().toXmlString();
    client.applyRemoteValue (200, 5000);
    EXPECT_EQ (p.getParameterTree().copyState().toXmlString(), before);
}

TEST_F (RemoteClient, SerialCommandsActOnlyWhenAhead)
{
    auto& p = addInstance();
    select (p);
    auto& client = *p.getRemoteClient();

    auto restarts = [&] (int serial)
    {
        p.resetRequested = false;
        client.applyRemoteValue (RemoteMessageIndex::RestartSequencer, serial);
        return p.resetRequested.load();
    };

    // Out-of-range 0 and 16384 never act. 8000 acts from the start but not when repeated. 5 is
    // 8388 steps past 8000, more than 8191, so it is behind. 16000 is 8000 steps ahead and acts.
    const std::pair<int, bool> serials[] = {
        { 0, false }, { 16384, false }, { 8000, true }, { 8000, false }, { 5, false }, { 16000, true }, { 16000, false },
    };
    for (auto [serial, acts] : serials)
        EXPECT_EQ (restarts (serial), acts) << serial;

    // A new token starts the numbering again.
    tablet.setToken (token = 78);
    ASSERT_TRUE (waitUntil ([&] { return hub->getToken() == 78; }));
    // After the token change, 16000 acts again even though it was the last serial applied.
    EXPECT_TRUE (restarts (16000));

    // So does a new selection.
    tablet.select (0);
    ASSERT_TRUE (waitUntil ([&] { return hub->getSelectedInstanceId() == 0; }));
    select (p);
    EXPECT_TRUE (restarts (16000));
}

TEST_F (RemoteClient, SelectionWaitsQuietlyThenSendsEverythingThenKeepsAlive)
{
    auto& p = addInstance();
    roundTrips (p); // the token's full sync is behind us
    select (p);

    // One millisecond short of the quiet period after selection, nothing has been sent.
    advance (QVRemoteClient::selectionQuietPeriod - 1);
    roundTrips (p);
    EXPECT_TRUE (batchesOf (p).empty());

    advance (1);
    ASSERT_TRUE (waitForBatch (p, [] (const RemoteItems& b) { return contains (b, RemoteMessageIndex::ParameterCount); }));
    const auto full = batchesOf (p).front();
    EXPECT_TRUE (contains (full, RemoteMessageIndex::ParameterCount, p.getParameters().size()));
    for (int i = 0; i < p.getParameters().size(); ++i)
        EXPECT_TRUE (contains (full, 1024 + i, parameterToRemoteValue (*p.getParameters()[i]))) << i;
    for (int index : { 518, 519, 520, 521, 522, 526, 531, 532, 533, 534, 535, 542 })
        EXPECT_TRUE (contains (full, index)) << index;
    // The hub id and batch token sit right after the first item of the full batch.
    EXPECT_EQ (full[1], (RemoteMessage { RemoteMessageIndex::HubId, hub->getHubId() }));
    EXPECT_EQ (full[2], (RemoteMessage { RemoteMessageIndex::BatchToken, token }));

    // Nothing changes: a batch every 750 ms with the two acknowledgements only.
    tablet.clearReceived();
    advance (QVRemoteClient::keepAliveInterval - 1);
    roundTrips (p);
    EXPECT_TRUE (batchesOf (p).empty());

    advance (1);
    ASSERT_TRUE (waitForBatch (p, [] (const RemoteItems&) { return true; }));
    const auto keepAlive = batchesOf (p).front();
    ASSERT_EQ (keepAlive.size(), 4u + 11u + 2u + 1u);
    EXPECT_EQ (keepAlive[15], (RemoteMessage { RemoteMessageIndex::SnapshotAck, 0 }));
    EXPECT_EQ (keepAlive[16], (RemoteMessage { RemoteMessageIndex::NameClaimAck, 0 }));
}

TEST_F (RemoteClient, PresetNameIsCutTo128BytesAtWholeCharacters)
{
    auto& p = addInstance();
    selectAndSync (p);

    const std::pair<juce::String, juce::String> names[] = {
        { juce::String::repeatedString ("a", 130), juce::String::repeatedString ("a", 128) },
        { juce::String::repeatedString ("a", 127) + juce::String::fromUTF8 ("\xc3\xa9z"), juce::String::repeatedString ("a", 127) },
    };
    for (const auto& [name, sent] : names)
    {
        // The name below comes from this round's batch only.
        tablet.clearReceived();
        ASSERT_TRUE (p.acceptRemotePresetName (name, p.remoteStateFingerprint()));
        ASSERT_TRUE (waitForBatch (p, [] (const RemoteItems& b) { return contains (b, RemoteMessageIndex::PresetNameLength); }));

        const auto batch = batchesOf (p).front();
        std::string bytes;
        for (const auto& m : batch)
            if (m.index >= RemoteMessageIndex::PresetNameByte && m.index < RemoteMessageIndex::PresetNameByte + 128)
                bytes.push_back ((char) m.value);
        // Cutting at 128 bytes would split the multi-byte character straddling that limit, so it
        // is dropped whole with what follows, leaving 127 bytes.
        EXPECT_TRUE (contains (batch, RemoteMessageIndex::PresetNameLength, (int) sent.getNumBytesAsUTF8()));
        EXPECT_EQ (bytes, sent.toStdString());
        EXPECT_TRUE (contains (batch, RemoteMessageIndex::PresetModified, 0));
    }
}

TEST_F (RemoteClient, PageCommandsReachTheMessageThreadOnlyWhileTheClientLives)
{
    for (const bool deleteFirst : { false, true })
    {
        auto& p = addInstance();
        selectAndSync (p);
        send (p, { { RemoteMessageIndex::SetPage, 1 } });
        render (p);

        // The batch after the command shows that its sync has posted it.
        const int volume = indexOf (p, "volume");
        // A distinct volume value per round lets the wait recognise this round's batch.
        p.getParameters()[volume]->setValueNotifyingHost (deleteFirst ? 0.1f : 0.2f);
        ASSERT_TRUE (waitForBatch (p, [&] (const RemoteItems& b) { return contains (b, 1024 + volume, normalisedToRemoteValue (deleteFirst ? 0.1f : 0.2f)); }));

        // Once the client is deleted before the posted command is pumped, the page never changes
        // and stays 0.
        if (deleteFirst)
            p.resetRemoteClient();
        pumpMessages (50);
        EXPECT_EQ (p.currentPage.load(), deleteFirst ? 0 : 1) << deleteFirst;
        // Drops this round's instance before the next one.
        instances.clear();
    }
}

TEST_F (RemoteClient, HostMidiCarriesSelectionTokenTransactionsAndNameRequests)
{
    auto& p = addInstance();
    const int id = idOf (p);
    const int cutoff = indexOf (p, "cutoff");

    juce::MidiBuffer midi;
    addRemoteMessage (midi, { RemoteMessageIndex::SelectInstance, id }, 3);
    addRemoteMessage (midi, { RemoteMessageIndex::RequestFullSync, 555 }, 3);
    render (p, midi);
    ASSERT_TRUE (waitUntil ([&] { return hub->getSelectedInstanceId() == id && hub->getToken() == 555; }));

    // Applied in the block that carries them: a transaction for this instance only.
    midi.clear();
    addRemoteTransaction (midi, id, hub->getHubId(), 555, { { cutoff, 8000 } }, 5);
    // Token 554 is not the hub's current 555, so this transaction is ignored.
    addRemoteTransaction (midi, id, hub->getHubId(), 554, { { cutoff, 100 } }, 5);
    // id % 16383 + 1 is another id within 1..16383, so this transaction belongs to a different
    // instance and is ignored.
    addRemoteTransaction (midi, id % 16383 + 1, hub->getHubId(), 555, { { cutoff, 200 } }, 5);
    render (p, midi);
    // Only the first transaction took effect within this block.
    EXPECT_EQ (parameterToRemoteValue (*p.getParameters()[cutoff]), 8000);

    // A name request goes to the hub without a lock and is answered on its output.
    midi.clear();
    addRemoteMessage (midi, { RemoteMessageIndex::RequestName, id });
    render (p, midi);
    // The tablet receives a name begin carrying this instance's id.
    EXPECT_TRUE (waitUntil ([&] { return tablet.valuesOf (RemoteMessageIndex::NameBegin) == std::vector<int> { id }; }));
}
} // namespace
