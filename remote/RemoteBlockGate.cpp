/*
 * Implements the serial rules of RemoteBlockGate and the sticky header-field check.
 */
#include "remote/RemoteBlockGate.h"

#include "remote/RemoteMessage.h"

namespace zantor::remote
{

bool RemoteBlockGate::changeToken (int newToken) noexcept
{
    if (newToken == token)
        return false;

    reset (newToken);
    return true;
}

void RemoteBlockGate::reset (int newToken) noexcept
{
    *this = {};
    token = newToken;
}

bool RemoteBlockGate::begin (int newSerial, double nowMs) noexcept
{
    if (newSerial == 0 || newSerial == lastCompletedSerial)
        return false;

    // A different serial must be ahead of the current one; with current 100, serial 90 is refused.
    if (serial != 0 && newSerial != serial && ! isSerialAhead (serial, newSerial))
        return false;

    // The same serial restarts only once its block is inactive or older than maxBlockAgeMs.
    if (newSerial == serial && accepts (nowMs))
        return false;

    serial = newSerial;
    active = true;
    startMs = nowMs;
    return true;
}

bool RemoteBlockGate::accepts (double nowMs) const noexcept
{
    return active && serial != 0 && nowMs - startMs < maxBlockAgeMs;
}

void RemoteBlockGate::finish (bool passed) noexcept
{
    active = false;
    if (passed)
        lastCompletedSerial = serial;
}

bool stickBlockField (int& field, int value, int maximum) noexcept
{
    if (value < 0 || value > maximum)
        return false;

    // A negative field means unset, so the first valid value sticks.
    if (field < 0)
        field = value;

    return field == value;
}

} // namespace zantor::remote
