#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

namespace zantor
{

/** The polynomial correction of a unit step at phase 0 (and 1), for a phase that
    advances by dt per sample. */
inline float polyBlep (float t, float dt) noexcept
{
    if (dt <= 0.0f)
        return 0.0f;

    if (t < dt)
    {
        const auto x = t / dt;
        return 2.0f * x - x * x - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const auto x = (t - 1.0f) / dt;
        return x * x + 2.0f * x + 1.0f;
    }

    return 0.0f;
}

/** A band-limited square: +1 in the first half of the period, -1 in the second. */
inline float polyBlepSquare (float phase, float dt) noexcept
{
    auto halfwayPhase = phase + 0.5f;

    if (halfwayPhase >= 1.0f)
        halfwayPhase -= 1.0f;

    return (phase < 0.5f ? 1.0f : -1.0f) + polyBlep (phase, dt) - polyBlep (halfwayPhase, dt);
}

/** The additive triangle: odd harmonics up to the lower of 31 and the oversampled
    Nyquist frequency, those above the 9th softened. */
float additiveTriangle (float phase, float dt) noexcept;

/** One oscillator sample. Waves: 0 square, 1 triangle, 2 and 3 sine. The increment
    may be negative (a phase running backwards); only its size matters. */
inline float oscillatorWaveform (int wave, float phase, float increment) noexcept
{
    const auto dt = std::abs (increment);

    switch (wave)
    {
        case 0:  return polyBlepSquare (phase, juce::jlimit (0.0f, 0.5f, dt));
        case 1:  return additiveTriangle (phase, dt);
        default: return std::sin (juce::MathConstants<float>::twoPi * phase);
    }
}

/** Six detuned squares at fixed inharmonic ratios, for metallic sounds. */
class MetalOscillator
{
public:
    void reset() noexcept  { phases.fill (0.0f); }

    /** Advances all six squares; dt is the increment of the lowest one. */
    float process (float dt) noexcept;

private:
    std::array<float, 6> phases {};
};

} // namespace zantor
