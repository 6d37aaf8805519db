#include "processor/Voice.h"

namespace zantor
{

namespace
{

constexpr int oversampling = 8;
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

    vco1PitchSmoother.setTargetValue (vco1PitchEnvelope.advance());
    vco2PitchSmoother.setTargetValue (vco2PitchEnvelope.advance());
    const auto e1 = shapePitchEnvelope (vco1PitchSmoother.getNextValue());
    const auto e2 = shapePitchEnvelope (vco2PitchSmoother.getNextValue());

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

    // The pitch terms are constant over the eight oversampled steps of this sample.
    renderOscillatorCore (f1 * std::exp2 ((pitchMod + vco1PitchMod + e1 * vco1EgAmt * velocity) / 12.0f),
                          f2 * std::exp2 ((pitchMod + vco2PitchMod + e2 * vco2EgAmt * velocity) / 12.0f),
                          fmDepth);

    out.whiteNoise = random.nextWhite();
    const auto noise = renderNoise (out.whiteNoise) * noiseLevel * noiseEnvelope.advance();
    const auto oscillators = decimator.decimate();
    const auto click = renderClick();

    out.noiseBypassed = noiseBypassesFilter ? noise : 0.0f;
    out.clickBypassed = clickBypassesFilter ? click : 0.0f;
    out.mix = oscillators + (noiseBypassesFilter ? 0.0f : noise) + (clickBypassesFilter ? 0.0f : click);
    out.vcaGain = followVca (attack * vcaLevel);
    return out;
}

void Voice::renderOscillatorCore (float vco1Frequency, float vco2Frequency, float fmDepth) noexcept
{
    const auto oversampledRate = (float) (oversampling * sampleRate);
    const auto nyquist = 0.5f * oversampledRate;
    const auto incrementPerHz = 1.0f / oversampledRate;

    const auto i1 = clampFrequency (vco1Frequency, 0.0f, nyquist) * incrementPerHz;
    const auto vco2Base = clampFrequency (vco2Frequency, 0.0f, nyquist);
    const auto fmHz = 2.0f * fmDepth;

    const auto wave1 = vco1Wave;
    const auto wave2 = vco2Wave;
    const auto sync = hardSync;
    const auto level1 = vco1Level;
    const auto level2 = vco2Level;
    auto phase1 = vco1Phase;
    auto direction = vco1Direction;
    auto phase2 = vco2Phase;

    for (int step = 0; step < oversampling; ++step)
    {
        float g;
        auto syncEvent = false;
        auto syncFraction = 1.0f;

        if (wave1 == 2)
        {
            g = metal.process (i1);
        }
        else
        {
            // A triangle core: the phase runs up to 1 and back down to 0. The top of each
            // sweep is VCO 1's sync point; j is the part of the step taken before it.
            auto p = phase1 + i1 * direction;

            if (p >= 1.0f)
            {
                syncFraction = juce::jlimit (0.0f, 1.0f, (1.0f - phase1) / std::max (i1 * direction, 1.0e-12f));
                p = 2.0f - p;
                direction = -direction;
                syncEvent = true;
            }

            if (p < 0.0f)
            {
                p = -p;
                direction = -direction;
            }

            phase1 = p;

            // Every wave is odd-symmetric about its middle, so flipping the sign on the
            // way down continues the wave at VCO 1's frequency.
            g = oscillatorWaveform (wave1, p, i1 * direction) * direction;
        }

        const auto i2 = clampFrequency (vco2Base + fmHz * g, -nyquist, nyquist) * incrementPerHz;
        float h;

        if (sync && syncEvent)
        {
            const auto before = syncFraction;
            const auto after = 1.0f - syncFraction;
            const auto atSync = wrapPhase (phase2 + i2 * before);
            const auto afterReset = wrapPhase (after * i2);

            h = after * oscillatorWaveform (wave2, afterReset, after * i2)
              + before * oscillatorWaveform (wave2, atSync, before * i2);
            phase2 = afterReset;
        }
        else
        {
            phase2 = wrapPhase (phase2 + i2);
            h = oscillatorWaveform (wave2, phase2, i2);
        }

        decimator.write (h * level2 + g * level1);
    }

    vco1Phase = phase1;
    vco1Direction = direction;
    vco2Phase = phase2;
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
