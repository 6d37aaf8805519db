// The hub end to end: a simulated tablet talks to it through loopback MIDI ports.

#include "../support/HubFixture.h"

#include "remote/RemoteChecks.h"
#include "remote/RemotePortsFile.h"

namespace
{
using namespace zantor::remote;

using RemoteHub = HubFixture;

TEST_F (RemoteHub, RegistryResolvesIdCollisionsAndGivesIdentities)
{
    startHub();
    FakeClient a (7), b (7), c (16383), d (16383), e (0);

    EXPECT_EQ (add (a), 7);
    EXPECT_EQ (add (b), 8);
    EXPECT_EQ (add (a), 7);
    EXPECT_EQ (add (c), 16383);
    EXPECT_EQ (add (d), 1);  // wraps round
    EXPECT_EQ (add (e), 2);  // 0 prefers 1, which is taken

    hub->unregisterClient (a);
    FakeClient f (7);
    EXPECT_EQ (add (f), 7);

    const auto identity = hub->getClientIdentity (f);
    EXPECT_EQ (identity.length(), 32);
    EXPECT_TRUE (identity.containsOnly ("0123456789abcdef"));
    EXPECT_NE (identity, hub->getClientIdentity (b));
    EXPECT_TRUE (hub->getClientIdentity (a).isEmpty());

    const juce::String valid = "0123456789abcdef0123456789abcdef";
    const juce::String refused[] = { "0123456789ABCDEF0123456789abcdef", valid.dropLastCharacters (1), valid + "0",
                                     "0123456789abcdef0123456789abcdeg" };
    for (const auto& text : refused)
    {
        hub->setClientIdentity (f, text);
        EXPECT_EQ (hub->getClientIdentity (f), identity) << text;
    }

    hub->setClientIdentity (f, valid);
    EXPECT_EQ (hub->getClientIdentity (f), valid);

    const auto other = hub->getClientIdentity (b);
    hub->setClientIdentity (b, valid);  // held by f
    EXPECT_EQ (hub->getClientIdentity (b), other);

    for (auto* client : { &b, &c, &d, &e, &f })
        hub->unregisterClient (*client);
}

TEST_F (RemoteHub, TabletIsHeardAnsweredSelectedAndSynced)
{
    startHub();
    FakeClient first (5, "Kick"), second (9, "Snare");
    add (first);
    add (second);

    connectTablet();
    EXPECT_EQ (hub->getPortState().match, PortMatch::Matched);

    // Announcement: both instances with the hub id and their name hashes.
    ASSERT_TRUE (waitUntil ([&] { return tablet.lastAnnouncement().size() == 2; }));
    const auto announced = tablet.lastAnnouncement();
    ASSERT_EQ (announced.size(), 2u);
    EXPECT_EQ (announced[0].instanceId, 5);
    EXPECT_EQ (announced[1].instanceId, 9);
    EXPECT_EQ (announced[0].hubId, hub->getHubId());
    EXPECT_EQ (announced[1].nameHash, computeNameHash ("Snare"));

    // A name request is answered with that instance's name message.
    tablet.requestName (9);
    ASSERT_TRUE (tablet.waitForIndex (530));
    const auto text = hub->getClientIdentity (second) + "\nSnare";
    ASSERT_EQ (tablet.valuesOf (529), std::vector<int> { (int) text.getNumBytesAsUTF8() });
    EXPECT_EQ (tablet.valuesOf (640 + 33), std::vector<int> { 'S' });

    // Selection and token: the selected instance is told, then synced in full with the token.
    tablet.select (9);
    tablet.setToken (321);
    ASSERT_TRUE (waitUntil ([&] { return second.selected.load() && second.fullSyncs.load() > 0 && second.lastToken.load() == 321; }));
    EXPECT_FALSE (first.selected.load());
    EXPECT_EQ (hub->getSelectedInstanceId(), 9);
    EXPECT_EQ (hub->getToken(), 321);

    // Without a new token it goes on incrementally; the other instance is never synced.
    ASSERT_TRUE (waitUntil ([&] { return second.incrementalSyncs.load() > 3; }));
    EXPECT_EQ (first.fullSyncs.load() + first.incrementalSyncs.load(), 0);

    // Transactions reach the selected instance only with the right frame.
    const int hubId = hub->getHubId();
    tablet.sendTransaction (9, hubId, 320, { { 12, 1 } });          // old token
    tablet.sendTransaction (9, hubId, 321, { { 12, 2 } }, 9);       // wrong version
    tablet.sendTransaction (5, hubId, 321, { { 12, 3 } });          // not selected
    tablet.sendTransaction (9, hubId + 1, 321, { { 12, 4 } });      // another hub
    tablet.sendTransaction (9, hubId, 321, { { 12, 8000 } });
    ASSERT_TRUE (waitUntil ([&] { return ! second.getValues().empty(); }));
    EXPECT_EQ (second.getValues(), (std::vector<RemoteMessage> { { 12, 8000 } }));
    EXPECT_TRUE (first.getValues().empty());

    // The selected instance going away tells the tablet; another going away does not.
    tablet.clearReceived();
    hub->unregisterClient (first);
    hub->unregisterClient (second);
    ASSERT_TRUE (tablet.waitForIndex (524));
    EXPECT_EQ (tablet.valuesOf (524), std::vector<int> { 9 });
    EXPECT_EQ (hub->getSelectedInstanceId(), 0);
}

TEST_F (RemoteHub, SelectionEndsWithAnUnknownIdOrAnIdentityChange)
{
    startHub();
    FakeClient client (5);
    add (client);
    connectTablet();

    tablet.setToken (16383);
    tablet.select (5);
    ASSERT_TRUE (waitUntil ([&] { return client.selected.load(); }));

    // The selected instance now stands for another identity: the remote must choose again.
    tablet.clearReceived();
    hub->setClientIdentity (client, "00112233445566778899aabbccddeeff");
    EXPECT_FALSE (client.selected.load());
    EXPECT_EQ (hub->getSelectedInstanceId(), 0);
    EXPECT_EQ (hub->getToken(), 1);
    ASSERT_TRUE (tablet.waitForIndex (516));

    tablet.select (5);
    ASSERT_TRUE (waitUntil ([&] { return client.selected.load(); }));
    tablet.select (44);
    ASSERT_TRUE (waitUntil ([&] { return hub->getSelectedInstanceId() == 44; }));
    EXPECT_FALSE (client.selected.load());

    // Gone while not selected: no instance-gone message before the announcement that follows.
    FakeClient other (6);
    add (other);
    tablet.clearReceived();
    hub->unregisterClient (client);
    tablet.requestAnnouncement();
    ASSERT_TRUE (tablet.waitForIndex (517));
    EXPECT_TRUE (tablet.valuesOf (524).empty());
    hub->unregisterClient (other);
}

TEST_F (RemoteHub, RequestsFromTheHostsMidiActLikeTheInputs)
{
    startHub();
    FakeClient client (8, "Tom");
    add (client);
    connectTablet();

    hub->requestSelection (8);
    hub->setTokenAndRequestFullSync (99);
    ASSERT_TRUE (waitUntil ([&] { return client.selected.load() && client.fullSyncs.load() == 1 && client.lastToken.load() == 99; }));

    // Being heard announces twice: the answer to the request and the new output's own.
    ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (515).size() == 2; }));
    tablet.clearReceived();
    hub->requestAnnouncement();
    hub->queueNameUpdate (8);
    hub->queueNameUpdate (8);  // once is enough
    ASSERT_TRUE (tablet.waitForIndex (530));
    ASSERT_TRUE (tablet.waitForIndex (516));
    EXPECT_EQ (tablet.valuesOf (527), std::vector<int> { 8 });
    EXPECT_EQ (tablet.valuesOf (515), std::vector<int> { 8 });
}

