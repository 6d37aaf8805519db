// The busy and worst benchmark patches, without their random sources (noise, click
// and the LFO's sample-and-hold), must keep their sound however the render is made
// faster. The stored figures were taken from the plain sample-by-sample render.
//
// Each 10 ms block of each channel is held by its RMS and by one of its samples (at
// an offset that moves from block to block). A render that stays within 1e-5 of the
// reference at every sample keeps both figures within 1e-5 as well.

#include "processor/QVProcessor.h"
#include "../support/BenchmarkPatches.h"
#include "../support/TestPlayHead.h"
#include "RenderReferenceFigures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;
constexpr float tolerance = 1.0e-5f;

std::array<std::vector<float>, 2> renderWithoutRandomSources (BenchmarkPatch patch)
{
    QVProcessor processor;
    TestPlayHead playHead;
    playHead.sampleRate = sampleRate;
    processor.setPlayHead (&playHead);
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);

    applyBenchmarkPatch (processor, patch);
    setRealValue (processor, "noiseLevel", 0.0f);
    setRealValue (processor, "clickLevel", 0.0f);
    setRealValue (processor, "lfoWave", 0.0f); // the triangle, not sample-and-hold
    processor.prepareToPlay (sampleRate, blockSize);

    std::array<std::vector<float>, 2> out;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const int numBlocks = reference::numFigureBlocks * reference::figureBlockLength / blockSize;

    for (int b = 0; b <= numBlocks; ++b)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        playHead.advance (blockSize);
        playHead.playing = true; // the first block comes with the host stopped, as in a DAW

        if (b > 0)
            for (size_t c = 0; c < out.size(); ++c)
                out[c].insert (out[c].end(), buffer.getReadPointer ((int) c), buffer.getReadPointer ((int) c) + blockSize);
    }
    return out;
}

/** RMS and one sample of every figure block of a channel. */
std::vector<std::array<float, 2>> figuresOf (const std::vector<float>& samples)
{
    std::vector<std::array<float, 2>> figures;
    for (int b = 0; b < reference::numFigureBlocks; ++b)
    {
        const auto* block = samples.data() + b * reference::figureBlockLength;
        double sumOfSquares = 0.0;
        for (int i = 0; i < reference::figureBlockLength; ++i)
            sumOfSquares += (double) block[i] * block[i];

        figures.push_back ({ (float) std::sqrt (sumOfSquares / reference::figureBlockLength),
                             block[reference::sampleOffsetInBlock (b)] });
    }
    return figures;
}

struct RenderReference : ::testing::TestWithParam<BenchmarkPatch>
{
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_P (RenderReference, StaysWithinTheReferenceAtEverySample)
{
    const auto patch = GetParam();
    const auto& expected = patch == BenchmarkPatch::busy ? reference::busy : reference::worst;
    const auto out = renderWithoutRandomSources (patch);

    for (size_t c = 0; c < out.size(); ++c)
    {
        const auto figures = figuresOf (out[c]);
        int failures = 0;
        for (size_t b = 0; b < figures.size() && failures < 5; ++b)
        {
            const auto& want = expected[b][c];
            const auto rmsOff = std::abs (figures[b][0] - want[0]) > tolerance;
            const auto sampleOff = std::abs (figures[b][1] - want[1]) > tolerance;
            failures += rmsOff || sampleOff ? 1 : 0;
            EXPECT_FALSE (rmsOff) << "channel " << c << ", block " << b << ": RMS " << figures[b][0] << ", expected " << want[0];
            EXPECT_FALSE (sampleOff) << "channel " << c << ", block " << b << ": sample " << figures[b][1] << ", expected " << want[1];
        }
    }
}

INSTANTIATE_TEST_SUITE_P (BenchmarkPatches, RenderReference, ::testing::Values (BenchmarkPatch::busy, BenchmarkPatch::worst),
                          [] (const ::testing::TestParamInfo<BenchmarkPatch>& patch) { return patch.param == BenchmarkPatch::busy ? "busy" : "worst"; });

} // namespace
