/*
 * Rebuilds a RemoteSnapshot from items that may arrive in any order between a begin and an end
 * carrying the same serial. The gate decides whether items are accepted and tracks the serial and
 * token. Header fields and indexed items are stored through stickBlockField and storeBlockItem,
 * and any item they reject aborts the block. At the end, complete checks that every announced
 * value and name byte arrived and hashes header and data with FNV-1a. Only if the 28-bit result
 * matches the two check halves are the header fields published.
 */
#include "remote/SnapshotAssembler.h"

#include "remote/RemoteChecks.h"
#include "remote/RemoteMessage.h"
#include "remote/RemoteMessageIndex.h"

namespace zantor::remote
{

namespace
{
using I = RemoteMessageIndex;
} // namespace

SnapshotAssembler::SnapshotAssembler() noexcept
{
    reset (0);
}

void SnapshotAssembler::reset (int token) noexcept
{
    gate.reset (token);
    clearBlock();
}

void SnapshotAssembler::clearBlock() noexcept
{
    result = {};
    valuesReceived = 0;
    nameBytesReceived = 0;
    count = flags = nameLength = checkLow = checkHigh = -1;
    valuePresent.fill (false);
    namePresent.fill (false);
}

bool SnapshotAssembler::feed (int index, int value, int token, double nowMs) noexcept
{
    // A new hub token invalidates any half-built block left over from the previous one.
    if (gate.changeToken (token))
        clearBlock();

    if (index == I::SnapshotBegin)
    {
        // Collected data is discarded only when the gate treats this begin as starting a fresh
        // block.
        if (gate.begin (value, nowMs))
            clearBlock();

        return false;
    }

    if (! gate.accepts (nowMs))
        return false;

    if (index == I::SnapshotEnd)
        return value == gate.getSerial() && complete();

    if (! accept (index, value))
        gate.abort();

    return false;
}

bool SnapshotAssembler::accept (int index, int value) noexcept
{
    switch (index)
    {
        case I::SnapshotCount:      return stickBlockField (count, value, RemoteSnapshot::maxValues);
        case I::SnapshotFlags:      return stickBlockField (flags, value, 3);
        case I::SnapshotNameLength: return stickBlockField (nameLength, value, RemoteSnapshot::maxNameBytes);
        case I::SnapshotCheckLow:   return stickBlockField (checkLow, value, MaxInstanceId);
        case I::SnapshotCheckHigh:  return stickBlockField (checkHigh, value, MaxInstanceId);
        default:                    break;
    }

    if (index >= I::SnapshotValue && index < I::SnapshotValue + RemoteSnapshot::maxValues)
        return storeBlockItem (result.values, valuePresent, valuesReceived, index - I::SnapshotValue, value, MaxInstanceId);

    if (index >= I::SnapshotNameByte && index < I::SnapshotNameByte + RemoteSnapshot::maxNameBytes)
        return storeBlockItem (result.name, namePresent, nameBytesReceived, index - I::SnapshotNameByte, value, 255);

    // Indices outside the snapshot's ranges are ignored rather than treated as errors.
    return true;
}

bool SnapshotAssembler::complete() noexcept
{
    // A zero count or zero name length never completes. Matching the received totals and checking
    // the presence flags together rule out gaps and missing parts.
    const auto ready = count > 0 && flags >= 0 && nameLength > 0 && checkLow >= 0 && checkHigh >= 0
                    && valuesReceived == count && nameBytesReceived == nameLength
                    && allPresent (valuePresent, count) && allPresent (namePresent, nameLength);
    if (! ready)
        return false;

    Fnv1a fnv;
    fnv.add ((std::uint32_t) count);
    fnv.add ((std::uint32_t) flags);
    fnv.add ((std::uint32_t) nameLength);
    for (int i = 0; i < count; ++i)
        fnv.add ((std::uint32_t) result.values[(std::size_t) i]);
    for (int i = 0; i < nameLength; ++i)
        fnv.add (result.name[(std::size_t) i]);

    const auto passed = fnv.getCheck28() == joinCheck (checkHigh, checkLow);
    gate.finish (passed);

    // Only the header fields wait for success; values and name bytes went into result as they
    // arrived.
    if (passed)
    {
        result.count = count;
        result.flags = flags;
        result.nameLength = nameLength;
    }

    return passed;
}

} // namespace zantor::remote
