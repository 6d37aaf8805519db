#include "processor/Decimator.h"
#include "processor/Oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace
{

// The additive triangle summed term by term, in double precision.
double directTriangle (double phase, double dt)
{
    const auto highest = std::min ((int) (0.5 / std::max (dt, 1.0e-9)), 31);
    auto sum = 0.0;
    auto sign = 1.0;

    for (int k = 1; k <= highest; k += 2)
    {
        const auto weight = k <= 9 ? 1.0 : 0.72;
        sum += sign * weight * std::sin (juce::MathConstants<double>::twoPi * k * phase) / (k * k);
        sign = -sign;
    }

    return sum * 0.8105694;
}

// The steady-state gain of the decimator for a tone of the given cycles per oversampled step.
double decimatorGain (double cyclesPerStep)
{
    zantor::Decimator decimator;
    auto peak = 0.0;

    for (int n = 0; n < 8 * 4000; ++n)
    {
        decimator.write ((float) std::sin (juce::MathConstants<double>::twoPi * cyclesPerStep * n));

        if (n > 8 * 100)
            peak = std::max (peak, (double) std::abs (decimator.decimate()));
    }

    return peak;
}

} // namespace

TEST (Oscillators, TriangleStaysWithinOneMillionthOfTheDirectSum)
{
    // Increments for 31, 29, ... 1 harmonics and none, between and on the count boundaries.
    std::vector<float> increments { 1.0e-6f, 1.0e-4f, 0.5f / 31.0f, 0.5f / 30.5f, 0.5f / 29.0f, 0.03f,
                                    0.05f, 0.0625f, 0.1f, 0.17f, 0.25f, 0.34f, 0.5f, 0.7f };
    auto worst = 0.0;

    for (auto increment : increments)
    {
        for (int i = 0; i <= 20000; ++i)
        {
            const auto phase = (float) i / 20000.0f;
            const auto expected = directTriangle (phase, increment);

            for (auto signedIncrement : { increment, -increment })
                worst = std::max (worst, std::abs (zantor::oscillatorWaveform (1, phase, signedIncrement) - expected));
        }
    }

    EXPECT_LT (worst, 1.0e-6);
}

TEST (Oscillators, TriangleReachesItsPeaksAndLimitsItsHarmonics)
{
    EXPECT_NEAR (zantor::oscillatorWaveform (1, 0.25f, 1.0e-4f), 0.99, 0.01);
    EXPECT_NEAR (zantor::oscillatorWaveform (1, 0.75f, 1.0e-4f), -0.99, 0.01);

    // A single harmonic once the third is above the oversampled Nyquist frequency.
    EXPECT_NEAR (zantor::oscillatorWaveform (1, 0.1f, 0.2f), 0.8105694 * std::sin (0.2 * juce::MathConstants<double>::pi), 1.0e-6);
}

TEST (Oscillators, SineAndSquareWaves)
{
    for (auto phase : { 0.0f, 0.1f, 0.37f, 0.5f, 0.83f })
    {
        const auto sine = std::sin (juce::MathConstants<float>::twoPi * phase);
        EXPECT_FLOAT_EQ (zantor::oscillatorWaveform (2, phase, 0.01f), sine);
        EXPECT_FLOAT_EQ (zantor::oscillatorWaveform (3, phase, -0.01f), sine);
    }

    struct Case { float phase, dt, expected; };

    for (auto c : { Case { 0.25f, 0.01f, 1.0f },   // flat between the edges
                    Case { 0.75f, 0.01f, -1.0f },
                    Case { 0.0f, 0.01f, 0.0f },    // the corrected edges pass through 0
                    Case { 0.5f, 0.01f, 0.0f },
                    Case { 0.0f, 0.0f, 1.0f },     // no correction without an increment
                    Case { 0.995f, 0.01f, -0.75f } })
        EXPECT_NEAR (zantor::polyBlepSquare (c.phase, c.dt), c.expected, 1.0e-6) << c.phase << " " << c.dt;
}

TEST (Oscillators, MetalRestartsFromItsResetPhases)
{
    zantor::MetalOscillator metal;
    std::vector<float> first, second;

    for (int i = 0; i < 500; ++i)
        first.push_back (metal.process (0.003f));

    metal.reset();

    for (int i = 0; i < 500; ++i)
        second.push_back (metal.process (0.003f));

    EXPECT_EQ (first, second);

    // Six squares scaled by a third, so the sum stays within 2.
    for (auto v : first)
        EXPECT_LE (std::abs (v), 2.0f + 1.0e-6f);
}

TEST (Decimator, TapsSumToOneAndStopAboveTheHostNyquist)
{
    const auto& taps = zantor::Decimator::halfTaps;
    const auto sum = 2.0 * std::accumulate (taps.begin(), taps.end() - 1, 0.0) + taps.back();
    EXPECT_NEAR (sum, 1.0, 1.0e-6);

    zantor::Decimator decimator;

    for (int i = 0; i < zantor::Decimator::numTaps; ++i)
        decimator.write (1.0f);

    EXPECT_NEAR (decimator.decimate(), 1.0f, 1.0e-6f);

    decimator.reset();
    EXPECT_EQ (decimator.decimate(), 0.0f);

    // In cycles per oversampled step: the host rate's Nyquist frequency is 1/16.
    EXPECT_NEAR (decimatorGain (1.0 / 160.0), 1.0, 0.02);
    EXPECT_LT (decimatorGain (0.125), 0.03);
    EXPECT_LT (decimatorGain (0.3), 0.03);
}
