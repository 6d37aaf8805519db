#pragma once

#include "remote/RemoteMessage.h"

namespace zantor::remote
{

/** Rebuilds remote messages from the control changes 16..19 of one source. 16 must
    come first and 19 last; 17 and 18 may come in either order. A repeated 17 or 18,
    a 19 with a part missing, or a change of channel loses the message. */
class CcAssembler
{
public:
    /** Feeds one control change (channel 1..16, or 0 for none). True when it completed
        a message into out; controllers other than 16..19 are not ours and give false. */
    bool feed (int channel, int controller, int value, RemoteMessage& out) noexcept;

private:
    void clearParts() noexcept;

    int indexHigh = -1;
    int indexLow = -1;
    int valueHigh = -1;
    int channel = 0;
};

} // namespace zantor::remote
