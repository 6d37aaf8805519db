#pragma once

#include "remote/RemoteBlockGate.h"
#include "remote/RemoteSnapshot.h"

namespace zantor::remote
{

/** Collects the items of snapshot blocks (271..277, 1280..1663), in any order after
    their begin, and checks each completed block. */
class SnapshotAssembler
{
public:
    SnapshotAssembler() noexcept;

    /** Feeds one payload item of a delivered transaction. True when a block is complete
        and its check holds; getResult then holds it. */
    bool feed (int index, int value, int token, double nowMs) noexcept;

    /** Forgets everything, the last completed serial too, and remembers the token. */
    void reset (int token) noexcept;

    const RemoteSnapshot& getResult() const noexcept { return result; }

    /** The serial of the current (or just completed) block. */
    int getSerial() const noexcept { return gate.getSerial(); }

private:
    void clearBlock() noexcept;
    bool accept (int index, int value) noexcept;
    bool complete() noexcept;

    RemoteSnapshot result;
    RemoteBlockGate gate;
    int valuesReceived = 0;
    int nameBytesReceived = 0;
    int count = -1;
    int flags = -1;
    int nameLength = -1;
    int checkLow = -1;
    int checkHigh = -1;
    std::array<bool, RemoteSnapshot::maxValues> valuePresent {};
    std::array<bool, RemoteSnapshot::maxNameBytes> namePresent {};
};

} // namespace zantor::remote
