#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

namespace zantor
{

/** 2^x from an exact power of two and a polynomial for the fraction: within 2e-7
    of std::exp2 at a fraction of its cost, and inline, for the per-sample pitch,
    cutoff and saturation terms. x is held within the normal float range (a NaN
    gives the bottom of it). */
inline float fastExp2 (float x) noexcept
{
    x = x > -126.0f ? (x < 127.0f ? x : 127.0f) : -126.0f;

    auto whole = (int) x;

    if (x < (float) whole)
        --whole;

    const auto f = x - (float) whole;
    const auto fraction = 0.99999994f + f * (0.693153083f + f * (0.240153626f + f * (0.0558263138f + f * (0.00898934714f + f * 0.0018775739f))));
    const auto bits = (juce::uint32) (whole + 127) << 23;
    float power;
    std::memcpy (&power, &bits, sizeof (power));
    return fraction * power;
}

} // namespace zantor
