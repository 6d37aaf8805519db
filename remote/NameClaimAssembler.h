#pragma once

#include "remote/RemoteBlockGate.h"
#include "remote/RemoteSnapshot.h"

namespace zantor::remote
{

/** Collects the items of preset-name claim blocks (279..285, 1664..1791), in any order
    after their begin, and checks each completed block. */
class NameClaimAssembler
{
public:
    NameClaimAssembler() noexcept;

    /** Feeds one payload item of a delivered transaction. True when a claim is complete
        and its check holds; getResult then holds it. */
    bool feed (int index, int value, int token, double nowMs) noexcept;

    /** Forgets everything, the last completed serial too, and remembers the token. */
    void reset (int token) noexcept;

    const PresetNameClaim& getResult() const noexcept { return result; }

    /** The serial of the current (or just completed) block. */
    int getSerial() const noexcept { return gate.getSerial(); }

private:
    void clearBlock() noexcept;
    bool accept (int index, int value) noexcept;
    bool complete() noexcept;

    PresetNameClaim result;
    RemoteBlockGate gate;
    int bytesReceived = 0;
    int length = -1;
    int fingerprintLow = -1;
    int fingerprintHigh = -1;
    int checkLow = -1;
    int checkHigh = -1;
    std::array<bool, PresetNameClaim::maxBytes> bytePresent {};
};

} // namespace zantor::remote
