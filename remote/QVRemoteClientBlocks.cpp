/*
 * Assembles snapshot and name-claim blocks per path and applies the finished ones on the message
 * thread. The feed methods push each completed block into its path's ring, tagged with the token
 * and connection generation current when it completed. The post methods drain those rings and
 * schedule the apply methods on the message thread. The apply methods check passesBlockGuards
 * against the last record stored in an atomic, apply the block, store the new record and request a
 * full sync. currentAck reads the same records to report which serial to acknowledge.
 */
#include "remote/QVRemoteClient.h"

#include "processor/QVProcessor.h"
#include "remote/RemoteValues.h"

// Packs the record into one 64-bit word so it can be loaded and stored atomically as a whole. The
// generation takes the upper 32 bits, the token bits 16..31 and the serial bits 0..15; generation
// 3, token 5, serial 7 gives 0x0000000300050007.
std::uint64_t QVRemoteClient::BlockRecord::pack() const noexcept
{
    return ((std::uint64_t) (std::uint32_t) connectionGeneration << 32)
         | ((std::uint64_t) (token & 0xffff) << 16)
         | (std::uint64_t) (serial & 0xffff);
}

QVRemoteClient::BlockRecord QVRemoteClient::BlockRecord::unpack (std::uint64_t bits) noexcept
{
    // Reverses pack in the field order serial, token, generation. Going back through int32_t lets
    // a negative generation survive the trip.
    return { (int) (bits & 0xffff), (int) ((bits >> 16) & 0xffff), (int) (std::int32_t) (std::uint32_t) (bits >> 32) };
}

void QVRemoteClient::feedSnapshotBlock (Path path, int index, int value) noexcept
{
    auto& state = paths[(size_t) path];
    const int generation = connectionGeneration.load();
    const int token = hub->getToken();

    // A new connection generation resets the assembler with the current token, so a partial block
    // from an earlier connection cannot be completed by items from the new one.
    if (generation != state.snapshotGenerationSeen)
    {
        state.snapshotGenerationSeen = generation;
        state.snapshots.reset (token);
    }

    // The completed block carries the token and generation seen at this moment, so
    // passesBlockGuards can reject it if either has changed by the time it reaches the message
    // thread.
    if (state.snapshots.feed (index, value, token, now()))
        state.completedSnapshots.push ({ state.snapshots.getResult(), state.snapshots.getSerial(), token, generation });
}

void QVRemoteClient::feedNameClaimBlock (Path path, int index, int value) noexcept
{
    auto& state = paths[(size_t) path];
    const int generation = connectionGeneration.load();
    const int token = hub->getToken();

    if (generation != state.nameClaimGenerationSeen)
    {
        state.nameClaimGenerationSeen = generation;
        state.nameClaims.reset (token);
    }

    if (state.nameClaims.feed (index, value, token, now()))
        state.completedNameClaims.push ({ state.nameClaims.getResult(), state.nameClaims.getSerial(), token, generation });
}

void QVRemoteClient::postCompletedSnapshots (Path path)
{
    auto& ring = paths[(size_t) path].completedSnapshots;
    const auto scope = ring.fifo.read (ring.fifo.getNumReady());

    scope.forEach ([&] (int i)
    {
        // The entry is copied out of its ring slot now, before the read scope ends and the slot
        // can be filled again.
        auto entry = std::make_shared<CompletedSnapshot> (ring.entries[(size_t) i]);
        // The identity is captured at posting time, so an identity change before the callback runs
        // makes the guard drop the block.
        callOnMessageThread ([this, entry, identity = getPersistentIdentity()] (QVProcessor& owner)
                             { applySnapshotOnMessageThread (owner, *entry, identity); });
    });
}

void QVRemoteClient::postCompletedNameClaims (Path path)
{
    auto& ring = paths[(size_t) path].completedNameClaims;
    const auto scope = ring.fifo.read (ring.fifo.getNumReady());

    scope.forEach ([&] (int i)
    {
        callOnMessageThread ([this, entry = ring.entries[(size_t) i], identity = getPersistentIdentity()] (QVProcessor& owner)
                             { applyNameClaimOnMessageThread (owner, entry, identity); });
    });
}

bool QVRemoteClient::passesBlockGuards (int token, int generation, const juce::String& identity,
                                        const BlockRecord& last, int serial) const
{
    // The token must still be selected, and the identity and connection generation must still
    // match the ones the block was tagged with.
    if (! isSelectedWithToken (token) || getPersistentIdentity() != identity || connectionGeneration.load() != generation)
        return false;

    // A block seen before under this token and selection acts only when its serial is newer.
    if (last.token == token && last.connectionGeneration == generation && last.serial > 0)
        return zantor::remote::isSerialAhead (last.serial, serial);

    // A different token or generation, or no applied serial yet, lets any serial through. With
    // last serial 10 under the same token and generation, 12 passes, while 10 (distance 0) and 9
    // (distance 16382) fail.
    return true;
}

void QVRemoteClient::applySnapshotOnMessageThread (QVProcessor& owner, const CompletedSnapshot& entry, const juce::String& identity)
{
    if (! passesBlockGuards (entry.token, entry.connectionGeneration, identity,
                             BlockRecord::unpack (lastAppliedSnapshot.load()), entry.serial))
        return;

    // The snapshot is applied while holding the processor's callback lock.
    const juce::ScopedLock sl (owner.getCallbackLock());
    if (! owner.applyRemoteSnapshot (entry.snapshot))
        return;

    // Bumping applyGeneration makes postMailboxes drop page, chain and copy commands that were
    // queued before this snapshot.
    applyGeneration.fetch_add (1);
    lastAppliedSnapshot.store (BlockRecord { entry.serial, entry.token, entry.connectionGeneration }.pack());
    // A full sync follows, so the client resends every value the snapshot changed.
    hub->requestFullSync();
}

void QVRemoteClient::applyNameClaimOnMessageThread (QVProcessor& owner, const CompletedNameClaim& entry, const juce::String& identity)
{
    if (! passesBlockGuards (entry.token, entry.connectionGeneration, identity,
                             BlockRecord::unpack (lastAcceptedNameClaim.load()), entry.serial))
        return;

    // The stored length is clamped to 0..maxBytes before decoding, so an out-of-range count cannot
    // read past the byte array.
    const auto name = zantor::remote::decodeRemoteName (entry.claim.bytes.data(),
                                                        juce::jlimit (0, zantor::remote::PresetNameClaim::maxBytes, entry.claim.length));
    if (! owner.acceptRemotePresetName (name, entry.claim.fingerprint))
        return;

    lastAcceptedNameClaim.store (BlockRecord { entry.serial, entry.token, entry.connectionGeneration }.pack());
    hub->requestFullSync();
}

int QVRemoteClient::currentAck (const std::atomic<std::uint64_t>& record) const noexcept
{
    const auto last = BlockRecord::unpack (record.load());
    // The result is 0 when the stored record belongs to another token or to an older connection
    // generation, for example after a reconnect.
    return last.token == hub->getToken() && last.connectionGeneration == connectionGeneration.load() ? last.serial : 0;
}