TEST_F (RemoteHub, StatusSubscriptionsAreRenewedAndExpire)
{
    startHub();
    FakeClient client (3);
    add (client);
    connectTablet();

    tablet.subscribeStatus (11);
    ASSERT_TRUE (tablet.waitForIndex (851));
    EXPECT_EQ (tablet.valuesOf (835), std::vector<int> { 11 });
    EXPECT_EQ (tablet.valuesOf (833), std::vector<int> { hub->getHubId() });
    EXPECT_EQ (tablet.valuesOf (832), std::vector<int> { 0 });

    // The focus moving sends a new status; a renewal with a new echo forces one at once.
    hub->noteEditorFocus (client, true, true, true);
    advance (100);
    ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (832).size() == 2; }));
    EXPECT_EQ (tablet.valuesOf (832).back(), 3);

    tablet.subscribeStatus (12);
    ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (835).size() == 3; }));
    EXPECT_EQ (tablet.valuesOf (835).back(), 12);

    // 6000 ms later the subscriber is gone: a focus change sends nothing more. Two
    // announcements asked for afterwards show that the hub has had its passes.
    const auto roundTrips = [&]
    {
        for (const size_t expected : { 1u, 2u })
        {
            tablet.requestAnnouncement();
            ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (517).size() == expected; }));
        }
    };

    advance (6000);
    tablet.clearReceived();
    roundTrips();
    tablet.clearReceived();
    hub->noteEditorFocus (client, false, false, false);
    advance (100);
    roundTrips();
    EXPECT_TRUE (tablet.valuesOf (832).empty());

    hub->unregisterClient (client);
}

