/*
 * Rebuilds a remote message from control changes 16..19 by keeping the parts received so far. It
 * clears them when a message completes, breaks or changes channel. feed is the only entry point,
 * and clearParts resets the parts but not the channel.
 */
#include "remote/CcAssembler.h"

#include "remote/RemoteFraming.h"

namespace zantor::remote
{

bool CcAssembler::feed (int newChannel, int controller, int value, RemoteMessage& out) noexcept
{
    // Relies on the four controller numbers being consecutive, in order from indexHighController
    // to valueLowController.
    if (controller < indexHighController || controller > valueLowController)
        return false;

    const auto data = value & 0x7F;

    // Channel 0 keeps whatever channel is held. A different non-zero channel arriving while one is
    // held drops the parts gathered so far.
    if (newChannel != 0)
    {
        if (channel != 0 && channel != newChannel)
            clearParts();

        channel = newChannel;
    }

    switch (controller)
    {
        // A 16 always starts afresh and discards any 17 or 18 already received.
        case indexHighController:
            indexLow = -1;
            valueHigh = -1;
            indexHigh = data;
            return false;

        case indexLowController:
            // A repeated 17 drops the message: only the new low index is kept.
            if (indexLow >= 0)
            {
                indexHigh = -1;
                valueHigh = -1;
            }
            indexLow = data;
            return false;

        case valueHighController:
            if (valueHigh >= 0)
            {
                indexHigh = -1;
                indexLow = -1;
            }
            valueHigh = data;
            return false;

        default:
            break;
    }

    // Reached only for controller 19, whose data is the low value. For example, 16=1, 17=2, 18=3,
    // 19=4 gives index 130 and value 388.
    const auto complete = indexHigh >= 0 && indexLow >= 0 && valueHigh >= 0;
    if (complete)
        out = { (indexHigh << 7) | indexLow, (valueHigh << 7) | data };

    // The parts and channel are cleared whether or not the message was complete.
    clearParts();
    channel = 0;
    return complete;
}

void CcAssembler::clearParts() noexcept
{
    indexHigh = -1;
    indexLow = -1;
    valueHigh = -1;
}

} // namespace zantor::remote
