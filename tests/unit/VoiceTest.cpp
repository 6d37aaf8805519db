/*
 * Tests Voice and Random48 by rendering one sample per renderOscillators call and measuring what
 * comes out. The tests cover envelope timing, note-on retuning and retriggering, key tracking and
 * pitch offsets, velocity-scaled filter decay, hard sync, noise colour and filter bypass routing,
 * the click, exact silence when idle, attack ramps, the untz curve, finiteness under extreme
 * settings, and aliasing of a high square wave. The helpers build prepared voices and reduce
 * signals to a lag-one correlation, an alias-to-harmonic ratio or a measured frequency.
 */
#include "processor/Random48.h"
#include "processor/Voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{

// Also fixes the bin width of aliasToHarmonicDb and the rate used by measureFrequency, so both
// helpers only suit signals rendered at this rate.
constexpr double sampleRate = 48000.0;

// A prepared voice with only VCO 2 audible, fixed base frequencies and long decays.
zantor::Voice makeVco2Voice()
{
    zantor::Voice voice;
    // With tracking 1, the key-tracking test expects both oscillators to stay at their base
    // frequencies whatever note is played.
    voice.pitchTracking = 1;
    voice.vco1Freq = 110.0f;
    voice.vco2Freq = 317.0f;
    voice.vco1Level = 0.0f;
    voice.vco2Level = 1.0f;
    voice.noiseLevel = 0.0f;
    voice.fmAmount = 0.0f;
    voice.prepare (sampleRate);
    // Set after prepare, so the amplitude barely decays over the windows measured.
    voice.amplitudeEnvelope.setDecay (100.0f);
    return voice;
}

// A prepared voice with the oscillators silent and long noise and amplitude decays.
zantor::Voice makeNoiseVoice()
{
    zantor::Voice voice;
    voice.vco1Level = 0.0f;
    voice.vco2Level = 0.0f;
    voice.noiseLevel = 1.0f;
    voice.prepare (sampleRate);
    voice.amplitudeEnvelope.setDecay (100.0f);
    voice.setNoiseDecay (100.0f);
    return voice;
}

// Each element is one call to renderOscillators, so a vector index is a sample count at
// sampleRate.
std::vector<zantor::VoiceOutput> render (zantor::Voice& voice, int numSamples)
{
    std::vector<zantor::VoiceOutput> outputs;

    for (int i = 0; i < numSamples; ++i)
        outputs.push_back (voice.renderOscillators());

    return outputs;
}

// Gives the sum of x[i]·x[i−1] over the sum of x[i]². It is near 0 for white noise, towards +1 for
// low-passed noise and negative for noise with its lows removed. It needs at least two samples
// with some energy, or the division is 0/0.
double lagOneCorrelation (const std::vector<float>& x)
{
    auto product = 0.0, energy = 0.0;

    for (size_t i = 1; i < x.size(); ++i)
    {
        product += (double) x[i] * x[i - 1];
        energy += (double) x[i] * x[i];
    }

    return product / energy;
}

