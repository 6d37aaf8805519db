#include "processor/Voice.h"

#include "processor/FastExp2.h"
#include "processor/WaveformSteps.h"

namespace zantor
{

namespace
{

constexpr int oversampling = Decimator::factor;
static_assert (std::tuple_size<Steps>::value == oversampling);
constexpr int metalWave = 2;
constexpr float soundingThreshold = 0.0001f;
constexpr float vcaSilence = 0.000001f;
constexpr float untzThreshold = 0.0001f;

// Without a base frequency of their own the oscillators sit at C and G above middle C.
const float defaultVco1Frequency = 440.0f * std::exp2 (-0.75f);
const float defaultVco2Frequency = 440.0f * std::exp2 (-1.0f / 6.0f);

/** Brings a phase back into 0..1. */
float wrapPhase (float phase) noexcept
{
    while (phase >= 1.0f)
        phase -= 1.0f;

    while (phase < 0.0f)
        phase += 1.0f;

    return phase;
}

/** Like jlimit, but a NaN comes out as the lower limit, so nothing non-finite
    reaches the phase accumulators. */
float clampFrequency (float frequency, float lower, float upper) noexcept
{
    return frequency > lower ? (frequency < upper ? frequency : upper) : lower;
}

} // namespace

float untzShape (float m, float untz, float strength) noexcept
{
    const auto body = 4.0f * m * (1.0f - m);
    return juce::jlimit (0.0f, 1.0f, (1.0f + untz * strength * body) * m);
}

void Voice::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    for (auto* stage : { &vco1PitchEnvelope, &vco2PitchEnvelope, &amplitudeEnvelope, &filterEnvelope, &noiseEnvelope })
        stage->prepare (sampleRate);

    const auto rampLength = (int) std::floor (sampleRate * 0.001);

    vco1FrequencySmoother.reset (rampLength);
    vco2FrequencySmoother.reset (rampLength);
    fmSmoother.reset (rampLength);
    vco1PitchSmoother.reset (rampLength);
    vco2PitchSmoother.reset (rampLength);
    attackRamp.reset (rampLength);

    vco1FrequencySmoother.setCurrentAndTargetValue (vco1TargetFrequency);
    vco2FrequencySmoother.setCurrentAndTargetValue (vco2TargetFrequency);
    fmSmoother.setCurrentAndTargetValue (fmAmount);
    attackRamp.setCurrentAndTargetValue (1.0f);

    vcaOut = 0.0f;
    decimator.reset();
    oneMsCoefficient = (float) (1.0 - std::exp (-1.0 / (sampleRate * 0.001)));
    noiseFilterState = 0.0f;
}

void Voice::setVcfDecay (float seconds) noexcept
{
    vcfDecay = seconds;
    filterEnvelope.setDecay (std::max ((1.0f - velocityToFilterDecay * velocity) * seconds, 0.01f));
}

void Voice::setNoiseDecay (float seconds) noexcept
{
    noiseEnvelope.setDecay (seconds);
}

void Voice::noteOn (float newNote, float newVelocity) noexcept
{
    note = newNote;

    auto f1 = vco1Freq > 0.0f ? vco1Freq : defaultVco1Frequency;
    auto f2 = vco2Freq > 0.0f ? vco2Freq : defaultVco2Frequency;
    const auto ratio = std::exp2 ((newNote - 60.0f) / 12.0f);

    if (pitchTracking == 0)
        f1 *= ratio;

    if (pitchTracking == 0 || pitchTracking == 2)
        f2 *= ratio;

    vco1TargetFrequency = f1;
    vco2TargetFrequency = f2;
    vco1FrequencySmoother.setTargetValue (f1);
    vco2FrequencySmoother.setTargetValue (f2);

    // A silent step only retunes: the sound that is already there decays at the new pitch.
    if (newVelocity <= 0.0f)
        return;

    velocity = newVelocity;
    vco1PitchEnvelope.trigger (1.0f);
    vco2PitchEnvelope.trigger (1.0f);
    setVcfDecay (vcfDecay);
    filterEnvelope.trigger (1.0f);
    noiseEnvelope.trigger (1.0f);

    attackRamp.reset ((int) std::floor ((double) attackSeconds * sampleRate));
    attackRamp.setCurrentAndTargetValue (0.0f);
    attackRamp.setTargetValue (1.0f);

    amplitudeEnvelope.trigger (velocity);

    metal.reset();
    clickProgress = 0.0f;
    clickFilterState = 0.0f;
    clickActive = true;
}

