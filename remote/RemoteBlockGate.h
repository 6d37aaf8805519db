#pragma once

#include <array>
#include <cstddef>

namespace zantor::remote
{

/** The serial rules shared by the snapshot and name-claim blocks: which begins start a
    block, and whether its other items still count. */
class RemoteBlockGate
{
public:
    static constexpr double maxBlockAgeMs = 10000.0;

    /** True when the token differs from the stored one, which it then becomes: the
        caller forgets everything, and so does the gate (its last completed serial too). */
    bool changeToken (int newToken) noexcept;

    /** Forgets everything and remembers the token. */
    void reset (int newToken) noexcept;

    /** True when a begin with this serial starts a new block (the caller then clears its
        items); false when it is stale, a repeat, or already completed. */
    bool begin (int serial, double nowMs) noexcept;

    /** True while a block is active, has a serial and is younger than 10 s. */
    bool accepts (double nowMs) const noexcept;

    void abort() noexcept { active = false; }

    /** Ends the block; when it passed its check, its serial counts as completed. */
    void finish (bool passed) noexcept;

    int getSerial() const noexcept { return serial; }

private:
    int token = 0;
    int serial = 0;
    int lastCompletedSerial = 0;
    bool active = false;
    double startMs = 0.0;
};

/** A header field of a block: the first value in 0..maximum sticks. False when the
    value is out of range or contradicts the stored one, which aborts the block. */
bool stickBlockField (int& field, int value, int maximum) noexcept;

/** A positional item of a block (a value or a byte). A new position is counted; the
    same value again is harmless. False for an out-of-range value or a contradicting
    repeat, which aborts the block. */
template <typename Value, std::size_t size>
bool storeBlockItem (std::array<Value, size>& values, std::array<bool, size>& present, int& received,
                     int position, int value, int maximum) noexcept
{
    if (value < 0 || value > maximum)
        return false;

    if (present[(std::size_t) position])
        return values[(std::size_t) position] == (Value) value;

    present[(std::size_t) position] = true;
    values[(std::size_t) position] = (Value) value;
    ++received;
    return true;
}

/** True when every one of the first n positions is present. */
template <std::size_t size>
bool allPresent (const std::array<bool, size>& present, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        if (! present[(std::size_t) i])
            return false;

    return true;
}

} // namespace zantor::remote