// Energy away from the odd harmonics relative to the energy at them, in dB, up to
// 20 kHz, over a Hann-windowed DFT with bins of sampleRate / numSamples.
double aliasToHarmonicDb (const std::vector<float>& signal, double fundamental)
{
    const auto n = signal.size();
    // For the 4800-sample window used below, this is 10 Hz per bin.
    const auto binWidth = sampleRate / (double) n;
    std::vector<double> windowed (n), cosines (n), sines (n);

    // Only one period of cosine and sine is tabulated. Bin k at sample i needs angle k·i·2π/n,
    // which repeats every n, so (k·i) mod n indexes the same table.
    for (size_t i = 0; i < n; ++i)
    {
        const auto angle = juce::MathConstants<double>::twoPi * (double) i / (double) n;
        windowed[i] = (0.5 - 0.5 * std::cos (angle)) * signal[i];
        cosines[i] = std::cos (angle);
        sines[i] = std::sin (angle);
    }

    auto harmonic = 0.0, alias = 0.0;

    // Bin 0 (DC) is skipped, and bins run up to 20 kHz: 2000 bins at 10 Hz.
    for (size_t bin = 1; (double) bin * binWidth <= 20000.0; ++bin)
    {
        auto re = 0.0, im = 0.0;

        for (size_t i = 0; i < n; ++i)
        {
            const auto index = bin * i % n;
            re += windowed[i] * cosines[index];
            im -= windowed[i] * sines[index];
        }

        const auto frequency = (double) bin * binWidth;
        const auto nearest = std::round (frequency / fundamental);
        // A bin counts as harmonic when its nearest multiple of the fundamental is odd and lies
        // within 4 bins, which covers the spread of the Hann window around each peak. For 5 kHz,
        // the bins within 40 Hz of 5 kHz and 15 kHz are harmonic, and everything else up to 20 kHz
        // counts as alias.
        const auto isHarmonic = (int) nearest % 2 == 1 && std::abs (frequency - nearest * fundamental) < 4.0 * binWidth;
        (isHarmonic ? harmonic : alias) += re * re + im * im;
    }

    return 10.0 * std::log10 (alias / harmonic);
}

// The frequency of a signal from its rising zero crossings, interpolated between samples.
double measureFrequency (const std::vector<float>& x)
{
    auto first = -1.0, last = -1.0;
    auto crossings = 0;

    for (size_t i = 1; i < x.size(); ++i)
    {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
        {
            // Linear interpolation puts the crossing at the fraction x[i−1]/(x[i−1]−x[i]) of the
            // way from sample i−1 to sample i.
            last = (double) (i - 1) + x[i - 1] / (x[i - 1] - x[i]);

            if (crossings++ == 0)
                first = last;
        }
    }

    // N crossings span N−1 periods over last−first samples. For example, 500 crossings of a 1 kHz
    // tone give 499 periods over about 23952 samples, which is 1000 Hz. At least two crossings are
    // needed for a meaningful result.
    return (crossings - 1) * sampleRate / (last - first);
}

} // namespace

TEST (EnvelopeStage, FallsToOneOverEInItsDecayTime)
{
    struct Case { double rate; float decay; };

    // setDecay comes before prepare here, so the coefficient must be derived from both, in either
    // order. At 48 kHz with 0.01 s, that is exp(−1/480) over 480 steps.
    for (auto c : { Case { 44100.0, 0.5f }, Case { 48000.0, 0.01f }, Case { 96000.0, 2.0f } })
    {
        zantor::EnvelopeStage stage;
        stage.setDecay (c.decay);
        stage.prepare (c.rate);
        EXPECT_FLOAT_EQ (stage.getCoefficient(), (float) std::exp (-1.0 / (c.rate * c.decay)));

        stage.trigger (1.0f);

        for (int i = 0; i < (int) std::lround (c.rate * c.decay); ++i)
            stage.advance();

        EXPECT_NEAR (stage.getLevel(), std::exp (-1.0), 0.01 * std::exp (-1.0)) << c.rate << " " << c.decay;
    }

    // A decay of 0 or less silences the stage at once; a later valid decay brings it back.
    for (auto decay : { 0.0f, -1.0f })
    {
        zantor::EnvelopeStage stage;
        stage.prepare (48000.0);
        stage.setDecay (decay);
        stage.trigger (1.0f);
        EXPECT_EQ (stage.advance(), 0.0f);

        stage.setDecay (0.5f);
        // The rate from prepare is kept, so a 0.5 s decay at 48 kHz is 24000 samples.
        EXPECT_FLOAT_EQ (stage.getCoefficient(), (float) std::exp (-1.0 / 24000.0));
    }
}