TEST_F (RemoteHub, PortsThatVanishOrAreRenamedAreClosedUntilChosenAgain)
{
    startHub();
    chooseTablet();

    midi->removePort (PortDirection::input, tabletIn.identifier);
    waitForRescan();
    EXPECT_EQ (hub->getPortState().match, PortMatch::Missing);
    EXPECT_EQ (midi->countOpen (PortDirection::input, tabletIn.identifier), 0);

    // It returns under its identifier: opened again.
    midi->addPort (PortDirection::input, tabletIn);
    hub->requestRescan();
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, tabletIn.identifier) == 1; }));

    midi->renamePort (PortDirection::input, tabletIn.identifier, "Tablet In (2)");
    hub->requestRescan();
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, tabletIn.identifier) == 0; }));
    waitForRescan();
    EXPECT_EQ (hub->getPortState().match, PortMatch::Changed);
    EXPECT_EQ (midi->countOpen (PortDirection::input, tabletIn.identifier), 0);

    hub->setPreferredPorts ({ "Tablet In (2)", tabletIn.identifier, tabletOut.name, tabletOut.identifier });
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, tabletIn.identifier) == 1; }));
    EXPECT_EQ (hub->getPortState().match, PortMatch::Matched);

    midi->setPortEnabled (PortDirection::output, tabletOut.identifier, false);
    waitForRescan();
    EXPECT_EQ (hub->getPortState().match, PortMatch::Missing);
    EXPECT_EQ (midi->countOpen (PortDirection::input, tabletIn.identifier), 0);
}

TEST_F (RemoteHub, PortThatFailsToOpenWaitsTenSecondsBeforeTheNextTry)
{
    midi->setPortFailsToOpen (PortDirection::input, tabletIn.identifier, true);
    startHub();
    hub->setPreferredPorts (tabletChoice);
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpenAttempts (PortDirection::input, tabletIn.identifier) == 1; }));

    // Rescans every 2000 ms do not try again before 10000 ms have passed.
    for (int i = 0; i < 4; ++i)
    {
        advance (2000);
        waitForRescan();
    }
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::input, tabletIn.identifier), 1);

    midi->setPortFailsToOpen (PortDirection::input, tabletIn.identifier, false);
    advance (2000);
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, tabletIn.identifier) == 1; }));
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::input, tabletIn.identifier), 2);
}

TEST_F (RemoteHub, OutputThatFailsToOpenIsTriedAgainAfterTenSeconds)
{
    midi->setPortFailsToOpen (PortDirection::output, tabletOut.identifier, true);
    startHub();
    FakeClient client (4);
    add (client);
    chooseTablet();

    // Heard, but its output does not open; asking again soon makes no new attempt.
    tablet.requestAnnouncement();
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpenAttempts (PortDirection::output, tabletOut.identifier) == 1; }));
    advance (5000);
    tablet.requestAnnouncement();
    midi->waitUntilDelivered();
    waitForRescan();
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::output, tabletOut.identifier), 1);

    midi->setPortFailsToOpen (PortDirection::output, tabletOut.identifier, false);
    advance (5000);
    ASSERT_TRUE (tablet.waitForIndex (516));
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::output, tabletOut.identifier), 2);
}

TEST_F (RemoteHub, SilentInputIsReopenedAfterTenSeconds)
{
    startHub();
    FakeClient client (4);
    add (client);
    connectTablet();
    ASSERT_EQ (midi->countOpenAttempts (PortDirection::input, tabletIn.identifier), 1);

    // Heard recently: nothing changes.
    advance (9000);
    waitForRescan();
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::input, tabletIn.identifier), 1);

    // Silent for 10 s: input closed and opened afresh, the output dropped and found
    // again, which announces the instances on it.
    tablet.clearReceived();
    advance (1000);
    hub->requestRescan();
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpenAttempts (PortDirection::input, tabletIn.identifier) == 2; }));
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, tabletIn.identifier) == 1; }));
    ASSERT_TRUE (tablet.waitForIndex (516));
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::output, tabletOut.identifier), 2);

    tablet.select (4);
    ASSERT_TRUE (waitUntil ([&] { return client.selected.load(); }));

    hub->unregisterClient (client);
}