bool Voice::isSounding() const noexcept
{
    return amplitudeEnvelope.getLevel() > soundingThreshold;
}

VoiceOutput Voice::renderOscillators() noexcept
{
    VoiceOutput out;

    if (! isSounding())
    {
        decimator.reset();
        filterEnvelopeOut = 0.0f;
        noiseFilterState = 0.0f;
        out.vcaGain = followVca (0.0f);
        return out;
    }

    const auto e1 = shapePitchEnvelope (vco1PitchSmoother.follow (vco1PitchEnvelope.advance()));
    const auto e2 = shapePitchEnvelope (vco2PitchSmoother.follow (vco2PitchEnvelope.advance()));

    const auto shaping = std::abs (untz) >= untzThreshold;

    // The stored level keeps decaying unshaped; only this sample's VCA level is shaped.
    auto vcaLevel = amplitudeEnvelope.advance();

    if (shaping)
        vcaLevel = untzShape (juce::jlimit (0.0f, 1.0f, vcaLevel / std::max (velocity, 0.000001f)), untz, 0.72f) * velocity;

    const auto attack = attackRamp.getNextValue();

    auto filterLevel = filterEnvelope.advance();

    if (shaping)
        filterLevel = untzShape (juce::jlimit (0.0f, 1.0f, filterLevel), untz, untz < 0.0f ? 0.28f : 0.32f);

    // A rising filter envelope (a retrigger) takes 1 ms to get there, so the cutoff does not jump.
    if (filterLevel > filterEnvelopeOut)
        filterLevel = filterEnvelopeOut + (filterLevel - filterEnvelopeOut) * oneMsCoefficient;

    filterEnvelopeOut = filterLevel;
    out.filterEnvelope = filterEnvelopeOut * velocity;

    const auto f1 = vco1FrequencySmoother.getNextValue();
    const auto f2 = vco2FrequencySmoother.getNextValue();
    fmSmoother.setTargetValue (fmAmount);
    const auto fmDepth = fmSmoother.getNextValue() * f2;

    if (vco1Wave != coreWave1 || vco2Wave != coreWave2)
    {
        coreWave1 = vco1Wave;
        coreWave2 = vco2Wave;
        core = findOscillatorCore();
    }

    // The pitch terms are constant over the eight oversampled steps of this sample.
    const auto vco1Frequency = f1 * pitchRatio (0, (pitchMod + vco1PitchMod + e1 * vco1EgAmt * velocity) / 12.0f);
    const auto vco2Frequency = f2 * pitchRatio (1, (pitchMod + vco2PitchMod + e2 * vco2EgAmt * velocity) / 12.0f);
    const auto oscillators = (this->*core) (vco1Frequency, vco2Frequency, fmDepth);

    out.whiteNoise = random.nextWhite();
    const auto noise = renderNoise (out.whiteNoise) * noiseLevel * noiseEnvelope.advance();
    const auto click = renderClick();

    out.noiseBypassed = noiseBypassesFilter ? noise : 0.0f;
    out.clickBypassed = clickBypassesFilter ? click : 0.0f;
    out.mix = oscillators + (noiseBypassesFilter ? 0.0f : noise) + (clickBypassesFilter ? 0.0f : click);
    out.vcaGain = followVca (attack * vcaLevel);
    return out;
}

