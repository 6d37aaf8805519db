/*
 * Connects one plug-in instance to the shared hub and to remote values that arrive in the host's
 * own MIDI. Values from the hub are split on arrival: snapshot and name-claim items go to their
 * block assemblers. Everything else is queued with the current token and apply generation for the
 * audio thread, which drops entries whose token no longer matches the selection. applyRemoteValue
 * then sets parameters, stamps continuous ones and turns commands into processor calls or packed
 * mailbox words. Host controllers 16 to 19 pass through an assembler and a transaction check
 * before reaching the same apply step.
 */
#include "remote/QVRemoteClient.h"

#include "processor/QVProcessor.h"
#include "remote/RemoteMessageIndex.h"
#include "remote/RemoteValues.h"

using zantor::remote::RemoteMessageIndex;

namespace
{
bool isSnapshotItem (int index) noexcept
{
    // Snapshot items are the begin-to-end markers plus the value items from SnapshotValue up to
    // where the name-claim bytes start.
    return (index >= RemoteMessageIndex::SnapshotBegin && index <= RemoteMessageIndex::SnapshotEnd)
        || (index >= RemoteMessageIndex::SnapshotValue && index < RemoteMessageIndex::NameClaimByte);
}

bool isNameClaimItem (int index) noexcept
{
    // Name-claim bytes take one index for each of up to 128 byte positions after NameClaimByte.
    return (index >= RemoteMessageIndex::NameClaimBegin && index <= RemoteMessageIndex::NameClaimEnd)
        || (index >= RemoteMessageIndex::NameClaimByte && index < RemoteMessageIndex::NameClaimByte + 128);
}

// Packs a mailbox command: the snapshot generation it belongs to above, value + 1 below.
std::uint64_t makeMailboxCommand (int generation, int valuePlusOne) noexcept
{
    // Example: generation 3 with value + 1 of 2 gives 0x0000000300000002; the 32-bit cast keeps a
    // negative generation from sign-extending into the low half.
    return ((std::uint64_t) (std::uint32_t) generation << 32) | (std::uint32_t) valuePlusOne;
}
} // namespace

QVRemoteClient::QVRemoteClient (QVProcessor& owner)
    : QVRemoteClient (owner, zantor::remote::getHub(), [] { return juce::Time::getMillisecondCounterHiRes(); })
{
}

QVRemoteClient::QVRemoteClient (QVProcessor& owner, std::shared_ptr<zantor::remote::Hub> sharedHub, Clock clock)
    : processor (owner),
      hub (std::move (sharedHub)),
      now (std::move (clock))
{
    // initialise picks a random id first, so registerClient sees a preference through
    // preferredInstanceId; the hub's answer replaces it.
    initialise();
    instanceId.store (hub->registerClient (*this));
}

void QVRemoteClient::initialise()
{
    juce::Random random (juce::Time::getHighResolutionTicks());
    // nextInt (MaxInstanceId - 1) gives 0..MaxInstanceId - 2, so the id lands in 1..MaxInstanceId
    // - 1 and is never 0.
    instanceId.store (random.nextInt (zantor::remote::MaxInstanceId - 1) + 1);

    for (auto& value : lastSentValues)
        value.store (-1, std::memory_order_relaxed);
    lastSentTransport.fill (-1);

    const auto& parameters = processor.getParameters();
    // Finds the sequencer run and reset-on-start parameters by ID so that their values pass
    // drainRemoteValues across a changed apply generation.
    for (int i = 0; i < parameters.size(); ++i)
    {
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]))
        {
            if (withId->paramID == "seqRun")
                seqRunIndex = i;
            else if (withId->paramID == "seqResetOnStart")
                seqResetOnStartIndex = i;
        }
    }
}

QVRemoteClient::~QVRemoteClient()
{
    // After this no hub thread calls in; work already posted finds the token gone.
    hub->unregisterClient (*this);
    aliveToken.reset();
}

juce::String QVRemoteClient::displayName()
{
    const juce::ScopedLock sl (clientLock);
    return trackName;
}

void QVRemoteClient::setTrackName (juce::String name)
{
    // The old text is released outside the lock.
    {
        const juce::ScopedLock sl (clientLock);
        std::swap (trackName, name);
    }
}

void QVRemoteClient::noteEditorFocus (bool active, bool rootForeground, bool cameToFront)
{
    hub->noteEditorFocus (*this, active, rootForeground, cameToFront);
}

juce::String QVRemoteClient::getPersistentIdentity() const
{
    return hub->getClientIdentity (const_cast<QVRemoteClient&> (*this));
}