TEST_F (RemoteHub, NewChoiceIgnoresLateControlChangesOfThePreviousInput)
{
    const PortInfo otherIn { "Other In", "in:other", "{c2}", true };
    midi->addPort (PortDirection::input, otherIn);

    startHub();
    FakeClient client (6);
    add (client);
    chooseTablet();

    hub->setPreferredPorts ({ otherIn.name, otherIn.identifier, tabletOut.name, tabletOut.identifier });
    tablet.select (6);  // still on the tablet input, which is no longer the choice
    midi->waitUntilDelivered();
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, otherIn.identifier) == 1; }));

    tablet.useInput (otherIn.identifier);
    tablet.setToken (77);
    ASSERT_TRUE (waitUntil ([&] { return hub->getToken() == 77; }));
    waitForRescan();
    EXPECT_EQ (hub->getSelectedInstanceId(), 0);
    EXPECT_FALSE (client.selected.load());
    EXPECT_EQ (midi->countOpen (PortDirection::input, tabletIn.identifier), 0);

    hub->unregisterClient (client);
}

TEST_F (RemoteHub, ChoiceIsSavedAndReadByTheNextHub)
{
    startHub();
    chooseTablet();
    EXPECT_TRUE (hub->getPortState().portsFileWritable);
    EXPECT_EQ (readRemotePortsFile (portsFile), tabletChoice);

    hub.reset();
    startHub();
    waitForRescan();
    const auto state = hub->getPortState();
    EXPECT_EQ (state.input, tabletChoice.input);
    EXPECT_EQ (state.outputName, tabletChoice.outputName);
    EXPECT_EQ (state.match, PortMatch::Matched);
    EXPECT_EQ (midi->countOpen (PortDirection::input, tabletIn.identifier), 1);
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::input, tabletIn.identifier), 2);

    // A damaged file gives no choice at all.
    hub.reset();
    ASSERT_TRUE (portsFile.replaceWithText ("<ZR16RemotePorts input=\"in:tablet\""));
    startHub();
    waitForRescan();
    EXPECT_EQ (hub->getPortState().match, PortMatch::NoChoice);
    EXPECT_EQ (midi->countOpenAttempts (PortDirection::input, tabletIn.identifier), 2);

    // An unwritable file is reported, and the choice still applies.
    hub.reset();
    portsFile.getParentDirectory().deleteRecursively();
    ASSERT_TRUE (portsFile.getParentDirectory().replaceWithText ("not a folder"));
    startHub();
    hub->setPreferredPorts (tabletChoice);
    EXPECT_FALSE (hub->getPortState().portsFileWritable);
    ASSERT_TRUE (waitUntil ([&] { return midi->countOpen (PortDirection::input, tabletIn.identifier) == 1; }));
    portsFile.getParentDirectory().deleteFile();
}

TEST_F (RemoteHub, NoNewIncrementalBatchWhileThePreviousOneWaits)
{
    startHub();
    FakeClient client (2);
    add (client);
    connectTablet();

    // Each incremental batch takes ten passes to drain; the hub syncs every third pass.
    std::atomic<int> sentMessages { 0 }, overlaps { 0 };
    client.onSync = [&] (bool full, int)
    {
        const int written = (int) [&]
        {
            size_t bytes = 0;
            for (const auto& buffer : midi->getSentBuffers())
                bytes += buffer.bytes.size();
            return bytes / 12;
        }();

        if (! full && written < sentMessages.load())
            overlaps.fetch_add (1);

        std::vector<RemoteMessage> batch (40, RemoteMessage { 1024, 1 });
        if (hub->send (batch))
            sentMessages.fetch_add ((int) batch.size());
    };

    tablet.clearReceived();
    midi->clearSentBuffers();
    tablet.select (2);
    ASSERT_TRUE (waitUntil ([&] { return client.incrementalSyncs.load() >= 8; }));
    EXPECT_EQ (overlaps.load(), 0);
    hub->unregisterClient (client);
}
} // namespace