TEST (Voice, VelocityZeroOnlyRetunes)
{
    auto voice = makeNoiseVoice();
    voice.pitchTracking = 0;
    voice.noteOn (60.0f, 0.8f);
    render (voice, 100);

    const auto amplitude = voice.amplitudeEnvelope.getLevel();
    const auto pitchLevel = voice.vco1PitchEnvelope.getLevel();
    voice.noteOn (72.0f, 0.0f);

    // 880·2^−0.75 equals 440·2^0.25, the 523.25 Hz of note 72 with 69 as 440 Hz.
    EXPECT_FLOAT_EQ (voice.getVco1TargetFrequency(), 2.0f * 440.0f * std::exp2 (-0.75f));
    EXPECT_EQ (voice.getVelocity(), 0.8f);
    EXPECT_EQ (voice.amplitudeEnvelope.getLevel(), amplitude);
    EXPECT_EQ (voice.vco1PitchEnvelope.getLevel(), pitchLevel);

    voice.renderOscillators();
    // The envelope keeps decaying from where it was, by one coefficient step per sample, instead
    // of restarting.
    EXPECT_FLOAT_EQ (voice.amplitudeEnvelope.getLevel(), amplitude * voice.amplitudeEnvelope.getCoefficient());

    voice.noteOn (72.0f, 0.5f);
    EXPECT_EQ (voice.getVelocity(), 0.5f);
    // A non-zero velocity retriggers: the amplitude starts at the velocity, and the pitch envelope
    // starts at 1.
    EXPECT_EQ (voice.amplitudeEnvelope.getLevel(), 0.5f);
    EXPECT_EQ (voice.vco1PitchEnvelope.getLevel(), 1.0f);
}

TEST (Voice, KeyTrackingFollowsTheChosenOscillators)
{
    struct Case { int tracking; float base1, base2, note, expected1, expected2; };
    const auto up = std::exp2 (0.5f / 12.0f);

    // Tracking 0 moves both oscillators with the note relative to 60 (72 doubles them). Tracking 1
    // moves neither. Tracking 2 moves only VCO 2 (48 halves 300 to 150). Bases of 0 and −1 still
    // give 261.6256 and 391.9954 Hz at note 60.
    for (auto c : { Case { 0, 200.0f, 300.0f, 72.0f, 400.0f, 600.0f },
                    Case { 1, 200.0f, 300.0f, 72.0f, 200.0f, 300.0f },
                    Case { 2, 200.0f, 300.0f, 48.0f, 200.0f, 150.0f },
                    Case { 0, 200.0f, 300.0f, 60.5f, 200.0f * up, 300.0f * up },
                    Case { 0, 0.0f, -1.0f, 60.0f, 261.6256f, 391.9954f } })
    {
        zantor::Voice voice;
        voice.prepare (sampleRate);
        voice.pitchTracking = c.tracking;
        voice.vco1Freq = c.base1;
        voice.vco2Freq = c.base2;
        voice.noteOn (c.note, 1.0f);
        EXPECT_NEAR (voice.getVco1TargetFrequency(), c.expected1, 0.001f) << c.tracking << " " << c.note;
        EXPECT_NEAR (voice.getVco2TargetFrequency(), c.expected2, 0.001f) << c.tracking << " " << c.note;
    }
}