void QVRemoteClient::restoreInstanceId (int id)
{
    // The identity is read while still registered and handed back after re-registering.
    const auto identity = getPersistentIdentity();
    hub->unregisterClient (*this);
    instanceId.store (id);
    // The hub may grant an id other than the saved one; its answer is what is stored.
    instanceId.store (hub->registerClient (*this));
    hub->setClientIdentity (*this, identity);
}

void QVRemoteClient::restoreIdentity (const juce::String& identity)
{
    hub->setClientIdentity (*this, identity);
}

std::uint64_t QVRemoteClient::getRemoteValueStamp (int index) const noexcept
{
    // Indices outside 0..255 give 0, the same as a parameter the remote never set.
    if (! juce::isPositiveAndBelow (index, maxRemoteParameters))
        return 0;
    return remoteValueStamps[(size_t) index].load (std::memory_order_relaxed);
}

void QVRemoteClient::callOnMessageThread (std::function<void (QVProcessor&)> fn)
{
    // Only a weak pointer to the token is captured, so the lambda does not keep it alive and its
    // check fails once the destructor has reset the token.
    juce::MessageManager::callAsync ([alive = std::weak_ptr<int> (aliveToken), owner = &processor, fn = std::move (fn)]
                                     {
                                         if (alive.lock() != nullptr)
                                             fn (*owner);
                                     });
}

bool QVRemoteClient::isSelectedWithToken (int token) const noexcept
{
    return hub->getSelectedInstanceId() == instanceId.load() && hub->getToken() == token;
}

//==============================================================================
void QVRemoteClient::handleRemoteValue (int index, int value)
{
    // Snapshot and name-claim items are assembled at once on the calling thread; other values wait
    // for the audio thread.
    if (isSnapshotItem (index))
        feedSnapshotBlock (hubPath, index, value);
    else if (isNameClaimItem (index))
        feedNameClaimBlock (hubPath, index, value);
    else
        queue.push ({ index, value, hub->getToken(), applyGeneration.load() });
}

void QVRemoteClient::drainRemoteValues() noexcept
{
    queue.drain ([this] (const zantor::remote::RemoteValueEntry& entry)
    {
        // Drops entries queued under an earlier token or while another instance was selected.
        if (! isSelectedWithToken (entry.token))
            return;

        // A snapshot applied since the entry was queued replaced the sound it edited;
        // the transport still follows.
        const bool transport = entry.index == seqRunIndex || entry.index == seqResetOnStartIndex
                            || entry.index == RemoteMessageIndex::RestartSequencer
                            || entry.index == RemoteMessageIndex::SetRun
                            || entry.index == RemoteMessageIndex::StartStop;
        if (entry.applyGeneration != applyGeneration.load() && ! transport)
            return;

        applyRemoteValue (entry.index, entry.value);
    });
}

