#include "processor/Decimator.h"
#include "processor/Oscillators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <numeric>
#include <vector>

namespace
{

// The additive triangle summed term by term in double precision (the harmonic count as
// the oscillator finds it, in float).
double directTriangle (float phase, float dt)
{
    const auto highest = std::min ((int) (0.5f / std::max (dt, 1.0e-9f)), 31);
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
    std::array<float, zantor::Decimator::factor> block;
    auto peak = 0.0;

    for (int n = 0; n < 4000; ++n)
    {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = (float) std::sin (juce::MathConstants<double>::twoPi * cyclesPerStep * (double) (n * 8 + (int) i));

        const auto out = decimator.process (block);

        if (n > 100)
            peak = std::max (peak, (double) std::abs (out));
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
    // 16 harmonics, those above the 9th at 0.72, reach 0.979 instead of 1.
    EXPECT_NEAR (zantor::oscillatorWaveform (1, 0.25f, 1.0e-4f), 0.9796, 0.001);
    EXPECT_NEAR (zantor::oscillatorWaveform (1, 0.75f, 1.0e-4f), -0.9796, 0.001);

    // A single harmonic once the third is above the oversampled Nyquist frequency.
    EXPECT_NEAR (zantor::oscillatorWaveform (1, 0.1f, 0.2f), 0.8105694 * std::sin (0.2 * juce::MathConstants<double>::pi), 1.0e-6);
}

TEST (Oscillators, SineAndSquareWaves)
{
    auto worstSine = 0.0;

    for (int i = 0; i <= 20000; ++i)
    {
        const auto phase = (float) i / 20000.0f;
        const auto sine = std::sin (juce::MathConstants<double>::twoPi * phase);

        for (auto wave : { 2, 3 })
            worstSine = std::max (worstSine, std::abs (zantor::oscillatorWaveform (wave, phase, 0.01f) - sine));
    }

    EXPECT_LT (worstSine, 1.0e-6);

    struct Case { float phase, dt, expected; };

    for (auto c : { Case { 0.25f, 0.01f, 1.0f },   // flat between the edges
                    Case { 0.75f, 0.01f, -1.0f },
                    Case { 0.0f, 0.01f, 0.0f },    // the corrected edges pass through 0
                    Case { 0.5f, 0.01f, 0.0f },
                    Case { 0.0f, 0.0f, 1.0f },     // no correction without an increment
                    Case { 0.995f, 0.01f, -0.75f } })
        EXPECT_NEAR (zantor::polyBlepSquare (c.phase, c.dt), c.expected, 1.0e-6) << c.phase << " " << c.dt;
}

// The six squares summed step by step as written: the reference for the block renderer.
std::vector<float> directMetal (float dt, int numSteps)
{
    const std::array<float, 6> ratios { 1.0f, 1.3024f, 1.4015f, 1.5381f, 1.6704f, 1.9218f };
    std::array<float, 6> phases {};
    std::vector<float> out;

    for (int step = 0; step < numSteps; ++step)
    {
        auto sum = 0.0f;

        for (size_t i = 0; i < phases.size(); ++i)
        {
            phases[i] += dt * ratios[i];

            if (phases[i] >= 1.0f)
                phases[i] -= 1.0f;

            sum += zantor::polyBlepSquare (phases[i], juce::jlimit (0.0f, 0.5f, dt * ratios[i]));
        }

        out.push_back (sum * 0.33333334f);
    }

    return out;
}

TEST (Oscillators, MetalMatchesSixSquaresAndRestartsFromItsReset)
{
    for (auto dt : { 0.0003f, 0.004f, 0.03f, 0.2f, 0.5f })
    {
        const auto expected = directMetal (dt, 8000);
        zantor::MetalOscillator metal;
        std::vector<float> rendered (expected.size());

        std::array<float, 8> block;

        for (size_t i = 0; i < rendered.size(); i += block.size())
        {
            metal.process (dt, block);
            std::copy (block.begin(), block.end(), rendered.begin() + (std::ptrdiff_t) i);
        }

        auto worst = 0.0f;

        for (size_t i = 0; i < rendered.size(); ++i)
            worst = std::max (worst, std::abs (rendered[i] - expected[i]));

        EXPECT_LT (worst, 1.0e-6f) << dt;

        metal.reset();
        std::array<float, 8> restarted;
        metal.process (dt, restarted);

        for (size_t i = 0; i < restarted.size(); ++i)
            EXPECT_FLOAT_EQ (restarted[i], expected[i]) << dt;
    }
}

TEST (Decimator, TapsSumToOneAndStopAboveTheHostNyquist)
{
    const auto& taps = zantor::Decimator::halfTaps;
    const auto sum = 2.0 * std::accumulate (taps.begin(), taps.end() - 1, 0.0) + taps.back();
    EXPECT_NEAR (sum, 1.0, 1.0e-6);

    zantor::Decimator decimator;
    std::array<float, zantor::Decimator::factor> ones, zeros {};
    ones.fill (1.0f);

    for (int i = 0; i < 4; ++i)
        decimator.process (ones);

    EXPECT_NEAR (decimator.process (ones), 1.0f, 1.0e-6f);

    // After a reset the history is silent: the first block alone makes the output.
    decimator.reset();
    EXPECT_EQ (decimator.process (zeros), 0.0f);

    // In cycles per oversampled step: the host rate's Nyquist frequency is 1/16.
    EXPECT_NEAR (decimatorGain (1.0 / 160.0), 1.0, 0.02);
    EXPECT_LT (decimatorGain (0.125), 0.03);
    EXPECT_LT (decimatorGain (0.3), 0.03);
}
