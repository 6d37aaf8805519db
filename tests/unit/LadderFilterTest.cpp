/*
 * Tests the ladder filter's pass and stop bands, its resonance peak, its self-oscillation from
 * silence and its recovery after a non-finite sample, all driven one sample at a time at 48 kHz.
 * makeFilter builds a fresh filter for each case, and gainAt and rmsOfSilenceResponse measure what
 * it puts out. A filter carries state from one sample to the next, so no measurement reuses a
 * filter that an earlier one has disturbed.
 */
#include "processor/LadderFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

constexpr float sampleRate = 48000.0f;

// Returns the filter by value, so each caller owns its own state. highPass is a plain field, set
// directly rather than through a setter.
zantor::LadderFilter makeFilter (bool highPass, float cutoff, float resonance)
{
    zantor::LadderFilter filter;
    filter.reset (sampleRate);
    filter.setCutoff (cutoff);
    filter.setResonance (resonance);
    filter.highPass = highPass;
    return filter;
}

// The steady-state peak gain for a sine of the given frequency.
float gainAt (zantor::LadderFilter& filter, float frequency)
{
    auto peak = 0.0f;

    // 24000 samples is half a second. Only the second half is measured, which leaves out the
    // transient from a filter that starts at rest. At 100 Hz that half still spans 25 full cycles,
    // so the true peak is sampled.
    for (int i = 0; i < 24000; ++i)
    {
        const auto y = filter.processSample (0.1f * std::sin (juce::MathConstants<float>::twoPi * frequency * (float) i / sampleRate));

        if (i > 12000)
            peak = std::max (peak, std::abs (y));
    }

    // Dividing by the 0.1 input amplitude turns the peak into a gain, where 1.0 means unity.
    return peak / 0.1f;
}

// A filter at rest fed zeros gives exactly 0, so any RMS above that is output the filter makes by
// itself. The sum is kept in double so that 96000 squared terms do not lose precision.
float rmsOfSilenceResponse (zantor::LadderFilter& filter, int numSamples)
{
    auto sum = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto y = filter.processSample (0.0f);
        sum += (double) y * y;
    }

    return (float) std::sqrt (sum / numSamples);
}

} // namespace

TEST (LadderFilter, PassesAndStopsOnTheRightSideOfTheCutoff)
{
    struct Case { bool highPass; float frequency, minGain, maxGain; };

    for (auto c : { Case { false, 100.0f, 0.95f, 1.05f },
                    Case { false, 8000.0f, 0.0f, 0.01f },    // three octaves above a four-pole cutoff
                    Case { true, 8000.0f, 0.9f, 1.1f },
                    Case { true, 100.0f, 0.0f, 0.05f } })
    {
        auto filter = makeFilter (c.highPass, 1000.0f, 0.0f);
        const auto gain = gainAt (filter, c.frequency);
        EXPECT_GE (gain, c.minGain) << c.highPass << " " << c.frequency;
        EXPECT_LE (gain, c.maxGain) << c.highPass << " " << c.frequency;
    }
}

TEST (LadderFilter, ResonanceRaisesTheCutoffPeak)
{
    auto flat = makeFilter (false, 1000.0f, 0.0f);
    auto resonant = makeFilter (false, 1000.0f, 0.8f);
    // Both filters have the same cutoff and are probed exactly at it, so the factor of two comes
    // from resonance 0.8 alone.
    EXPECT_GT (gainAt (resonant, 1000.0f), 2.0f * gainAt (flat, 1000.0f));
}

TEST (LadderFilter, SelfOscillatesFromSilenceOnlyInTheTopOfTheLowPassRange)
{
    // Starts from reset with only zero input, so an RMS above 0.05 over two seconds has to be
    // generated inside the filter.
    auto oscillating = makeFilter (false, 1000.0f, 1.0f);
    EXPECT_GT (rmsOfSilenceResponse (oscillating, 96000), 0.05f);

    // Below the top tenth there is no noise floor, and the high-pass never has one.
    struct Case { bool highPass; float resonance; };

    for (auto c : { Case { false, 0.9f }, Case { true, 1.0f } })
    {
        auto silent = makeFilter (c.highPass, 1000.0f, c.resonance);

        // The check is exact equality for every one of the 96000 samples, not just a small level.
        for (int i = 0; i < 96000; ++i)
            ASSERT_EQ (silent.processSample (0.0f), 0.0f) << c.highPass << " " << c.resonance;
    }

    // A reset brings the oscillating ladder back to silence.
    oscillating.reset (sampleRate);
    // Resonance 0.5 keeps the filter out of the self-oscillating range, so the exact-zero RMS
    // shows that reset alone cleared the ringing state.
    oscillating.setResonance (0.5f);
    EXPECT_EQ (rmsOfSilenceResponse (oscillating, 100), 0.0f);
}

TEST (LadderFilter, RecoversAfterANonFiniteInput)
{
    for (auto highPass : { false, true })
    {
        for (auto bad : { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() })
        {
            // Each mode and bad value gets its own filter, run to steady state on a 1 kHz sine so
            // its state is non-zero before the bad sample. The output must be exactly 0, and the
            // next 4800 samples (0.1 s) must all be finite with a peak above 0.05, half the input
            // amplitude, so the filter is passing signal again rather than stuck at zero.
            auto filter = makeFilter (highPass, 2000.0f, 0.7f);
            gainAt (filter, 1000.0f);

            EXPECT_EQ (filter.processSample (bad), 0.0f) << highPass;

            auto peak = 0.0f;

            for (int i = 0; i < 4800; ++i)
            {
                const auto y = filter.processSample (0.1f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / sampleRate));
                ASSERT_TRUE (std::isfinite (y)) << highPass << " " << i;
                peak = std::max (peak, std::abs (y));
            }

            EXPECT_GT (peak, 0.05f) << highPass;
        }
    }
}
