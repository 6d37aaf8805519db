/*
 * Runs a buffered run of up to 64 voice samples through the rest of the chain, four lanes at a
 * time. The run is filled by push, then take fills one value per sample for each smoothed
 * parameter. prepareFilterInput then works out cutoff, resonance and driven input, filter passes
 * them through the ladder, and finish applies volume, VCA, post drive and pan and writes the
 * output. finish then empties the run.
 */
#include "processor/ChainRun.h"

#include <algorithm>

namespace zantor
{

namespace
{
namespace Kind = ModulationKind;

// The group size that the loops step by.
constexpr std::size_t lanes = 4;

/** The cutoff's modulation in octaves up or down: 2^(2m), and exactly 1 without it. */
Lanes octaves (Lanes modulation) noexcept
{
    // A run with no modulation on any lane skips fastExp2. A lane at 0 gets exactly 1, and a lane
    // at m = 0.5 gets 2^1 = 2, one octave up.
    const auto none = modulation == Lanes (0.0f);
    if (none.all())
        return Lanes (1.0f);

    return Lanes::select (none, Lanes (1.0f), fastExp2 (Lanes (2.0f) * modulation));
}

/** One kind's modulation over a run: the lanes' sum, plus the LFO where it drives
    that kind. Made once per run, outside the loops, where the compiler can keep it. */
struct RunModulation
{
    RunModulation (const ChainRun::Settings& settings, int kind) noexcept
        : sum (settings.laneSums[kind]), depth (settings.lfoDepth), withLfo (kind == settings.lfoKind)
    {
    }

    // The LFO adds its value times depth only when it drives this kind.
    Lanes at (const float* lfo) const noexcept { return withLfo ? sum + Lanes::load (lfo) * depth : sum; }

