#include "processor/WaveformSteps.h"

#include <gtest/gtest.h>

namespace
{

/** Phases and increments that reach every branch of the waves: the square's edges and
    its flat halves, every triangle harmonic count, increments of either sign and 0. */
std::vector<std::pair<zantor::Steps, zantor::Steps>> stepCases()
{
    std::vector<std::pair<zantor::Steps, zantor::Steps>> cases;
    const float increments[] = { 0.0f, 1.0e-4f, -3.0e-3f, 0.01f, 1.0f / 64.0f, -0.02f, 0.05f, 0.13f, 0.3f, 0.5f };
    juce::Random random (11);

    for (const auto increment : increments)
    {
        for (int run = 0; run < 200; ++run)
        {
            zantor::Steps phases, steps;
            for (size_t n = 0; n < phases.size(); ++n)
            {
                // Near the edges at 0, 0.5 and 1 as often as anywhere else.
                const auto edge = (float) random.nextInt (3) * 0.5f;
                phases[n] = run % 2 == 0 ? random.nextFloat()
                                         : juce::jlimit (0.0f, 0.99999994f, edge + (random.nextFloat() - 0.5f) * 2.0f * std::abs (increment));
                steps[n] = run % 3 == 0 ? increment : increment * (0.5f + random.nextFloat());
            }
            cases.push_back ({ phases, steps });
        }
    }
    return cases;
}

template <int wave>
void expectTheScalarWave()
{
    for (const auto& [phases, increments] : stepCases())
    {
        zantor::Steps out;
        zantor::waveformSteps<wave> (phases, increments, out);

        for (size_t n = 0; n < out.size(); ++n)
            ASSERT_EQ (out[n], zantor::oscillatorWaveform (wave, phases[n], increments[n]))
                << "wave " << wave << ", phase " << phases[n] << ", increment " << increments[n];
    }
}

TEST (WaveformSteps, GiveTheScalarWaveAtEveryStep)
{
    expectTheScalarWave<0>();
    expectTheScalarWave<1>();
    expectTheScalarWave<2>();
}

} // namespace
