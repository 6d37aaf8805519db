/*
 * Renders a block sample by sample. The clock ticks; a sounding step reads its lane values and
 * recomputes the mod-lane sums; the LFO advances; and the voice's oscillator output joins a
 * ChainRun. renderRun sends that run through the drives and the filter whenever it fills or a step
 * sounds. prepare sets the rates and smoothers first. Each render opens with clock.beginBlock and
 * closes with clock.endBlock, including on the silent path.
 */
#include "processor/DrumRenderer.h"

#include "processor/FastExp2.h"

#include <algorithm>
#include <cmath>

namespace zantor
{

namespace
{
namespace Kind = ModulationKind;

float clampUnit (float x) noexcept { return juce::jlimit (0.0f, 1.0f, x); }
float clampBipolar (float x) noexcept { return juce::jlimit (-1.0f, 1.0f, x); }
// Scales by 2^(2m): 0.5 doubles, 1 quadruples and -1 quarters. Zero skips fastExp2 and returns
// exactly 1.
float octaves (float modulation) noexcept { return modulation == 0.0f ? 1.0f : fastExp2 (2.0f * modulation); }

} // namespace

// With no range, the block value is used as given. Otherwise it is snapped, its normalised
// position is stored for at(), and the cached modulation is cleared.
void DrumRenderer::ModulatedDecay::begin (const juce::NormalisableRange<float>* rangeToUse, float blockValue) noexcept
{
    range = rangeToUse;
    if (range == nullptr)
    {
        unmodulated = blockValue;
        return;
    }

    unmodulated = range->snapToLegalValue (blockValue);
    position = range->convertTo0to1 (unmodulated);
    lastModulation = 0.0f;
}

float DrumRenderer::ModulatedDecay::at (float modulation) noexcept
{
    if (range == nullptr || modulation == 0.0f)
        return unmodulated;

    // A mod lane holds its value for a whole step: skip the skewed range's pow and log.
    if (modulation != lastModulation)
    {
        lastModulation = modulation;
        // Modulation moves up to half the normalised travel. Position 0.4 with 0.5 gives 0.65;
        // position 0.8 with 1 clamps to 1 before converting back.
        lastValue = range->snapToLegalValue (range->convertFrom0to1 (clampUnit (position + 0.5f * modulation)));
    }
    return lastValue;
}

DrumRenderer::DrumRenderer (SequencerFlags& flagsToUse)
    : flags (flagsToUse), clock (flagsToUse, sequencer.currentStep)
{
}

void DrumRenderer::prepare (double newSampleRate, const RenderParameters& p, const DecayRanges& ranges)
{
    sampleRate = newSampleRate;
    sequencer.sampleRate = newSampleRate;
    clock.setSampleRate (newSampleRate);
    decayRanges = ranges;

    voice.prepare (newSampleRate);

    // The last two calls decide the filter's starting coefficients.
    filter.reset ((float) newSampleRate);
    filter.setCutoff (1000.0f);
    filter.setResonance (0.0f);
    filter.setCutoff (800.0f);
    filter.setResonance (0.4f);

    const std::pair<juce::SmoothedValue<float>*, float> smoothers[] = {
        { &smoothedCutoff, p.cutoff }, { &smoothedResonance, p.resonance }, { &smoothedVolume, p.volume },
        { &smoothedVco1Level, p.vco1Level }, { &smoothedVco2Level, p.vco2Level },
        { &smoothedPreDrive, p.preDrive }, { &smoothedPostDrive, p.postDrive },
    };

    for (auto [smoother, value] : smoothers)
    {
        // Each smoother ramps over 10 ms at the new rate and starts settled at its parameter
        // value, so the first block does not glide in.
        smoother->reset (newSampleRate, 0.01);
        smoother->setCurrentAndTargetValue (value);
    }
}

// Smoothed parameters only get new targets here; the other values go straight into the voice, the
// filter and the sequencer steps. applyUnmodulated and the modulation later overwrite some of
// these voice fields.
void DrumRenderer::applyBlockSettings (const RenderParameters& p) noexcept
{
    smoothedCutoff.setTargetValue (p.cutoff);
    smoothedResonance.setTargetValue (p.resonance);
    smoothedVolume.setTargetValue (p.volume);
    smoothedVco1Level.setTargetValue (p.vco1Level);
    smoothedVco2Level.setTargetValue (p.vco2Level);
    smoothedPreDrive.setTargetValue (p.preDrive);
    smoothedPostDrive.setTargetValue (p.postDrive);

    voice.vco1Freq = p.vco1Freq;
    voice.vco2Freq = p.vco2Freq;
    voice.pitchTracking = (int) p.seqPitchMod;
    voice.hardSync = p.hardSync > 0.5f;
    voice.vco1Wave = (int) p.vco1Wave;
    voice.vco2Wave = (int) p.vco2Wave;
    filter.highPass = (int) p.vcfMode == 1;
    voice.vco1EgAmt = p.vco1EgAmt;
    voice.vco2EgAmt = p.vco2EgAmt;
    voice.vcaEg = p.vcaEg;
    // Attack grows linearly with vcaEg: 0 gives 1 ms and 1 gives 100 ms.
    voice.attackSeconds = p.vcaEg * 0.099f + 0.001f;
    voice.clickDecay = p.clickDecay;
    voice.clickLevel = p.clickLevel;
    voice.egShape = (int) p.vcoEgShape;
    voice.noiseColor = p.noiseColor;
    voice.setNoiseDecay (p.noiseDecay);
    voice.noiseBypassesFilter = p.noiseVcfBypass > 0.5f;
    voice.clickBypassesFilter = p.clickVcfBypass > 0.5f;
    voice.velocityToFilterDecay = juce::jlimit (0.0f, 0.98f, p.velVcfDecaySens);
    voice.untz = clampBipolar (p.untz);

    for (size_t n = 0; n < (size_t) numSteps; ++n)
        sequencer.steps[n] = { p.stepPitch[n], p.stepVel[n], p.stepModA[n], p.stepModB[n] };
}

// Any source routed to resonance rules out the silent path. So does a current or target resonance
// above the filter's noise-floor threshold.
bool DrumRenderer::resonanceMayBeModulated (int modAKind, int modBKind, int lfoKind) const noexcept
{
    const auto highest = std::max (smoothedResonance.getCurrentValue(), smoothedResonance.getTargetValue());
    return modAKind == Kind::resonance || modBKind == Kind::resonance || lfoKind == Kind::resonance
           || highest > LadderFilter::noiseFloorResonance;
}

void DrumRenderer::renderSilence (float* left, float* right, int numSamples, const RenderParameters& p,
                                  int modAKind, int modBKind, double bpm) noexcept
{
    // Nothing can sound in this block: no step, no note, the voice is silent and the
    // filter is at rest without a noise floor. Only the clock, the glides and the
    // LFO move on, exactly as they would in the full loop.
    ModulationTargets laneModulation;
    // The lane sums come from the step values held since the last sounding step, so the LFO rate
    // matches what the full loop would use.
    laneModulation.add (stepModA, modAKind, 1.0f);
    laneModulation.add (stepModB, modBKind, 1.0f);
    const auto lfoRateHz = juce::jlimit (0.01f, 20.0f, p.lfoRate * octaves (laneModulation[Kind::lfoRate]));
    const int lfoWave = (int) p.lfoWave;
    const bool lfoSync = p.lfoSync > 0.5f, lfoRetrig = p.lfoRetrig > 0.5f;

    // Each smoother advances by at most numSamples values and stops once it settles, landing where
    // the per-sample loop would leave it.
    for (auto* smoother : { &smoothedCutoff, &smoothedResonance, &smoothedVolume, &smoothedVco1Level,
                            &smoothedVco2Level, &smoothedPreDrive, &smoothedPostDrive })
        for (int i = 0; i < numSamples && smoother->isSmoothing(); ++i)
            smoother->getNextValue();

    if (lfoSync && ! lfoRetrig)
    {
        // Locked to the beat, the LFO follows the clock's position sample by sample.
        for (int i = 0; i < numSamples; ++i)
        {
            clock.tick (i);
            lfo.advance (lfoWave, lfoRateHz, lfoSync, lfoRetrig, bpm, clock.getBeatPosition(), sampleRate);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            clock.tick (i);
        lfo.advanceFreeRunning (numSamples, lfoWave, lfoRateHz, lfoSync, bpm, sampleRate);
    }

    juce::FloatVectorOperations::clear (left, numSamples);
    if (right != nullptr)
        juce::FloatVectorOperations::clear (right, numSamples);
}

// True for each kind that applyModulation writes into a voice field; every other kind returns
// false.
bool DrumRenderer::isVoiceSetting (int kind) noexcept
{
    switch (kind)
    {
        case Kind::pitch: case Kind::vco1Pitch: case Kind::vco2Pitch: case Kind::vco1PitchEg: case Kind::vco2PitchEg:
        case Kind::clickTune: case Kind::clickLevel: case Kind::fmAmount: case Kind::untz: case Kind::vcaEg:
        case Kind::noise: case Kind::noiseColor: case Kind::vcfDecay: case Kind::vcaDecay: case Kind::vcoDecay:
        case Kind::vco2Decay: case Kind::noiseDecay: case Kind::clickDecay:
            return true;
        default:
            return false;
    }
}

void DrumRenderer::applyUnmodulated (const RenderParameters& p) noexcept
{
    // Each listed kind is reapplied with zero modulation, which restores its block value.
    // noiseDecay and clickDecay keep what applyBlockSettings set.
    voice.pitchMod = voice.vco1PitchMod = voice.vco2PitchMod = 0.0f;
    for (const int kind : { Kind::vco1PitchEg, Kind::vco2PitchEg, Kind::clickTune, Kind::clickLevel, Kind::fmAmount,
                            Kind::untz, Kind::vcaEg, Kind::noise, Kind::noiseColor, Kind::vcfDecay, Kind::vcaDecay,
                            Kind::vcoDecay, Kind::vco2Decay })
        applyModulation (kind, 0.0f, p);
}

// m is the summed modulation. Some worked values: pitch at 0.5 gives 6. vco1PitchEg at 20 with m
// of 1 gives 50, clamped to ±60. clickTune at 1000 with m of 0.5 gives 2000, clamped to 20..8000.
void DrumRenderer::applyModulation (int kind, float m, const RenderParameters& p) noexcept
{
    switch (kind)
    {
        case Kind::pitch:       voice.pitchMod = 12.0f * m; break;
        case Kind::vco1Pitch:   voice.vco1PitchMod = 12.0f * m; break;
        case Kind::vco2Pitch:   voice.vco2PitchMod = 12.0f * m; break;
        case Kind::vco1PitchEg: voice.vco1EgAmt = juce::jlimit (-60.0f, 60.0f, p.vco1EgAmt + 0.5f * m * 60.0f); break;
        case Kind::vco2PitchEg: voice.vco2EgAmt = juce::jlimit (-60.0f, 60.0f, p.vco2EgAmt + 0.5f * m * 60.0f); break;
        case Kind::clickTune:   voice.clickTune = juce::jlimit (20.0f, 8000.0f, p.clickTune * octaves (m)); break;
        case Kind::clickLevel:  voice.clickLevel = clampUnit (p.clickLevel + m); break;
        case Kind::fmAmount:    voice.fmAmount = clampUnit (p.fmAmount + m); break;
        case Kind::untz:        voice.untz = clampBipolar (p.untz + m); break;
        case Kind::vcaEg:
            // vcaEg at 0.2 with m of 1 gives 0.7 and an attack near 70 ms.
            voice.vcaEg = clampUnit (p.vcaEg + 0.5f * m);
            voice.attackSeconds = voice.vcaEg * 0.099f + 0.001f;
            break;
        case Kind::noise:       voice.noiseLevel = clampUnit (p.noiseLevel + m); break;
        case Kind::noiseColor:  voice.noiseColor = clampBipolar (p.noiseColor + m); break;
        case Kind::vcfDecay:    voice.setVcfDecay (vcfDecay.at (m)); break;
        case Kind::vcaDecay:    voice.amplitudeEnvelope.setDecay (vcaDecay.at (m)); break;
        case Kind::vcoDecay:    voice.vco1PitchEnvelope.setDecay (vcoDecay.at (m)); break;
        case Kind::vco2Decay:   voice.vco2PitchEnvelope.setDecay (vco2Decay.at (m)); break;
        case Kind::noiseDecay:  voice.setNoiseDecay (noiseDecay.at (m)); break;
        case Kind::clickDecay:  voice.clickDecay = clickDecay.at (m); break;
        default: break;
    }
}

void DrumRenderer::renderRun (const ChainRun::Settings& settings, float* left, float* right) noexcept
{
    // The smoothers go to the run first. Then come the pre saturator, the filter and the post
    // saturator into the outputs, in that order.
    run.take (ChainRun::baseCutoff, smoothedCutoff);
    run.take (ChainRun::resonance, smoothedResonance);
    run.take (ChainRun::volume, smoothedVolume);
    run.take (ChainRun::preDrive, smoothedPreDrive);
    run.take (ChainRun::postDrive, smoothedPostDrive);
    run.prepareFilterInput (settings, preSaturator);
    run.filter (filter);
    run.finish (settings, postSaturator, left, right);
}

void DrumRenderer::render (float* left,
                           float* right,
                           int numSamples,
                           const NoteEvent* notes,
                           int numNotes,
                           const HostTransport& transport,
                           const RenderParameters& p,
                           double nowMs) noexcept
{
    ClockSettings clockSettings;
    clockSettings.tempo = p.tempo;
    clockSettings.clockMultIndex = (int) p.clockMult;
    clockSettings.swing = p.swing;
    clockSettings.resetOnStart = p.seqResetOnStart >= 0.5f;
    clockSettings.laneChoices = { p.pitchSteps, p.velSteps, p.modASteps, p.modBSteps };
    clock.beginBlock (transport, clockSettings, nowMs);

    // The trigger sounds with the previous block's settings.
    if (flags.triggerRequested.exchange (false))
        voice.noteOn (60.0f, 1.0f);

    const int modAKind = kindForChoice (modDestinationKinds, (int) p.modADest);
    const int modBKind = kindForChoice (modDestinationKinds, (int) p.modBDest);
    const int lfoKind = kindForChoice (lfoDestinationKinds, (int) p.lfoDest);
    const float lfoDepth = getLfoDepthScale (lfoKind);
    const int lfoWave = (int) p.lfoWave;
    const bool lfoSync = p.lfoSync > 0.5f, lfoRetrig = p.lfoRetrig > 0.5f;

    applyBlockSettings (p);

    // The decays must be begun before applyUnmodulated, because its zero modulation reads each
    // helper's unmodulated value.
    vcfDecay.begin (decayRanges.vcfDecay, p.vcfDecay);
    vcaDecay.begin (decayRanges.vcaDecay, p.vcaDecay);
    vcoDecay.begin (decayRanges.vcoDecay, p.vcoDecay);
    vco2Decay.begin (decayRanges.vcoDecay, p.vco2Decay); // the two VCO decays share one range
    noiseDecay.begin (decayRanges.noiseDecay, p.noiseDecay);
    clickDecay.begin (decayRanges.clickDecay, p.clickDecay);
    applyUnmodulated (p);

    // Only the voice settings that a source drives in this block change: those the LFO
    // drives every sample, those only the mod lanes drive when a step sounds.
    const int lfoVoiceKind = lfoKind != Kind::velocity && isVoiceSetting (lfoKind) ? lfoKind : Kind::off;
    std::array<int, 2> laneRouted {};
    int numLaneRouted = 0;
    // At most two kinds are kept. A kind the LFO drives is skipped, since the per-sample LFO path
    // adds its lane sum too, and two lanes on one kind are listed once.
    for (const int kind : { modAKind, modBKind })
        if (isVoiceSetting (kind) && kind != lfoVoiceKind && (numLaneRouted == 0 || laneRouted[0] != kind))
            laneRouted[(size_t) numLaneRouted++] = kind;

    // The LFO's rate and amount are reachable from the mod lanes only.
    float lfoAmountNow = 0.0f, lfoRateHz = 0.0f;

    auto applyLaneModulation = [&]
    {
        // Rebuilds the sums from the held step values. An lfoAmount lane of 1 adds 0.5 to the
        // amount, and an lfoRate lane of 0.5 doubles the rate within 0.01..20 Hz.
        auto& lanes = laneSums;
        lanes.clear();
        lanes.add (stepModA, modAKind, 1.0f);
        lanes.add (stepModB, modBKind, 1.0f);
        for (int r = 0; r < numLaneRouted; ++r)
            applyModulation (laneRouted[(size_t) r], lanes[laneRouted[(size_t) r]], p);

        lfoAmountNow = clampUnit (p.lfoAmt + 0.5f * lanes[Kind::lfoAmount]);
        lfoRateHz = juce::jlimit (0.01f, 20.0f, p.lfoRate * octaves (lanes[Kind::lfoRate]));
    };

    const double bpm = clock.getBpm();

    // renderSilence replaces the loop only when the clock is inactive, no notes arrive, the voice
    // is silent, the filter is at rest and resonance cannot rise.
    if (! clock.isActive() && numNotes == 0 && voice.isSilent() && filter.isAtRest()
        && ! resonanceMayBeModulated (modAKind, modBKind, lfoKind))
    {
        renderSilence (left, right, numSamples, p, modAKind, modBKind, bpm);
        clock.endBlock();
        return;
    }

    // The LFO adds to one kind's sum, except when it scales the velocity.
    const int lfoSumKind = lfoKind != Kind::velocity ? lfoKind : Kind::off;
    // runSettings keeps the lane sums and LFO depth that were current when its run began.
    // startLaneModulation changes them only after finishRun has flushed the earlier samples.
    ChainRun::Settings runSettings;
    runSettings.lfoKind = lfoSumKind;
    runSettings.vcfEgAmt = p.vcfEgAmt;
    runSettings.noiseVcfMod = p.noiseVcfMod;
    runSettings.preTrim = p.preTrim;

    int runStart = 0;
    // Writes the pending run at runStart and moves runStart to end; an empty run writes nothing.
    auto finishRun = [&] (int end)
    {
        if (! run.isEmpty())
            renderRun (runSettings, left + runStart, right != nullptr ? right + runStart : nullptr);
        runStart = end;
    };

    auto startLaneModulation = [&]
    {
        applyLaneModulation();
        runSettings.laneSums = laneSums;
        runSettings.lfoDepth = lfoAmountNow * lfoDepth;
    };

    int nextNote = 0;
    // The block's first run uses the step values held from the previous block.
    startLaneModulation();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto step = clock.tick (i);
        float stepNote = 0.0f, stepVelocity = 0.0f;

        if (step.sounds)
        {
            finishRun (i); // made with the lane sums until now

            const auto& steps = sequencer.steps;
            // Each lane reads its own step index, so pitch, velocity and the mod lanes can sit on
            // different steps. A stored mod of 0.75 becomes 0.5, and 0 becomes -1.
            stepNote = steps[(size_t) step.pitchStep].pitch;
            stepVelocity = steps[(size_t) step.velocityStep].velocity;
            stepModA = 2.0f * steps[(size_t) step.modAStep].modA - 1.0f;
            stepModB = 2.0f * steps[(size_t) step.modBStep].modB - 1.0f;
            startLaneModulation();
        }

        // A MIDI note due at or before this sample, like a sounding step, restarts the LFO before
        // this sample's advance.
        const bool noteDue = nextNote < numNotes && notes[nextNote].sampleOffset <= i;
        if (lfoRetrig && (step.sounds || noteDue))
            lfo.retrigger (lfoWave);

        const auto lfoValue = lfo.advance (lfoWave, lfoRateHz, lfoSync, lfoRetrig, bpm, clock.getBeatPosition(), sampleRate);
        const auto lfoTerm = lfoValue * runSettings.lfoDepth;
        auto modulated = [&] (int kind) { return kind == lfoSumKind ? laneSums[kind] + lfoTerm : laneSums[kind]; };

        voice.vco1Level = clampUnit (smoothedVco1Level.getNextValue() + modulated (Kind::vco1Level));
        voice.vco2Level = clampUnit (smoothedVco2Level.getNextValue() + modulated (Kind::vco2Level));

        // The LFO-driven voice setting is reapplied every sample with its lane sum plus the LFO
        // term.
        if (lfoVoiceKind != Kind::off)
            applyModulation (lfoVoiceKind, modulated (lfoVoiceKind), p);

        auto scaleVelocity = [&] (float v)
        {
            if (lfoKind != Kind::velocity)
                return v;
            // The velocity is scaled by 1 + amount × value, limited to 0..2, and the result is
            // clamped to 0..1. For example, amount 0.5 at value -1 halves it.
            return clampUnit (juce::jlimit (0.0f, 2.0f, 1.0f + lfoAmountNow * lfoValue) * v);
        };

        if (step.sounds)
            voice.noteOn (stepNote, scaleVelocity (stepVelocity));

        for (; nextNote < numNotes && notes[nextNote].sampleOffset <= i; ++nextNote)
        {
            // Each due MIDI note updates the shared flags with its number and a counter before it
            // sounds.
            flags.lastMidiNote = notes[nextNote].note;
            ++flags.midiNoteCounter;
            voice.noteOn ((float) notes[nextNote].note, scaleVelocity (notes[nextNote].velocity));
        }

        // A full run is flushed at once, and the next run starts after this sample.
        run.push (voice.renderOscillators(), lfoValue);

        if (run.isFull())
            finishRun (i + 1);
    }

    finishRun (numSamples);
    clock.endBlock();
}

} // namespace zantor
