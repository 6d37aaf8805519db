/*
 * Rebuilds a preset-name claim from indexed payload items. A begin item opens a block through
 * gate; length, fingerprint halves, check halves and name bytes may then arrive in any order. An
 * end item whose value equals gate's serial completes the block. Completion needs every field and
 * every byte up to length, and an FNV-1a check over length, fingerprint and bytes that equals the
 * received check. A token change, or a begin that gate accepts, clears the partial block; a
 * rejected item aborts it.
 */
#include "remote/NameClaimAssembler.h"

#include "remote/RemoteChecks.h"
#include "remote/RemoteMessage.h"
#include "remote/RemoteMessageIndex.h"

namespace zantor::remote
{

namespace
{
using I = RemoteMessageIndex;
} // namespace

NameClaimAssembler::NameClaimAssembler() noexcept
{
    reset (0);
}

void NameClaimAssembler::reset (int token) noexcept
{
    gate.reset (token);
    clearBlock();
}

void NameClaimAssembler::clearBlock() noexcept
{
    result = {};
    bytesReceived = 0;
    // -1 marks a field not yet received; complete needs each of them to be 0 or more and length to
    // be above 0.
    length = fingerprintLow = fingerprintHigh = checkLow = checkHigh = -1;
    bytePresent.fill (false);
}

bool NameClaimAssembler::feed (int index, int value, int token, double nowMs) noexcept
{
    if (gate.changeToken (token))
        clearBlock();

    if (index == I::NameClaimBegin)
    {
        // A begin never completes a claim; the block is cleared only when gate accepts the begin.
        if (gate.begin (value, nowMs))
            clearBlock();

        return false;
    }

    if (! gate.accepts (nowMs))
        return false;

    if (index == I::NameClaimEnd)
        return value == gate.getSerial() && complete();

    // A rejected item makes gate abort the whole block.
    if (! accept (index, value))
        gate.abort();

    return false;
}

bool NameClaimAssembler::accept (int index, int value) noexcept
{
    switch (index)
    {
        // Each field is checked against its upper bound by stickBlockField; a false result aborts
        // the block.
        case I::NameClaimLength:          return stickBlockField (length, value, PresetNameClaim::maxBytes);
        case I::NameClaimFingerprintLow:  return stickBlockField (fingerprintLow, value, MaxInstanceId);
        case I::NameClaimFingerprintHigh: return stickBlockField (fingerprintHigh, value, MaxInstanceId);
        case I::NameClaimCheckLow:        return stickBlockField (checkLow, value, MaxInstanceId);
        case I::NameClaimCheckHigh:       return stickBlockField (checkHigh, value, MaxInstanceId);
        default:                          break;
    }

    // Byte items are stored by their offset from NameClaimByte, with values up to 255.
    if (index >= I::NameClaimByte && index < I::NameClaimByte + PresetNameClaim::maxBytes)
        return storeBlockItem (result.bytes, bytePresent, bytesReceived, index - I::NameClaimByte, value, 255);

    // Indices outside this block's fields are ignored.
    return true;
}

bool NameClaimAssembler::complete() noexcept
{
    const auto ready = length > 0 && fingerprintLow >= 0 && fingerprintHigh >= 0 && checkLow >= 0
                    && checkHigh >= 0 && bytesReceived == length && allPresent (bytePresent, length);
    if (! ready)
        return false;

    const auto fingerprint = joinCheck (fingerprintHigh, fingerprintLow);

    Fnv1a fnv;
    fnv.add ((std::uint32_t) length);
    // The fingerprint is hashed as its low 14 bits, then the remaining high bits.
    fnv.add ((std::uint32_t) (fingerprint & 0x3FFF));
    fnv.add ((std::uint32_t) (fingerprint >> 14));
    for (int i = 0; i < length; ++i)
        fnv.add (result.bytes[(std::size_t) i]);

    const auto passed = fnv.getCheck28() == joinCheck (checkHigh, checkLow);
    gate.finish (passed);

    // Length and fingerprint are published only when the check passes; the bytes are already in
    // result.
    if (passed)
    {
        result.length = length;
        result.fingerprint = fingerprint;
    }

    return passed;
}

} // namespace zantor::remote