TEST (Voice, PitchOffsetsAndThePitchEnvelopeBendVco1)
{
    struct Case { float pitchMod, vco1PitchMod, egAmount, velocity; double expected; };

    // Offsets are in semitones: 7 gives 1000·2^(7/12) = 1498.307 Hz. At velocity 0.5 the
    // 12-semitone envelope bends by 6, giving 1000·√2 = 1414.214 Hz.
    for (auto c : { Case { 0.0f, 0.0f, 0.0f, 1.0f, 1000.0 },
                    Case { 12.0f, 0.0f, 0.0f, 1.0f, 2000.0 },
                    Case { 0.0f, -12.0f, 0.0f, 1.0f, 500.0 },
                    Case { 7.0f, 0.0f, 0.0f, 1.0f, 1498.307 },
                    Case { -7.0f, 0.0f, 0.0f, 1.0f, 667.420 },
                    Case { 0.0f, 0.0f, 12.0f, 1.0f, 2000.0 },
                    Case { 0.0f, 0.0f, 12.0f, 0.5f, 1414.214 } }) // the depth scales with the velocity
    {
        zantor::Voice voice;
        voice.pitchTracking = 1;
        voice.vco1Freq = 1000.0f;
        voice.vco1Wave = 3;
        voice.vco1Level = 1.0f;
        voice.vco2Level = 0.0f;
        voice.noiseLevel = 0.0f;
        voice.pitchMod = c.pitchMod;
        voice.vco1PitchMod = c.vco1PitchMod;
        voice.vco1EgAmt = c.egAmount;
        voice.prepare (sampleRate);
        voice.amplitudeEnvelope.setDecay (100.0f);
        // A near-endless pitch decay keeps the envelope at its peak, so the bend stays constant
        // during the measurement.
        voice.vco1PitchEnvelope.setDecay (1.0e6f);
        voice.noteOn (60.0f, c.velocity);
        // The first 10 ms (480 samples) are discarded, so the onset does not enter the measured
        // window.
        render (voice, 480);

        std::vector<float> signal;

        for (auto& out : render (voice, 24000))
            signal.push_back (out.mix);

        EXPECT_NEAR (measureFrequency (signal), c.expected, c.expected * 0.0002) << c.pitchMod << " " << c.vco1PitchMod << " " << c.egAmount;
    }
}

TEST (Voice, FilterDecayShortensWithVelocity)
{
    struct Case { float sensitivity, velocity, expected; };

    // The cases fit vcfDecay·(1 − sensitivity·velocity): 0.3·(1 − 0.5) = 0.15 and 0.3·(1 − 0.25) =
    // 0.225.
    for (auto c : { Case { 0.5f, 1.0f, 0.15f },
                    Case { 0.5f, 0.5f, 0.225f },
                    Case { 0.0f, 1.0f, 0.3f },
                    Case { 0.98f, 1.0f, 0.01f } }) // 0.006 s, held at the 0.01 s floor
    {
        zantor::Voice voice;
        voice.prepare (sampleRate);
        voice.vcfDecay = 0.3f;
        voice.velocityToFilterDecay = c.sensitivity;
        voice.noteOn (60.0f, c.velocity);
        EXPECT_FLOAT_EQ (voice.filterEnvelope.getDecay(), c.expected);
    }
}

TEST (Voice, HardSyncResetsVco2OnlyWhenOnAndNotFromMetal)
{
    struct Case { int vco1Wave; bool hardSync; bool changesVco2; };

    for (auto c : { Case { 0, true, true },
                    Case { 1, true, true },
                    Case { 3, true, true },
                    Case { 2, true, false },
                    Case { 0, false, false } })
    {
        // The reference voice never has sync on, so any difference in the mix over the 100 ms
        // comes from sync resetting VCO 2.
        auto voice = makeVco2Voice();
        auto reference = makeVco2Voice();
        voice.vco1Wave = reference.vco1Wave = c.vco1Wave;
        voice.hardSync = c.hardSync;
        voice.noteOn (60.0f, 1.0f);
        reference.noteOn (60.0f, 1.0f);

        auto difference = 0.0f;

        for (int i = 0; i < 4800; ++i)
            difference = std::max (difference, std::abs (voice.renderOscillators().mix - reference.renderOscillators().mix));

        if (c.changesVco2)
        {
            EXPECT_GT (difference, 0.1f) << c.vco1Wave;
        }
        else
        {
            EXPECT_EQ (difference, 0.0f) << c.vco1Wave << " " << c.hardSync;
        }
    }
}

