#pragma once

#include "processor/ChainRun.h"
#include "processor/HostTransport.h"
#include "processor/LadderFilter.h"
#include "processor/Lfo.h"
#include "processor/Modulation.h"
#include "processor/RenderParameters.h"
#include "processor/Saturator.h"
#include "processor/SequencerClock.h"
#include "processor/SequencerState.h"
#include "processor/Voice.h"

namespace zantor
{

/** A MIDI note-on of the current block. */
struct NoteEvent
{
    int sampleOffset = 0;
    int note = 60;
    float velocity = 1.0f; // 0..1
};

constexpr int maxNotesPerBlock = 256;

/** The normalisable ranges through which modulation moves the decay times; a null
    range leaves that decay unmodulated. */
struct DecayRanges
{
    const juce::NormalisableRange<float>* vcfDecay = nullptr;
    const juce::NormalisableRange<float>* vcaDecay = nullptr;
    const juce::NormalisableRange<float>* vcoDecay = nullptr;
    const juce::NormalisableRange<float>* noiseDecay = nullptr;
    const juce::NormalisableRange<float>* clickDecay = nullptr;
};

/** The whole sound path of one instance: the sequencer clock and its lanes, the LFO
    and the modulation routing, the voice, the drives, the filter and the VCA. It
    renders a block sample by sample through the clock and the voice, and the rest of
    the chain in runs of those samples; it never allocates or locks. */
class DrumRenderer
{
public:
    explicit DrumRenderer (SequencerFlags& flags);

    /** Sets the sample rate and starts every smoothed value at its parameter's value. */
    void prepare (double sampleRate, const RenderParameters& parameters, const DecayRanges& ranges);

    /** Renders numSamples into left and, when it is not null, right. The notes are
        in sample order. */
    void render (float* left,
                 float* right,
                 int numSamples,
                 const NoteEvent* notes,
                 int numNotes,
                 const HostTransport& transport,
                 const RenderParameters& parameters,
                 double nowMs) noexcept;

    void setConstructionTime (double ms) noexcept { clock.setConstructionTime (ms); }

    SequencerState sequencer;
    Voice voice;
    LadderFilter filter;
    Lfo lfo;

    const SequencerClock& getClock() const noexcept { return clock; }

private:
    /** A decay time moved through its parameter's normalised travel. The block's
        position is worked out once; a sample without modulation costs nothing. */
    struct ModulatedDecay
    {
        void begin (const juce::NormalisableRange<float>* range, float blockValue) noexcept;
        float at (float modulation) noexcept;

        const juce::NormalisableRange<float>* range = nullptr;
        float unmodulated = 0.0f;
        float position = 0.0f;
        float lastModulation = 0.0f, lastValue = 0.0f;
    };

    void applyBlockSettings (const RenderParameters& p) noexcept;

    /** The voice settings that modulation can move, as their unmodulated values. */
    void applyUnmodulated (const RenderParameters& p) noexcept;
    void applyModulation (int kind, float modulation, const RenderParameters& p) noexcept;
    static bool isVoiceSetting (int kind) noexcept;
    bool resonanceMayBeModulated (int modAKind, int modBKind, int lfoKind) const noexcept;
    /** The chain after the voice for the samples of the run, which start at left and right. */
    void renderRun (const ChainRun::Settings& settings, float* left, float* right) noexcept;
    void renderSilence (float* left, float* right, int numSamples, const RenderParameters& p,
                        int modAKind, int modBKind, double bpm) noexcept;

    SequencerFlags& flags;
    SequencerClock clock;
    double sampleRate = 44100.0;
    DecayRanges decayRanges;

    juce::SmoothedValue<float> smoothedCutoff, smoothedResonance, smoothedVolume, smoothedVco1Level,
        smoothedVco2Level, smoothedPreDrive, smoothedPostDrive;

    float stepModA = 0.0f, stepModB = 0.0f;
    Saturator preSaturator, postSaturator;
    ModulatedDecay vcfDecay, vcaDecay, vcoDecay, vco2Decay, noiseDecay, clickDecay;
    ModulationTargets laneSums; // the mod lanes' sums change only when a step sounds
    ChainRun run;
};

} // namespace zantor
