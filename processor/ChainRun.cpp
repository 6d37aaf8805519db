#include "processor/ChainRun.h"

#include <algorithm>

namespace zantor
{

namespace
{
namespace Kind = ModulationKind;

constexpr std::size_t lanes = 4;

Lanes constant (float x) noexcept { return Lanes::broadcast (x); }

/** The cutoff's modulation in octaves up or down: 2^(2m), and exactly 1 without it. */
Lanes octaves (Lanes modulation) noexcept
{
    const auto none = modulation == constant (0.0f);
    if (none.all())
        return constant (1.0f);

    return Lanes::select (none, constant (1.0f), fastExp2 (constant (2.0f) * modulation));
}

} // namespace

void ChainRun::take (Smoothed which, juce::SmoothedValue<float>& smoother) noexcept
{
    auto& values = smoothed[(std::size_t) which];

    if (! smoother.isSmoothing())
    {
        std::fill (values.begin(), values.begin() + length, smoother.getTargetValue());
        return;
    }

    for (std::size_t i = 0; i < (std::size_t) length; ++i)
        values[i] = smoother.getNextValue();
}

Lanes ChainRun::modulation (const Settings& settings, int kind, std::size_t i) const noexcept
{
    const auto sum = constant (settings.laneSums[kind]);
    return kind == settings.lfoKind ? sum + Lanes::load (lfo.data() + i) * constant (settings.lfoDepth) : sum;
}

void ChainRun::prepareFilterInput (const Settings& settings, Saturator& preSaturator) noexcept
{
    for (std::size_t i = 0; i < (std::size_t) length; i += lanes)
    {
        auto at = [i] (const Buffer& values) { return Lanes::load (values.data() + i); };

        const auto modulatedCutoff = (at (smoothed[baseCutoff]) * octaves (modulation (settings, Kind::cutoff, i))).limitedTo (20.0f, 20000.0f);
        (at (smoothed[resonance]) + constant (0.5f) * modulation (settings, Kind::resonance, i)).limitedTo (0.0f, 1.0f)
            .store (resonanceSetting.data() + i);

        // A signed square gives the envelope amount a finer touch near 0; going down, the
        // envelope reaches no further than 20 Hz.
        const auto e = (constant (settings.vcfEgAmt) + constant (0.5f) * modulation (settings, Kind::vcfEg, i)).limitedTo (-1.0f, 1.0f);
        const auto s = e * e.abs();
        const auto envelope = s * at (filterEnvelope);
        const auto envelopeOffset = Lanes::select (s >= constant (0.0f), envelope * constant (8500.0f),
                                                   envelope * (modulatedCutoff - constant (20.0f)));

        // The noise sweeps the cutoff up to four octaves either way.
        const auto noiseAmount = (constant (settings.noiseVcfMod) + modulation (settings, Kind::noiseVcf, i)).limitedTo (0.0f, 1.0f);
        const auto sweeping = noiseAmount > constant (0.0f);
        auto noiseSweep = constant (1.0f);
        if (sweeping.any())
            noiseSweep = Lanes::select (sweeping, fastExp2 (constant (4.0f) * noiseAmount * at (whiteNoise)), noiseSweep);

        (envelopeOffset + modulatedCutoff * noiseSweep).limitedTo (20.0f, 20000.0f).store (cutoff.data() + i);

        const auto pre = (at (smoothed[preDrive]) + constant (4.5f) * modulation (settings, Kind::preDrive, i)).limitedTo (1.0f, 10.0f);
        const auto drive = pre * constant (settings.preTrim);
        const auto x = at (mix);
        auto input = drive * x;
        const auto saturating = drive > constant (1.01f);
        if (saturating.any())
            input = Lanes::select (saturating, preSaturator.process (x, drive), input);

        input.store (driven.data() + i);
    }
}

void ChainRun::finish (const Settings& settings, Saturator& postSaturator, float* left, float* right) noexcept
{
    std::array<float, lanes> leftGroup, rightGroup;

    for (std::size_t i = 0; i < (std::size_t) length; i += lanes)
    {
        auto at = [i] (const Buffer& values) { return Lanes::load (values.data() + i); };

        auto z = (at (filtered) + at (noiseBypassed) + at (clickBypassed)) * at (smoothed[volume]) * at (vcaGain);

        const auto post = (at (smoothed[postDrive]) + constant (4.5f) * modulation (settings, Kind::postDrive, i)).limitedTo (1.0f, 10.0f);
        const auto saturating = post > constant (1.01f);
        if (saturating.any())
            z = Lanes::select (saturating, postSaturator.process (z, post), z);

        z = Lanes::select (z.isFinite(), z, constant (0.0f));

        // A whole group goes straight out; the last, partial one through a copy.
        const auto count = std::min (lanes, (std::size_t) length - i);
        auto* leftOut = count == lanes ? left + i : leftGroup.data();

        if (right != nullptr)
        {
            auto* rightOut = count == lanes ? right + i : rightGroup.data();
            const auto pan = modulation (settings, Kind::pan, i).limitedTo (-1.0f, 1.0f);
            (z * Lanes::select (pan > constant (0.0f), constant (1.0f) - pan, constant (1.0f))).store (leftOut);
            (z * Lanes::select (pan < constant (0.0f), constant (1.0f) + pan, constant (1.0f))).store (rightOut);
        }
        else
        {
            z.store (leftOut);
        }

        if (count < lanes)
        {
            std::copy (leftGroup.begin(), leftGroup.begin() + (std::ptrdiff_t) count, left + i);
            if (right != nullptr)
                std::copy (rightGroup.begin(), rightGroup.begin() + (std::ptrdiff_t) count, right + i);
        }
    }

    length = 0;
}

} // namespace zantor