TEST (Voice, NoiseColourFiltersAllButTheCentre)
{
    struct Case { float colour; double minCorrelation, maxCorrelation; };

    for (auto c : { Case { 0.0f, -0.03, 0.03 },
                    Case { 0.0005f, -0.03, 0.03 },
                    Case { -1.0f, 0.95, 0.99 },    // pole 0.97: dark
                    Case { 1.0f, -0.38, -0.27 } }) // pole 0.35, subtracted: bright
    {
        auto voice = makeNoiseVoice();
        voice.noiseColor = c.colour;
        voice.noiseBypassesFilter = true;
        voice.noteOn (60.0f, 1.0f);

        std::vector<float> noise;

        for (int i = 0; i < 48000; ++i)
        {
            const auto out = voice.renderOscillators();
            noise.push_back (out.noiseBypassed);
            // Both oscillators are silent and the noise is routed around the filter, so nothing
            // may reach the filtered mix.
            ASSERT_EQ (out.mix, 0.0f);

            if (std::abs (c.colour) <= 0.001f)
            {
                ASSERT_EQ (out.noiseBypassed, out.whiteNoise * voice.noiseEnvelope.getLevel());
            }
        }

        const auto correlation = lagOneCorrelation (noise);
        EXPECT_GT (correlation, c.minCorrelation) << c.colour;
        EXPECT_LT (correlation, c.maxCorrelation) << c.colour;
    }
}

TEST (Voice, BypassFlagsRouteNoiseAndClickAroundTheFilter)
{
    struct Case { bool noiseBypass, clickBypass; };

    for (auto c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        auto voice = makeNoiseVoice();
        voice.clickLevel = 1.0f;
        voice.noiseBypassesFilter = c.noiseBypass;
        voice.clickBypassesFilter = c.clickBypass;
        voice.noteOn (60.0f, 1.0f);

        // The very first sample after noteOn must already show each source on the route its flag
        // picks.
        const auto out = voice.renderOscillators();
        EXPECT_EQ (out.noiseBypassed != 0.0f, c.noiseBypass);
        EXPECT_EQ (out.clickBypassed != 0.0f, c.clickBypass);
        EXPECT_EQ (out.mix != 0.0f, ! (c.noiseBypass && c.clickBypass));
    }
}

TEST (Voice, ClickAtLevelZeroStandsStill)
{
    // Counts the non-zero click samples in the next 2000 samples. The click is routed around the
    // filter so it can be seen on its own.
    auto countClickSamples = [] (zantor::Voice& voice)
    {
        auto count = 0;

        for (auto& out : render (voice, 2000))
            count += out.clickBypassed != 0.0f ? 1 : 0;

        return count;
    };

    auto voice = makeNoiseVoice();
    voice.noiseLevel = 0.0f;
    voice.clickBypassesFilter = true;
    voice.clickDecay = 0.01f;
    voice.noteOn (60.0f, 1.0f);

    // At level 0 the click must not play, and the next lines show it must not advance either.
    EXPECT_EQ (countClickSamples (voice), 0);

    // Raised later, the click still plays its whole 10 ms (480 samples) from the start.
    voice.clickLevel = 1.0f;
    EXPECT_NEAR (countClickSamples (voice), 480, 1);

    voice.noteOn (60.0f, 1.0f);
    EXPECT_NEAR (countClickSamples (voice), 480, 1);
}

TEST (Voice, IdleVoiceOutputsExactZeros)
{
    auto voice = makeNoiseVoice();
    voice.vco1Level = 0.6f;
    voice.clickLevel = 1.0f;
    voice.noiseBypassesFilter = true;

    // Before any noteOn, every output is exactly zero, even with levels set.
    for (auto& out : render (voice, 100))
        EXPECT_EQ (out.mix + out.vcaGain + out.filterEnvelope + out.whiteNoise + out.noiseBypassed, 0.0f);

    voice.amplitudeEnvelope.setDecay (0.005f);
    voice.noteOn (60.0f, 1.0f);
    const auto outputs = render (voice, 4800);

    // A 5 ms decay has the voice finished within the 100 ms render, and from 75 ms on every output
    // is required to be exactly zero, not merely small.
    EXPECT_GT (outputs[100].vcaGain, 0.5f);
    EXPECT_FALSE (voice.isSounding());

    for (size_t i = 3600; i < outputs.size(); ++i)
    {
        const auto& out = outputs[i];
        ASSERT_EQ (out.vcaGain, 0.0f) << i;
        ASSERT_EQ (out.mix, 0.0f);
        ASSERT_EQ (out.filterEnvelope, 0.0f);
        ASSERT_EQ (out.whiteNoise, 0.0f);
        ASSERT_EQ (out.noiseBypassed, 0.0f);
        ASSERT_EQ (out.clickBypassed, 0.0f);
    }
}