void QVRemoteClient::applyRemoteValue (int index, int value) noexcept
{
    const int token = hub->getToken();
    // A new token restarts the command serials, so the first restart or copy under it is accepted
    // whatever its serial.
    if (token != lastTokenSeen)
    {
        lastTokenSeen = token;
        restartSerial = 0;
        pageCopySerial = 0;
    }

    // A new connection generation also restarts the host path's assemblers under the current
    // token.
    const int generation = connectionGeneration.load();
    if (generation != lastConnectionSeen)
    {
        lastConnectionSeen = generation;
        restartSerial = 0;
        pageCopySerial = 0;

        auto& host = paths[hostPath];
        host.snapshots.reset (token);
        host.nameClaims.reset (token);
        host.snapshotGenerationSeen = generation;
        host.nameClaimGenerationSeen = generation;
    }

    if (isNameClaimItem (index))
    {
        feedNameClaimBlock (hostPath, index, value);
        return;
    }

    if (isSnapshotItem (index))
    {
        feedSnapshotBlock (hostPath, index, value);
        return;
    }

    if (index >= 0 && index < maxRemoteParameters)
    {
        const auto& parameters = processor.getParameters();
        auto* parameter = index < parameters.size() ? parameters[index] : nullptr;
        if (parameter == nullptr)
            return;

        const float normalised = zantor::remote::remoteValueToNormalised (*parameter, value);
        if (! zantor::remote::isSteppedForRemote (*parameter))
        {
            auto& stamp = remoteValueStamps[(size_t) index];
            const auto old = stamp.load (std::memory_order_relaxed);
            // Keeps the change count in bits 16 and up, adds one to it and puts the new value in
            // the low 16 bits; e.g. old 0x20005 with value 7 becomes 0x30007.
            stamp.store (((old & ~std::uint64_t { 0xffff }) + 65536)
                             | (std::uint64_t) zantor::remote::normalisedToRemoteValue (normalised),
                         std::memory_order_relaxed);
        }

        parameter->setValueNotifyingHost (normalised);
        // Records the value read back from the parameter as last sent, and sets its echo hold to
        // end echoHold milliseconds from now.
        lastSentValues[(size_t) index].store (zantor::remote::parameterToRemoteValue (*parameter), std::memory_order_relaxed);
        echoHoldUntil[(size_t) index].store (now() + echoHold, std::memory_order_relaxed);
        return;
    }

    if (index == RemoteMessageIndex::RestartSequencer || index == RemoteMessageIndex::CopyPageAToB)
    {
        // Serials run 1..MaxInstanceId; zero or out-of-range values are ignored.
        if (value < 1 || value > zantor::remote::MaxInstanceId)
            return;

        auto& stored = index == RemoteMessageIndex::RestartSequencer ? restartSerial : pageCopySerial;
        // A serial that is not ahead of the last accepted one is ignored; a stored 0 accepts any
        // serial.
        if (stored != 0 && ! zantor::remote::isSerialAhead (stored, value))
            return;
        stored = value;
    }

    // Off packs as 1 and on as 2, so a command never packs to 0, the mailboxes' starting value.
    const int on = value != 0 ? 2 : 1;
    switch (index)
    {
        case RemoteMessageIndex::RestartSequencer: processor.resetRequested = true; break;
        case RemoteMessageIndex::SetPage:          pageMailbox.store (makeMailboxCommand (applyGeneration.load(), on)); break;
        case RemoteMessageIndex::SetChainMode:     chainMailbox.store (makeMailboxCommand (applyGeneration.load(), on)); break;
        case RemoteMessageIndex::SetRun:           processor.setSequencerRunning (value != 0, true); break;
        case RemoteMessageIndex::StartStop:
            if (value != 0)
                processor.requestSequencerStart();
            else
                processor.cancelPendingStart();
            break;
        // A copy always packs 2, whatever the value.
        case RemoteMessageIndex::CopyPageAToB:     pageCopyMailbox.store (makeMailboxCommand (applyGeneration.load(), 2)); break;
        default: break;
    }
}

bool QVRemoteClient::handleHostControlChange (int controller, int value, int channel) noexcept
{
    // Controllers outside 16..19 are left for the caller.
    if (controller < 16 || controller > 19)
        return false;

    zantor::remote::RemoteMessage message;
    // Returns true while a message is still incomplete, since the controller was consumed.
    if (! hostCcAssembler.feed (channel, controller, value, message))
        return true;

    // Selection, sync, announcement and name requests act on the hub directly, whichever instance
    // is selected.
    switch (message.index)
    {
        case RemoteMessageIndex::SelectInstance:  hub->requestSelection (message.value); return true;
        case RemoteMessageIndex::RequestFullSync: hub->setTokenAndRequestFullSync (message.value); return true;
        case RemoteMessageIndex::RequestAnnounce: hub->requestAnnouncement(); return true;
        case RemoteMessageIndex::RequestName:     hub->requestNameUpdate (message.value); return true;
        default: break;
    }

    // Any other message builds a transaction, which is acted on only once it is complete.
    if (! hostTransaction.feed (message.index, message.value, channel))
        return true;

    const int id = instanceId.load();
    // Applied only if it names this instance, this hub and the current token, and this instance is
    // selected.
    if (hub->getSelectedInstanceId() != id || hostTransaction.getInstanceId() != id
        || hostTransaction.getHubId() != hub->getHubId() || hostTransaction.getToken() != hub->getToken())
        return true;

    for (int i = 0; i < hostTransaction.getPayloadCount(); ++i)
        applyRemoteValue (hostTransaction.getPayload (i).index, hostTransaction.getPayload (i).value);
    return true;
}

void QVRemoteClient::setSelected (bool selected)
{
    // Every selection change bumps the generation, which applyRemoteValue treats as a new
    // connection.
    connectionGeneration.fetch_add (1);
    if (! selected)
        return;

    // On selection every parameter and transport value counts as unsent, and a full sync is
    // deferred by selectionQuietPeriod, 2000 ms.
    for (auto& value : lastSentValues)
        value.store (-1, std::memory_order_relaxed);
    lastSentTransport.fill (-1);
    deferredFullSyncTime.store (now() + selectionQuietPeriod);
}
