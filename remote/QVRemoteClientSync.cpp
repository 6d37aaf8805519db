/*
 * Builds and sends the client's outgoing batches. sync first hands finished blocks and mailbox
 * commands to the message thread. It then decides between a full and a delta batch, possibly sends
 * an early snapshot acknowledgement, and gathers parameters, transport, preset name and
 * acknowledgements into pendingItems through addItem. Last it calls sendBatch, which wraps the
 * items in the batch header. The lastSent caches remember what was sent, so delta batches carry
 * only changes. pendingCount is cleared both before and after building.
 */
#include "remote/QVRemoteClient.h"

#include "processor/QVProcessor.h"
#include "remote/RemoteMessageBuilders.h"
#include "remote/RemoteMessageIndex.h"
#include "remote/RemoteValues.h"

using zantor::remote::RemoteMessage;
using zantor::remote::RemoteMessageIndex;

namespace
{
/** The name cut by whole characters until its UTF-8 form fits. */
juce::String cutToUtf8Bytes (juce::String name, int maxBytes)
{
    // Each pass drops one whole character and measures again, so a trailing multi-byte character
    // goes away entirely and no partial UTF-8 sequence remains.
    while ((int) name.getNumBytesAsUTF8() > maxBytes)
        name = name.dropLastCharacters (1);
    return name;
}
} // namespace

void QVRemoteClient::sync (bool full, int token)
{
    postCompletedSnapshots (hubPath);
    postCompletedSnapshots (hostPath);
    postCompletedNameClaims (hubPath);
    postCompletedNameClaims (hostPath);
    postMailboxes();

    const double time = now();
    if (full)
    {
        // An explicit full sync cancels any deferred one.
        deferredFullSyncTime.store (0.0);
    }
    else if (const auto deferred = deferredFullSyncTime.load(); deferred > 0.0)
    {
        if (time < deferred)
            return;
        deferredFullSyncTime.store (0.0);
        // Once due, the deferred sync turns this call into a full one.
        full = true;
    }

    // An applied snapshot is acknowledged at once, ahead of the full batch it causes.
    const auto applied = BlockRecord::unpack (lastAppliedSnapshot.load());
    // The record must match the token passed in and the current generation, carry a real serial
    // and differ from what was last sent.
    if (applied.token == token && applied.connectionGeneration == connectionGeneration.load()
        && applied.serial > 0 && applied.serial != lastSentSnapshotAck)
    {
        const RemoteMessage ack { RemoteMessageIndex::SnapshotAck, applied.serial };
        // The acknowledgement goes out as a one-item batch of its own, ahead of the larger batch.
        sendBatch (token, &ack, 1);
        lastSentSnapshotAck = applied.serial;
    }

    pendingCount = 0;
    const auto& parameters = processor.getParameters();
    // Only the first maxRemoteParameters parameters get values, but a full batch still reports the
    // real parameter count.
    const int numParameters = juce::jmin (parameters.size(), maxRemoteParameters);

    if (full)
        addItem (RemoteMessageIndex::ParameterCount, parameters.size());

    for (int i = 0; i < numParameters; ++i)
    {
        auto* parameter = parameters[i];
        if (parameter == nullptr)
            continue;

        const int value = zantor::remote::parameterToRemoteValue (*parameter);
        auto& lastSent = lastSentValues[(size_t) i];
        // In a delta, a value is skipped when unchanged or while its echo hold lasts. lastSent is
        // not updated then, so a value that still differs goes out once the hold ends.
        if (! full && (value == lastSent.load (std::memory_order_relaxed)
                       || time < echoHoldUntil[(size_t) i].load (std::memory_order_relaxed)))
            continue;

        lastSent.store (value, std::memory_order_relaxed);
        addItem (RemoteMessageIndex::ParameterValue + i, value);
    }

    addTransportState (full);
    addPresetName (full);

    // The keep-alive forces the acknowledgements and a batch, even an empty one, when no batch has
    // gone out for keepAliveInterval.
    const bool keepAliveDue = time - lastBatchTime >= keepAliveInterval;

    const int snapshotAck = currentAck (lastAppliedSnapshot);
    // The acknowledgement is resent in full batches, when it changes and on keep-alive; it is 0
    // when the record is stale.
    if (full || snapshotAck != lastSentSnapshotAck || keepAliveDue)
    {
        addItem (RemoteMessageIndex::SnapshotAck, snapshotAck);
        lastSentSnapshotAck = snapshotAck;
    }

    const int nameClaimAck = currentAck (lastAcceptedNameClaim);
    if (full || nameClaimAck != lastSentNameClaimAck || keepAliveDue)
    {
        addItem (RemoteMessageIndex::NameClaimAck, nameClaimAck);
        lastSentNameClaimAck = nameClaimAck;
    }

    // Full and keep-alive batches are sent even with no items, so the header with token and
    // identity is refreshed.
    if (full || pendingCount > 0 || keepAliveDue)
        sendBatch (token, pendingItems.data(), pendingCount);
    pendingCount = 0;
}