TEST (Voice, AttackRampsAndRetriggersWithoutAJump)
{
    struct Case { float attackSeconds; int atSample; float expectedGain; };

    // A 0.1 s attack is 4800 samples, so halfway (2400) the gain is about 0.49, and at 4800 it is
    // about 0.99. A 1 ms attack is complete by 480.
    for (auto c : { Case { 0.1f, 2400, 0.49f }, Case { 0.1f, 4800, 0.99f }, Case { 0.001f, 480, 1.0f } })
    {
        auto voice = makeNoiseVoice();
        voice.attackSeconds = c.attackSeconds;
        voice.noteOn (60.0f, 1.0f);
        EXPECT_NEAR (render (voice, c.atSample).back().vcaGain, c.expectedGain, 0.02f) << c.attackSeconds;
    }

    // The 1 ms VCA smoothing spreads a retrigger's drop to the attack's start over many samples.
    auto voice = makeNoiseVoice();
    voice.noteOn (60.0f, 1.0f);
    auto previous = render (voice, 1000).back().vcaGain;
    voice.noteOn (60.0f, 1.0f);

    // Each sample may move the gain by less than 0.025, so the drop to the attack's start must
    // take more than 40 samples.
    for (auto& out : render (voice, 200))
    {
        EXPECT_LT (std::abs (out.vcaGain - previous), 0.025f);
        previous = out.vcaGain;
    }
}

TEST (Voice, UntzShapesTheBodyAndKeepsTheEnds)
{
    struct Case { float m, untz, expected; };

    // Inputs of 0 and 1 map to themselves for any untz. At 0.5, untz +1 gives 0.86 and −1 gives
    // the mirror value 1 − 0.86 = 0.14, while results above 1 are held at 1.
    for (auto c : { Case { 0.0f, 1.0f, 0.0f },
                    Case { 1.0f, -1.0f, 1.0f },
                    Case { 0.5f, 1.0f, 0.86f },
                    Case { 0.5f, -1.0f, 0.14f },
                    Case { 0.5f, 0.5f, 0.68f },
                    Case { 0.9f, 1.0f, 1.0f } }) // held at 1
        EXPECT_FLOAT_EQ (zantor::untzShape (c.m, c.untz, 0.72f), c.expected) << c.m << " " << c.untz;
}

TEST (Voice, StaysFiniteWithExtremeSettings)
{
    const std::vector<std::function<void (zantor::Voice&)>> settings {
        [] (zantor::Voice& v) { v.pitchMod = 1000.0f; v.fmAmount = 1.0f; },
        [] (zantor::Voice& v) { v.pitchMod = -1000.0f; v.vco1Wave = 1; v.vco2Wave = 1; },
        [] (zantor::Voice& v) { v.vco1EgAmt = 60.0f; v.vco2EgAmt = -60.0f; v.egShape = 0; v.hardSync = true; },
        [] (zantor::Voice& v) { v.vco1Freq = 3.0e38f; v.vco2Freq = 1.0e-30f; v.fmAmount = 1.0f; v.hardSync = true; },
        [] (zantor::Voice& v) { v.vco1Wave = 2; v.vco2Wave = 1; v.vco1PitchMod = 200.0f; v.fmAmount = 1.0f; },
        [] (zantor::Voice& v) { v.noiseColor = 1.0f; v.untz = -1.0f; v.egShape = 2; v.vco1EgAmt = -60.0f; },
        [] (zantor::Voice& v) { v.noiseColor = -1.0f; v.untz = 1.0f; v.clickLevel = 1.0f; v.clickTune = 1.0e9f; v.clickDecay = 0.0f; },
        [] (zantor::Voice& v) { v.amplitudeEnvelope.setDecay (0.0f); v.setVcfDecay (-1.0f); v.setNoiseDecay (0.0f); },
    };

    // Each voice gets only one setting lambda on top of the same base, and note 96 is played for
    // 200 ms (9600 samples). The test checks only that every sample is finite.
    for (size_t i = 0; i < settings.size(); ++i)
    {
        zantor::Voice voice;
        voice.prepare (sampleRate);
        voice.amplitudeEnvelope.setDecay (1.0f);
        voice.vco1PitchEnvelope.setDecay (0.05f);
        voice.vco2PitchEnvelope.setDecay (0.05f);
        settings[i] (voice);
        voice.noteOn (96.0f, 1.0f);

        for (auto& out : render (voice, 9600))
        {
            ASSERT_TRUE (std::isfinite (out.mix)) << i;
            ASSERT_TRUE (std::isfinite (out.vcaGain + out.filterEnvelope + out.noiseBypassed + out.clickBypassed)) << i;
        }
    }
}