Voice::OscillatorCore Voice::findOscillatorCore() const noexcept
{
    // One instance of the oscillator core per pair of waves, so the inner loop does not
    // branch on them. Unknown wave numbers play a sine, as oscillatorWaveform does.
    static constexpr OscillatorCore cores[4][3] {
        { &Voice::renderOscillatorCore<0, 0>, &Voice::renderOscillatorCore<0, 1>, &Voice::renderOscillatorCore<0, 2> },
        { &Voice::renderOscillatorCore<1, 0>, &Voice::renderOscillatorCore<1, 1>, &Voice::renderOscillatorCore<1, 2> },
        { &Voice::renderOscillatorCore<2, 0>, &Voice::renderOscillatorCore<2, 1>, &Voice::renderOscillatorCore<2, 2> },
        { &Voice::renderOscillatorCore<3, 0>, &Voice::renderOscillatorCore<3, 1>, &Voice::renderOscillatorCore<3, 2> }
    };
    return cores[vco1Wave >= 0 && vco1Wave <= 3 ? vco1Wave : 3][vco2Wave >= 0 && vco2Wave <= 2 ? vco2Wave : 2];
}

float Voice::pitchRatio (size_t oscillator, float octaves) noexcept
{
    if (octaves != lastPitchOctaves[oscillator])
    {
        lastPitchOctaves[oscillator] = octaves;
        lastPitchRatio[oscillator] = fastExp2 (octaves);
    }
    return lastPitchRatio[oscillator];
}

template <int wave1, int wave2>
float Voice::renderOscillatorCore (float vco1Frequency, float vco2Frequency, float fmDepth) noexcept
{
    const auto oversampledRate = (float) (oversampling * sampleRate);
    const auto nyquist = 0.5f * oversampledRate;
    const auto incrementPerHz = 1.0f / oversampledRate;

    const auto i1 = clampFrequency (vco1Frequency, 0.0f, nyquist) * incrementPerHz;
    const auto i2Base = clampFrequency (vco2Frequency, 0.0f, nyquist) * incrementPerHz;
    const auto i2PerVco1 = 2.0f * fmDepth * incrementPerHz;

    // The phases accumulate step by step, as they always have; the waves of the eight
    // steps are then looked up side by side.
    Steps g, syncFractions;
    unsigned syncEvents = 0; // bit n: VCO 1 passed its sync point in step n

    if constexpr (wave1 == metalWave)
    {
        // Metal's increment is fixed for the sample and it gives no sync events.
        metal.process (i1, g);
    }
    else
    {
        Steps phases, directions;
        auto phase1 = vco1Phase;
        auto direction = vco1Direction;
        const auto increment = i1 * direction;
        auto flatSquare = false;

        if constexpr (wave1 == 0)
        {
            // The square mostly holds one level for the whole sample; then only where
            // the phase ends matters, not the steps in between.
            auto p = phase1 + increment;
            const auto firstPhase = p;
            for (std::size_t n = 1; n < phases.size(); ++n)
                p += increment;

            flatSquare = p < 1.0f && p >= 0.0f && squareIsFlatBetween (firstPhase, p, juce::jlimit (0.0f, 0.5f, i1));

            if (flatSquare)
            {
                g.fill ((firstPhase < 0.5f ? 1.0f : -1.0f) * direction);
                vco1Phase = p;
            }
        }

        if (! flatSquare)
        {
            // Mostly the phase runs the whole sample without reaching either end.
            auto p = phase1;
            for (auto& phase : phases)
                phase = p += increment;

            if (p < 1.0f && p >= 0.0f)
            {
                directions.fill (direction);
                phase1 = p;
            }
            else
            {
                for (std::size_t n = 0; n < phases.size(); ++n)
                {
                    // A triangle core: the phase runs up to 1 and back down to 0. The top of each
                    // sweep is VCO 1's sync point; the sync fraction is the part of the step before it.
                    p = phase1 + i1 * direction;

                    if (p >= 1.0f)
                    {
                        syncFractions[n] = juce::jlimit (0.0f, 1.0f, (1.0f - phase1) / std::max (i1 * direction, 1.0e-12f));
                        p = 2.0f - p;
                        direction = -direction;
                        syncEvents |= 1u << n;
                    }

                    if (p < 0.0f)
                    {
                        p = -p;
                        direction = -direction;
                    }

                    phase1 = p;
                    phases[n] = p;
                    directions[n] = direction;
                }
            }

            vco1Phase = phase1;
            vco1Direction = direction;

            // Every wave is odd-symmetric about its middle, so flipping the sign on the
            // way down continues the wave at VCO 1's frequency. Only the size of the
            // increment matters to the wave, and that is i1 either way.
            Steps increments;
            increments.fill (i1);
            waveformSteps<wave1> (phases, increments, g);

            for (std::size_t n = 0; n < g.size(); ++n)
                g[n] *= directions[n];
        }
    }

    // Through-zero FM from VCO 1, limited to the oversampled Nyquist frequency either way.
    Steps i2;
    fmIncrements (i2Base, i2PerVco1, g, i2);

    if (! hardSync)
        syncEvents = 0;

    Steps phases2;
    auto phase2 = vco2Phase;

    // Mostly VCO 2 neither wraps nor resets within the sample.
    for (std::size_t n = 0; n < phases2.size(); ++n)
        phases2[n] = phase2 += i2[n];

    if (syncEvents != 0 || ! withinOnePeriod (phases2))
    {
        phase2 = vco2Phase;

        for (std::size_t n = 0; n < phases2.size(); ++n)
        {
            phase2 = (syncEvents & (1u << n)) != 0 ? wrapPhase ((1.0f - syncFractions[n]) * i2[n])
                                                   : wrapPhase (phase2 + i2[n]);
            phases2[n] = phase2;
        }
    }

    Steps h;
    waveformSteps<wave2> (phases2, i2, h);

    // A synced step mixes the wave up to the reset with the wave after it.
    for (std::size_t n = 0; syncEvents >> n != 0; ++n)
    {
        if ((syncEvents & (1u << n)) == 0)
            continue;

        const auto before = syncFractions[n];
        const auto after = 1.0f - before;
        const auto atSync = wrapPhase ((n == 0 ? vco2Phase : phases2[n - 1]) + i2[n] * before);

        h[n] = after * oscillatorWaveform (wave2, phases2[n], after * i2[n])
             + before * oscillatorWaveform (wave2, atSync, before * i2[n]);
    }

    vco2Phase = phase2;

    Steps oversampled;
    for (std::size_t n = 0; n < oversampled.size(); ++n)
        oversampled[n] = h[n] * vco2Level + g[n] * vco1Level;

    return decimator.process (oversampled);
}