    Lanes sum, depth;
    bool withLfo;
};

} // namespace

void ChainRun::take (Smoothed which, juce::SmoothedValue<float>& smoother) noexcept
{
    auto& values = smoothed[(std::size_t) which];

    // With no ramp under way, every sample takes the target, which matches what getNextValue would
    // return.
    if (! smoother.isSmoothing())
    {
        std::fill (values.begin(), values.begin() + length, smoother.getTargetValue());
        return;
    }

    for (std::size_t i = 0; i < (std::size_t) length; ++i)
        values[i] = smoother.getNextValue();
}

void ChainRun::prepareFilterInput (const Settings& settings, Saturator& preSaturator) noexcept
{
    const RunModulation cutoffModulation (settings, Kind::cutoff), resonanceModulation (settings, Kind::resonance),
        envelopeModulation (settings, Kind::vcfEg), noiseModulation (settings, Kind::noiseVcf),
        driveModulation (settings, Kind::preDrive);
    const auto envelopeAmount = Lanes (settings.vcfEgAmt), noiseDepth = Lanes (settings.noiseVcfMod),
               trim = Lanes (settings.preTrim);

    for (std::size_t i = 0; i < (std::size_t) length; i += lanes)
    {
        // Loads the four lanes starting at sample i.
        auto at = [i] (const Buffer& values) { return Lanes::load (values.data() + i); };

        // The base cutoff is scaled by its octave modulation and clamped to 20..20000 Hz.
        const auto modulatedCutoff = (at (smoothed[baseCutoff]) * octaves (cutoffModulation.at (lfo.data() + i))).limitedTo (20.0f, 20000.0f);
        (at (smoothed[resonance]) + Lanes (0.5f) * resonanceModulation.at (lfo.data() + i)).limitedTo (0.0f, 1.0f)
            .store (resonanceSetting.data() + i);

        // A signed square gives the envelope amount a finer touch near 0; going down, the
        // envelope reaches no further than 20 Hz.
        const auto e = (envelopeAmount + Lanes (0.5f) * envelopeModulation.at (lfo.data() + i)).limitedTo (-1.0f, 1.0f);
        // e = 0.5 gives s = 0.25, and e = -0.5 gives -0.25.
        const auto s = e * e.abs();
        const auto envelope = s * at (filterEnvelope);
        // Going up, the envelope adds up to 8500 Hz. Going down, it scales the gap above 20 Hz:
        // cutoff 1000, s = -1 and envelope 1 give -980, landing on 20 Hz.
        const auto envelopeOffset = Lanes::select (s >= Lanes (0.0f), envelope * Lanes (8500.0f),
                                                   envelope * (modulatedCutoff - Lanes (20.0f)));

        // The noise sweeps the cutoff up to four octaves either way.
        const auto noiseAmount = (noiseDepth + noiseModulation.at (lfo.data() + i)).limitedTo (0.0f, 1.0f);
        const auto sweeping = noiseAmount > Lanes (0.0f);
        auto noiseSweep = Lanes (1.0f);
        // exp2 runs only when some lane sweeps. Amount 1 and noise 1 give 2^4 = 16, four octaves
        // up.
        if (sweeping.any())
            noiseSweep = Lanes::select (sweeping, fastExp2 (Lanes (4.0f) * noiseAmount * at (whiteNoise)), noiseSweep);

        (envelopeOffset + modulatedCutoff * noiseSweep).limitedTo (20.0f, 20000.0f).store (cutoff.data() + i);

        // Modulation at 1 adds 4.5 to the pre drive, and the sum is clamped to 1..10 before the
        // trim.
        const auto pre = (at (smoothed[preDrive]) + Lanes (4.5f) * driveModulation.at (lfo.data() + i)).limitedTo (1.0f, 10.0f);
        const auto drive = pre * trim;
        const auto x = at (mix);
        auto input = drive * x;
        // Below 1.01 the input is only scaled by the drive; the saturator runs only when some lane
        // is above that.
        const auto saturating = drive > Lanes (1.01f);
        if (saturating.any())
            input = Lanes::select (saturating, preSaturator.process (x, drive), input);

        input.store (driven.data() + i);
    }
}

void ChainRun::finish (const Settings& settings, Saturator& postSaturator, float* left, float* right) noexcept
{
    const RunModulation driveModulation (settings, Kind::postDrive), panModulation (settings, Kind::pan);
    std::array<float, lanes> leftGroup, rightGroup;

    for (std::size_t i = 0; i < (std::size_t) length; i += lanes)
    {
        auto at = [i] (const Buffer& values) { return Lanes::load (values.data() + i); };

        // Sums the filtered signal and the two bypass paths, then applies volume and VCA gain.
        auto z = (at (filtered) + at (noiseBypassed) + at (clickBypassed)) * at (smoothed[volume]) * at (vcaGain);

        const auto post = (at (smoothed[postDrive]) + Lanes (4.5f) * driveModulation.at (lfo.data() + i)).limitedTo (1.0f, 10.0f);
        const auto saturating = post > Lanes (1.01f);
        if (saturating.any())
            z = Lanes::select (saturating, postSaturator.process (z, post), z);

        // A non-finite lane is replaced with silence.
        z = Lanes::select (z.isFinite(), z, Lanes (0.0f));

        // A whole group goes straight out; the last, partial one through a copy.
        const auto count = std::min (lanes, (std::size_t) length - i);
        // Writing through the copy keeps a partial group from storing past the run's length in the
        // output buffers.
        auto* leftOut = count == lanes ? left + i : leftGroup.data();

        if (right != nullptr)
        {
            auto* rightOut = count == lanes ? right + i : rightGroup.data();
            // Positive pan cuts the left and negative pan cuts the right: pan 0.5 gives left 0.5
            // and right 1.
            const auto pan = panModulation.at (lfo.data() + i).limitedTo (-1.0f, 1.0f);
            (z * Lanes::select (pan > Lanes (0.0f), Lanes (1.0f) - pan, Lanes (1.0f))).store (leftOut);
            (z * Lanes::select (pan < Lanes (0.0f), Lanes (1.0f) + pan, Lanes (1.0f))).store (rightOut);
        }
        else
        {
            // With no right channel the signal goes out without pan.
            z.store (leftOut);
        }

        if (count < lanes)
        {
            std::copy (leftGroup.begin(), leftGroup.begin() + (std::ptrdiff_t) count, left + i);
            if (right != nullptr)
                std::copy (rightGroup.begin(), rightGroup.begin() + (std::ptrdiff_t) count, right + i);
        }
    }

    // Resets the run so that push starts again at sample 0.
    length = 0;
}

} // namespace zantor
