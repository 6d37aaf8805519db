#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/Decimator.h"
#include "processor/EnvelopeStage.h"
#include "processor/FollowingRamp.h"
#include "processor/Oscillators.h"
#include "processor/Random48.h"

namespace zantor
{

/** What the voice produces for one output sample. */
struct VoiceOutput
{
    float mix = 0.0f;             // into the pre drive: oscillators, plus noise and click unless they bypass the filter
    float vcaGain = 0.0f;         // the smoothed amplitude, 0..1
    float filterEnvelope = 0.0f;  // the filter envelope times the velocity
    float whiteNoise = 0.0f;      // this sample's raw noise, -1..1; 0 while idle
    float noiseBypassed = 0.0f;   // noise that skips the filter
    float clickBypassed = 0.0f;   // click that skips the filter
};

/** Shapes the middle of an envelope value m (0..1): a positive untz fattens the
    body, a negative one thins it; 0 and 1 stay where they are. */
float untzShape (float m, float untz, float strength) noexcept;

/** The monophonic drum voice: two oscillators with FM and hard sync, pitch
    envelopes, noise, click and the amplitude and filter envelopes. The render
    writes the public settings and calls noteOn and renderOscillators. */
class Voice
{
public:
    void prepare (double newSampleRate);

    /** Retunes the oscillators to the note; a velocity above 0 also restarts the
        envelopes and the click. */
    void noteOn (float newNote, float newVelocity) noexcept;

    /** The filter decay, shortened by the velocity through velocityToFilterDecay. */
    void setVcfDecay (float seconds) noexcept;
    void setNoiseDecay (float seconds) noexcept;

    /** Renders one output sample. The FM smoother follows fmAmount. */
    VoiceOutput renderOscillators() noexcept;

    bool isSounding() const noexcept;

    /** Idle and with the VCA closed: its output is exact silence until the next note. */
    bool isSilent() const noexcept { return ! isSounding() && vcaOut == 0.0f; }
    float getNote() const noexcept                   { return note; }
    float getVelocity() const noexcept               { return velocity; }
    float getVco1TargetFrequency() const noexcept    { return vco1TargetFrequency; }
    float getVco2TargetFrequency() const noexcept    { return vco2TargetFrequency; }
    double getSampleRate() const noexcept            { return sampleRate; }

    // Settings, written by the render.
    float vco1Freq = 0.0f, vco2Freq = 0.0f;   // base frequencies in Hz, read at note-ons; 0 picks the defaults
    int pitchTracking = 0;                    // 0 both oscillators follow the note, 1 neither, 2 VCO 2 only
    int vco1Wave = 0;                         // 0 square, 1 triangle, 2 metal, 3 sine
    int vco2Wave = 0;                         // 0 square, 1 triangle, 2 sine
    bool hardSync = false;
    float pitchMod = 0.0f, vco1PitchMod = 0.0f, vco2PitchMod = 0.0f; // semitones
    float vco1EgAmt = 0.0f, vco2EgAmt = 0.0f;                        // pitch-envelope depths in semitones
    int egShape = 1;                                                 // 0 exponential, 1 linear, 2 logarithmic
    float vco1Level = 0.6f, vco2Level = 0.2f, noiseLevel = 0.2f;
    float fmAmount = 0.3f;
    float noiseColor = 0.0f;                  // -1 dark .. 0 white .. 1 bright
    bool noiseBypassesFilter = false, clickBypassesFilter = false;
    float clickTune = 800.0f, clickDecay = 0.015f, clickLevel = 0.0f;
    float vcaEg = 0.5f;
    float attackSeconds = 0.001f;
    float vcfDecay = 0.3f;
    float velocityToFilterDecay = 0.5f;
    float untz = 0.0f;

    // The five decays; the render sets their decay times (the filter's through setVcfDecay).
    EnvelopeStage vco1PitchEnvelope, vco2PitchEnvelope, amplitudeEnvelope, filterEnvelope, noiseEnvelope;

private:
    template <int wave1, int wave2>
    float renderOscillatorCore (float vco1Frequency, float vco2Frequency, float fmDepth) noexcept;
    using OscillatorCore = float (Voice::*) (float, float, float) noexcept;
    OscillatorCore findOscillatorCore() const noexcept;
    float pitchRatio (size_t oscillator, float octaves) noexcept;
    float renderNoise (float white) noexcept;
    float renderClick() noexcept;
    float followVca (float target) noexcept;
    float shapePitchEnvelope (float level) const noexcept;

    double sampleRate = 44100.0;
    float note = 69.0f;
    float velocity = 1.0f;
    float vco1TargetFrequency = 440.0f, vco2TargetFrequency = 660.0f;

    float vco1Phase = 0.0f, vco1Direction = 1.0f, vco2Phase = 0.0f;
    MetalOscillator metal;

    float filterEnvelopeOut = 0.0f;
    bool clickActive = false;
    float clickProgress = 0.0f, clickFilterState = 0.0f;
    float noiseFilterState = 0.0f;
    Random48 random;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> vco1FrequencySmoother, vco2FrequencySmoother;
    juce::SmoothedValue<float> fmSmoother, attackRamp;
    FollowingRamp vco1PitchSmoother, vco2PitchSmoother;

    float vcaOut = 0.0f;
    float oneMsCoefficient = 0.0f;

    // The oscillator core of the current waves, and each oscillator's last pitch term
    // with its ratio: both mostly hold still from sample to sample.
    OscillatorCore core = nullptr;
    int coreWave1 = -1, coreWave2 = -1;
    std::array<float, 2> lastPitchOctaves { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };
    std::array<float, 2> lastPitchRatio { 1.0f, 1.0f };
    Decimator decimator;
};

} // namespace zantor