float Voice::renderNoise (float white) noexcept
{
    const auto colour = juce::jlimit (-1.0f, 1.0f, noiseColor);

    if (std::abs (colour) <= 0.001f)
    {
        noiseFilterState = white;
        return white;
    }

    // One pole: the low-passed noise is the dark colour, what it leaves out the bright one.
    const auto pole = colour < 0.0f ? -colour * 0.97f : 1.0f - colour * 0.65f;
    noiseFilterState = (1.0f - pole) * white + pole * noiseFilterState;
    return colour < 0.0f ? noiseFilterState : white - noiseFilterState;
}

float Voice::renderClick() noexcept
{
    // At level 0 the click stands still, so raising the level before the next note-on continues it.
    if (! clickActive || clickLevel <= 0.0f)
        return 0.0f;

    clickProgress += (float) (1.0 / ((double) std::max (clickDecay, 0.001f) * sampleRate));

    if (clickProgress >= 1.0f)
    {
        clickProgress = 1.0f;
        clickActive = false;
    }

    const auto envelope = std::exp (-10.0f * clickProgress);
    const auto white = random.nextWhite();
    const auto coefficient = juce::jlimit (0.0f, 0.99f, (float) (juce::MathConstants<double>::twoPi * clickTune / sampleRate));
    clickFilterState += (white - clickFilterState) * coefficient;
    return clickFilterState * clickLevel * envelope * velocity * 2.0f;
}

float Voice::followVca (float target) noexcept
{
    vcaOut += (target - vcaOut) * oneMsCoefficient;

    if (std::abs (vcaOut) < vcaSilence)
        vcaOut = 0.0f;

    return vcaOut;
}

float Voice::shapePitchEnvelope (float level) const noexcept
{
    switch (egShape)
    {
        case 0:  return level * level;
        case 2:  return std::sqrt (std::max (level, 0.0f));
        default: return level;
    }
}

} // namespace zantor