void QVRemoteClient::postMailboxes()
{
    for (auto* mailbox : { &pageMailbox, &chainMailbox, &pageCopyMailbox })
    {
        // exchange(0) takes the command and empties the mailbox in one step, so each posted
        // command runs once; 0 means empty.
        const auto command = mailbox->exchange (0);
        if (command == 0)
            continue;

        const int generation = (int) (std::int32_t) (std::uint32_t) (command >> 32);
        // The upper 32 bits hold the apply generation and the lower 32 bits hold the value plus
        // one, which keeps value 0 apart from an empty mailbox. 0x0000000200000002 gives
        // generation 2 and value 1.
        const int value = (int) (command & 0xffffffff) - 1;

        callOnMessageThread ([this, mailbox, generation, value] (QVProcessor& owner)
        {
            // A snapshot applied after the command replaced what it was meant for.
            if (applyGeneration.load() != generation)
                return;

            // The mailbox the command came from chooses the action; the page-copy command ignores
            // its value.
            if (mailbox == &pageMailbox)
                owner.setSequencerPage (value);
            else if (mailbox == &chainMailbox)
                owner.setChainMode (value != 0);
            else
                owner.initialisePageB();
        });
    }
}

void QVRemoteClient::addItem (int index, int value) noexcept
{
    // Items beyond maxBatchItems are dropped without notice.
    if (pendingCount < maxBatchItems)
        pendingItems[(size_t) pendingCount++] = { index, value };
}

void QVRemoteClient::addTransportState (bool full)
{
    const int step = processor.getSequencer().currentStep.load();
    // The position of each pair is also its slot in lastSentTransport. The page is reduced to 0 or
    // 1, the tempo is clamped to 14 bits and a negative step is sent as 0.
    const std::array<std::pair<int, int>, 8> transport { {
        { RemoteMessageIndex::Page, processor.currentPage.load() != 0 ? 1 : 0 },
        { RemoteMessageIndex::ChainMode, processor.chainMode.load() ? 1 : 0 },
        { RemoteMessageIndex::RunEnabled, processor.stoppedByUser.load() ? 0 : 1 },
        { RemoteMessageIndex::Running, processor.internalRunning.load() ? 1 : 0 },
        { RemoteMessageIndex::HostPlaying, processor.hostPlaying.load() ? 1 : 0 },
        { RemoteMessageIndex::HostTempo, juce::jlimit (0, 16383, processor.hostTempoTimes10.load()) },
        { RemoteMessageIndex::CurrentStep, juce::jmax (0, step) },
        { RemoteMessageIndex::PageBInitialised, processor.pageBInitialised.load() ? 1 : 0 },
    } };

    for (size_t i = 0; i < transport.size(); ++i)
    {
        const auto [index, value] = transport[i];
        if (full || value != lastSentTransport[i])
        {
            lastSentTransport[i] = value;
            addItem (index, value);
        }
    }
}

void QVRemoteClient::addPresetName (bool full)
{
    const auto name = cutToUtf8Bytes (processor.getCurrentPresetName(), maxPresetNameBytes);
    const int modified = processor.isStateModified() ? 1 : 0;

    // In a delta, nothing is added unless the name or the modified flag changed.
    if (! full && name == lastSentPresetName && modified == lastSentModified)
        return;

    const auto* bytes = name.toRawUTF8();
    const int numBytes = (int) name.getNumBytesAsUTF8();

    addItem (RemoteMessageIndex::PresetNameLength, numBytes);
    addItem (RemoteMessageIndex::PresetModified, modified);
    for (int k = 0; k < numBytes; ++k)
        addItem (RemoteMessageIndex::PresetNameByte + k, (unsigned char) bytes[k]);

    lastSentPresetName = name;
    lastSentModified = modified;
}

void QVRemoteClient::sendBatch (int token, const RemoteMessage* items, int numItems)
{
    lastBatchTime = now();
    const auto batch = zantor::remote::buildClientBatch (instanceId.load(), hub->getHubId(), token,
                                                         getPersistentIdentity(), items, numItems);
    // A failed send asks for a full sync, so the next call resends the whole state.
    if (! hub->send (batch))
        hub->requestFullSync();
}