// The decimator's passband reaches the host rate's Nyquist frequency, so the harmonics
// just above it fold back above 20 kHz; below that the oversampled square is measured
// 24 dB cleaner than a naive one (11 dB over the whole band).
TEST (Voice, OversamplingKeepsAHighSquareFarCleanerThanANaiveOne)
{
    constexpr float frequency = 5000.0f;
    // At 10 Hz per bin, 4800 samples hold exactly 500 periods of 5 kHz, so the harmonics fall on
    // bin centres.
    constexpr int windowLength = 4800;

    zantor::Voice voice;
    voice.pitchTracking = 1;
    voice.vco1Freq = frequency;
    voice.vco1Level = 1.0f;
    voice.vco2Level = 0.0f;
    voice.noiseLevel = 0.0f;
    voice.prepare (sampleRate);
    voice.amplitudeEnvelope.setDecay (100.0f);
    voice.noteOn (60.0f, 1.0f);
    // Discards the first 10 ms after noteOn, so the measured window starts after the onset.
    render (voice, 480);

    std::vector<float> rendered, naive;

    for (int i = 0; i < windowLength; ++i)
    {
        rendered.push_back (voice.renderOscillators().mix);
        // The naive square is sampled straight from the phase with no band limiting, so it folds
        // every harmonic above 24 kHz back into the band.
        const auto phase = std::fmod ((double) i * frequency / sampleRate + 0.123, 1.0);
        naive.push_back (phase < 0.5 ? 1.0f : -1.0f);
    }

    const auto renderedDb = aliasToHarmonicDb (rendered, frequency);
    const auto naiveDb = aliasToHarmonicDb (naive, frequency);
    // RecordProperty stores both ratios in the gtest result output, so they can be read even when
    // the test passes.
    RecordProperty ("aliasDb", juce::String (renderedDb, 1).toStdString());
    RecordProperty ("naiveAliasDb", juce::String (naiveDb, 1).toStdString());
    EXPECT_LT (renderedDb, naiveDb - 20.0) << "rendered " << renderedDb << " dB, naive " << naiveDb << " dB";
}

TEST (Random48, SeedsRepeatAndValuesSpreadEvenlyOverMinusOneToOne)
{
    zantor::Random48 a (12345), b (12345), c (54321);
    auto sameAsB = true, sameAsC = true;
    auto sum = 0.0, sumOfSquares = 0.0;
    constexpr int count = 100000;

    for (int i = 0; i < count; ++i)
    {
        // Identical seeds must give identical streams, and a different seed must differ somewhere
        // in 100000 draws.
        const auto w = a.nextWhite();
        sameAsB = sameAsB && w == b.nextWhite();
        sameAsC = sameAsC && w == c.nextWhite();
        ASSERT_GE (w, -1.0f);
        ASSERT_LT (w, 1.0f);
        sum += w;
        sumOfSquares += (double) w * w;
    }

    EXPECT_TRUE (sameAsB);
    EXPECT_FALSE (sameAsC);
    EXPECT_NEAR (sum / count, 0.0, 0.01);
    // A uniform value on [−1, 1) has mean 0 and mean square 1/3, so both are checked within 0.01.
    EXPECT_NEAR (sumOfSquares / count, 1.0 / 3.0, 0.01);
}
