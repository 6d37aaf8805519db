/*
 * A state machine that accepts a framed transaction one message at a time: begin, hub id, token
 * and version, then one control or a run of same-kind block items, then an end. Each expected
 * index advances step, and any message out of place drops the frame. A begin restarts the frame
 * from any step. The frame binds to the first non-zero channel seen. Only endsValidly completes a
 * frame, after which the header and payload stay readable for the caller.
 */
#include "remote/RemoteTransaction.h"

#include "remote/RemoteMessageIndex.h"

namespace zantor::remote
{

namespace
{
bool isBlockRole (RemoteMessageRole role) noexcept
{
    return role == RemoteMessageRole::snapshotItem || role == RemoteMessageRole::nameClaimItem;
}
} // namespace

bool RemoteTransaction::feed (int index, int value, int newChannel) noexcept
{
    // Channel 0 stands for an unknown source, so it neither claims nor resets the frame.
    if (newChannel != 0)
    {
        // Frames from two sources would mix, so a message from a second channel abandons the frame
        // in progress. The message is still processed afterwards, so it can open its own frame
        // with a begin.
        if (channel != 0 && channel != newChannel)
        {
            step = idle;
            payloadCount = 0;
        }

        channel = newChannel;
    }

    // A begin is honoured in any step and restarts the frame without going through drop.
    if (index == RemoteMessageIndex::TransactionBegin)
    {
        instanceId = value;
        payloadCount = 0;
        step = afterBegin;
        return false;
    }

    switch (step)
    {
        case afterBegin:
            if (index != RemoteMessageIndex::TransactionHubId)
                break;
            hubId = value;
            step = afterHubId;
            return false;

        case afterHubId:
            if (index != RemoteMessageIndex::TransactionToken)
                break;
            token = value;
            step = afterToken;
            return false;

        case afterToken:
            if (index != RemoteMessageIndex::TransactionVersion)
                break;
            version = value;
            step = afterVersion;
            return false;

        case afterVersion:
        {
            const auto role = getRemoteMessageRole (index);
            // The first payload item fixes the payload's kind, which acceptsNextItem later
            // compares against.
            if (role != RemoteMessageRole::control && ! isBlockRole (role))
                break;
            first = { index, value };
            payload[0] = first;
            payloadCount = 1;
            step = inPayload;
            return false;
        }

        case inPayload:
            if (acceptsNextItem (index))
            {
                payload[(std::size_t) payloadCount++] = { index, value };
                return false;
            }

            // Anything that is neither a same-kind block item nor a valid end, such as a second
            // control, drops the whole frame.
            if (endsValidly (index, value))
            {
                step = idle;
                channel = 0;
                return true;
            }
            break;

        default:
            break;
    }

    drop();
    return false;
}

bool RemoteTransaction::acceptsNextItem (int index) const noexcept
{
    // Once eight items are held, a ninth block item goes to endsValidly and, not being an end,
    // drops the frame.
    if (payloadCount >= maxPayload)
        return false;

    const auto role = getRemoteMessageRole (first.index);
    return isBlockRole (role) && getRemoteMessageRole (index) == role;
}

bool RemoteTransaction::endsValidly (int index, int value) const noexcept
{
    // These two commands need a positive serial in their value, so a value of 0 invalidates the
    // whole transaction.
    const auto carriesSerial = first.index == RemoteMessageIndex::RestartSequencer
                            || first.index == RemoteMessageIndex::CopyPageAToB;

    return index == RemoteMessageIndex::TransactionEnd && value == instanceId
        && instanceId > 0 && hubId > 0 && token > 0 && version == RemoteProtocolVersion
        && (! carriesSerial || first.value > 0);
}

void RemoteTransaction::drop() noexcept
{
    step = idle;
    channel = 0;
    payloadCount = 0;
}

} // namespace zantor::remote
