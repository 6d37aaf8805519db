// The render's kernels that work four samples at a time, or fold two calls into one,
// must give exactly what the one-sample forms give: the render relies on it to keep
// its sound bit for bit.

#include "processor/FloatLanes.h"
#include "processor/FollowingRamp.h"
#include "processor/LadderFilter.h"
#include "processor/Saturator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b));
}

/** Values across the working range and beyond it, with the special ones. */
std::vector<float> probeValues()
{
    std::vector<float> values { 0.0f, -0.0f, 0.1f, -0.1f, 0.099999994f, 127.0f, -126.0f, 300.0f, -300.0f,
                                std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::denorm_min() };
    juce::Random random (5);
    for (int i = 0; i < 4000; ++i)
        values.push_back ((random.nextFloat() - 0.5f) * (i % 2 == 0 ? 8.0f : 280.0f));
    while (values.size() % 4 != 0)
        values.push_back (1.0f);
    return values;
}

template <typename LanesFunction, typename ScalarFunction>
void expectLanesMatchScalar (LanesFunction&& lanes, ScalarFunction&& scalar)
{
    const auto values = probeValues();
    for (size_t i = 0; i < values.size(); i += 4)
    {
        std::array<float, 4> out;
        lanes (zantor::Lanes::load (values.data() + i)).store (out.data());
        for (size_t j = 0; j < 4; ++j)
            ASSERT_TRUE (sameBits (out[j], scalar (values[i + j]))) << values[i + j];
    }
}

TEST (RenderLanes, Exp2AndTanhGiveTheScalarBits)
{
    expectLanesMatchScalar ([] (zantor::Lanes x) { return zantor::fastExp2 (x); },
                            [] (float x) { return zantor::fastExp2 (x); });
    expectLanesMatchScalar ([] (zantor::Lanes x) { return zantor::Saturator::tanh (x); },
                            [] (float x) { return zantor::Saturator::tanh (x); });
    expectLanesMatchScalar ([] (zantor::Lanes x) { return x.limitedTo (-1.0f, 20.0f); },
                            [] (float x) { return juce::jlimit (-1.0f, 20.0f, x); });
}

TEST (RenderLanes, SaturationKeepsItsNormalisationAcrossDriveChanges)
{
    // A held drive, a glide, and a drive that changes within a group of four.
    zantor::Saturator lanes, scalar;
    juce::Random random (9);

    for (int group = 0; group < 300; ++group)
    {
        std::array<float, 4> x, drive, out;
        for (size_t j = 0; j < 4; ++j)
        {
            x[j] = (random.nextFloat() - 0.5f) * 3.0f;
            drive[j] = group < 100 ? 3.0f : (group < 200 ? 1.0f + 0.01f * (float) (4 * group + (int) j) : 1.0f + (float) random.nextInt (3));
        }

        lanes.process (zantor::Lanes::load (x.data()), zantor::Lanes::load (drive.data())).store (out.data());
        for (size_t j = 0; j < 4; ++j)
            ASSERT_TRUE (sameBits (out[j], scalar.process (x[j], drive[j]))) << group;
    }
}

TEST (RenderLanes, FollowingRampIsSetTargetThenGetNext)
{
    // A decaying target, one that holds (the ramp runs out), jumps and repeats.
    std::vector<float> targets;
    for (int i = 0; i < 200; ++i)
        targets.push_back (std::pow (0.97f, (float) i));
    targets.insert (targets.end(), 80, targets.back());
    for (int i = 0; i < 100; ++i)
        targets.push_back (i % 7 < 3 ? 0.25f : (float) (i % 5));

    for (const int length : { 0, 1, 2, 48 })
    {
        juce::SmoothedValue<float> reference;
        zantor::FollowingRamp ramp;
        reference.reset (length);
        ramp.reset (length);

        for (size_t i = 0; i < targets.size(); ++i)
        {
            reference.setTargetValue (targets[i]);
            ASSERT_TRUE (sameBits (ramp.follow (targets[i]), reference.getNextValue())) << length << " " << i;
        }
    }
}

TEST (RenderLanes, FilterRunIsSampleBySampleFiltering)
{
    juce::Random random (3);
    std::vector<float> cutoff, resonance, input;
    for (int i = 0; i < 1001; ++i)
    {
        // Below, inside and above the cutoff's range; the resonance held and moving, short
        // of the noise floor, whose random source differs between two filters.
        cutoff.push_back (i % 50 < 25 ? 800.0f : 2.0f + 30000.0f * random.nextFloat());
        resonance.push_back (i < 500 ? 0.4f : zantor::LadderFilter::noiseFloorResonance * random.nextFloat());
        input.push_back ((random.nextFloat() - 0.5f) * 2.0f);
    }

    for (const bool highPass : { false, true })
    {
        for (const int runLength : { 1, 7, 64 })
        {
            zantor::LadderFilter byRun, bySample;
            for (auto* filter : { &byRun, &bySample })
            {
                filter->reset (48000.0f);
                filter->highPass = highPass;
            }

            std::vector<float> out (input.size());
            for (int start = 0; start < (int) input.size(); start += runLength)
            {
                const auto count = std::min (runLength, (int) input.size() - start);
                byRun.processRun (cutoff.data() + start, resonance.data() + start, input.data() + start, out.data() + start, count);
            }

            for (size_t i = 0; i < input.size(); ++i)
            {
                bySample.setResonance (resonance[i]);
                bySample.setCutoff (cutoff[i]);
                ASSERT_TRUE (sameBits (out[i], bySample.processSample (input[i]))) << highPass << " " << runLength << " " << i;
            }
        }
    }
}

} // namespace
