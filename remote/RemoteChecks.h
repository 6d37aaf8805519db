#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace zantor::remote
{

/** FNV-1a over 32-bit words or bytes: each is xored in whole, then multiplied. */
class Fnv1a
{
public:
    void add (std::uint32_t word) noexcept { hash = (hash ^ word) * 16777619u; }

    std::uint32_t get() const noexcept { return hash; }

    /** The 28-bit check that the block and status messages carry. */
    int getCheck28() const noexcept { return (int) (hash & 0xFFFFFFFu); }

private:
    std::uint32_t hash = 0x811C9DC5u;
};

/** The two 14-bit halves of a 28-bit check on the wire. */
constexpr int checkLow (int check) noexcept { return check & 0x3FFF; }
constexpr int checkHigh (int check) noexcept { return (check >> 14) & 0x3FFF; }
constexpr int joinCheck (int high, int low) noexcept { return (high << 14) | low; }

/** FNV-1a-32 of a display name's UTF-8 bytes folded to 14 bits; 0 becomes 1, so
    the hash is always 1..16383. */
int computeNameHash (const juce::String& displayName);

constexpr int numIdentityChunks = 11;

/** An identity cut into pieces of three hexadecimal characters from the start (the
    last has two), each read as a number; a missing or unreadable piece is 0. */
std::array<int, numIdentityChunks> computeIdentityChunks (const juce::String& identity);

} // namespace zantor::remote
