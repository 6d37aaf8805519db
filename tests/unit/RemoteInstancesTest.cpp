// Several instances on one hub: ids, identities across saves, routing and goodbyes.

#include "../support/RemoteClientFixture.h"

#include "processor/StateChunk.h"
#include "remote/RemoteValues.h"

namespace
{
using namespace zantor::remote;

using RemoteInstances = RemoteClientFixture;

// Serialises the processor's state and parses it back into XML. The result may be null, which the
// caller checks.
std::unique_ptr<juce::XmlElement> chunkXml (QVProcessor& p)
{
    juce::MemoryBlock chunk;
    p.getStateInformation (chunk);
    return zantor::readStateChunk (chunk.getData(), (int) chunk.getSize());
}

// Writes the XML as a state chunk and loads it into the processor, as a host restoring a session
// would.
void restore (QVProcessor& p, const juce::XmlElement& xml)
{
    juce::MemoryBlock chunk;
    zantor::writeStateChunk (xml, chunk);
    p.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

TEST_F (RemoteInstances, EachHasItsOwnIdAndIdentityAndOnlyTheSelectedOneIsReached)
{
    auto& a = addInstance();
    auto& b = addInstance();
    EXPECT_NE (idOf (a), idOf (b));
    EXPECT_EQ (a.getRemoteClient()->getPersistentIdentity().length(), 32);
    EXPECT_NE (a.getRemoteClient()->getPersistentIdentity(), b.getRemoteClient()->getPersistentIdentity());

    // Only b is selected, so a's cutoff stays as it was and a gets no batches, while b's cutoff
    // takes 2000.
    selectAndSync (b);
    const int cutoff = indexOf (a, "cutoff");
    send (a, { { cutoff, 1000 } });
    send (b, { { cutoff, 2000 } });
    render (a);
    render (b);
    EXPECT_NE (parameterToRemoteValue (*a.getParameters()[cutoff]), 1000);
    EXPECT_EQ (parameterToRemoteValue (*b.getParameters()[cutoff]), 2000);
    EXPECT_TRUE (batchesOf (a).empty());

    // The selected instance going away is announced; the other one is not.
    const int goneId = idOf (b);
    // Erasing the second element destroys b, the selected instance, so the tablet is told its id.
    instances.erase (instances.begin() + 1);
    ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (RemoteMessageIndex::InstanceGone) == std::vector<int> { goneId }; }));
    instances.clear();
    // Removing the unselected a sends nothing. The round trip through a new instance shows that
    // the hub has had its turn, and the gone list still holds only b's id.
    roundTrips (addInstance(), 1);
    EXPECT_EQ (tablet.valuesOf (RemoteMessageIndex::InstanceGone), std::vector<int> { goneId });
}

TEST_F (RemoteInstances, IdAndIdentityComeBackWithTheStateUnlessTakenByAnother)
{
    auto& first = addInstance();
    const auto saved = chunkXml (first);
    ASSERT_NE (saved, nullptr);
    const int id = idOf (first);
    const auto identity = first.getRemoteClient()->getPersistentIdentity();
    EXPECT_EQ (saved->getIntAttribute ("remoteInstanceId"), id);
    EXPECT_EQ (saved->getStringAttribute ("remotePersistentIdentity"), identity);

    // While the first holds them, a second instance restoring the same state keeps its own identity.
    auto& second = addInstance();
    const auto ownIdentity = second.getRemoteClient()->getPersistentIdentity();
    restore (second, *saved);
    // While the first instance holds that id and identity, restoring the same state gives the
    // second instance neither.
    EXPECT_NE (idOf (second), id);
    EXPECT_EQ (second.getRemoteClient()->getPersistentIdentity(), ownIdentity);

    // Once the first is gone, a new instance takes both.
    instances.clear();
    auto& reopened = addInstance();
    restore (reopened, *saved);
    EXPECT_EQ (idOf (reopened), id);
    EXPECT_EQ (reopened.getRemoteClient()->getPersistentIdentity(), identity);

    struct Case
    {
        int stored, expected;
    };
    // Stored ids of 20000, 0 and -4 all come back as 16383, while 12 is kept. The identity is
    // unchanged each time because it is already this instance's own.
    for (auto [stored, expected] : { Case { 20000, 16383 }, Case { 0, 16383 }, Case { -4, 16383 }, Case { 12, 12 } })
    {
        auto xml = std::make_unique<juce::XmlElement> (*saved);
        xml->setAttribute ("remoteInstanceId", stored);
        restore (reopened, *xml);
        EXPECT_EQ (idOf (reopened), expected) << stored;
        EXPECT_EQ (reopened.getRemoteClient()->getPersistentIdentity(), identity) << stored;
    }
}

TEST_F (RemoteInstances, TrackNameIsTheDisplayName)
{
    auto& p = addInstance();
    p.updateTrackProperties ({ "Kick Track", {} });
    tablet.requestName (idOf (p));
    ASSERT_TRUE (tablet.waitForIndex (RemoteMessageIndex::NameEnd));
    // The name text is the 32-character identity, a newline and the track name. NameLength counts
    // its UTF-8 bytes.
    const auto text = p.getRemoteClient()->getPersistentIdentity() + "\nKick Track";
    EXPECT_EQ (tablet.valuesOf (RemoteMessageIndex::NameLength), std::vector<int> { (int) text.getNumBytesAsUTF8() });
}
} // namespace
