#pragma once

#include <juce_core/juce_core.h>

namespace zantor
{

/** The 48-bit linear congruential generator behind the noise, the click, the
    filter's noise floor and the LFO's sample-and-hold. Each user owns one. */
class Random48
{
public:
    /** Seeded from the system's random source, so two instances differ. */
    Random48() noexcept
        : Random48 ((juce::uint64) juce::Random::getSystemRandom().nextInt64())
    {
    }

    explicit Random48 (juce::uint64 seed) noexcept
    {
        setSeed (seed);
    }

    void setSeed (juce::uint64 seed) noexcept
    {
        state = seed & mask;
    }

    /** The next value, uniform in -1..1 (1 itself never comes out). */
    float nextWhite() noexcept
    {
        state = (state * multiplier + increment) & mask;
        const auto u = (float) (juce::uint32) (state >> 16) * (1.0f / 4294967296.0f);
        return std::min (u, 0.9999999f) * 2.0f - 1.0f;
    }

private:
    static constexpr juce::uint64 multiplier = 25214903917ull;
    static constexpr juce::uint64 increment = 11ull;
    static constexpr juce::uint64 mask = (1ull << 48) - 1;

    juce::uint64 state = 0;
};

} // namespace zantor
