/*
 * Holds the values the render reads each block as plain floats, together with the reader that
 * fills them. forEachField pairs each field with its parameter ID. RenderParameterReader's
 * constructor walks those pairs once and keeps the address of each source and each destination.
 * read() then copies the values across. A field keeps its default when the tree has no parameter
 * with its ID, or when a value read is not finite.
 */
#pragma once

#include "processor/ParameterLayout.h"

#include <array>

namespace zantor
{

/** The parameter values the render reads once per block, in their own units
    (choices as their index, switches as 0 or 1). */
struct RenderParameters
{
    // These defaults stand until the first read(). They remain for good in any field whose ID the
    // tree lacks.
    float cutoff = 5515.448f, resonance = 0.0f, volume = 0.8f;
    float vcoDecay = 0.3f, vco2Decay = 0.3f, vcaDecay = 0.04335182f, vcfDecay = 0.3f;
    float fmAmount = 0.0f, vco1Freq = 75.85f, vco2Freq = 330.0f, seqPitchMod = 0.0f;
    float vco1EgAmt = 0.0f, vco2EgAmt = 0.0f, vcfEgAmt = 0.0f, noiseVcfMod = 0.0f;
    float noiseLevel = 0.0f, vcaEg = 0.0f, preTrim = 0.84f;
    float clickTune = 800.0f, clickDecay = 0.015f, clickLevel = 0.0f;
    float preDrive = 1.0f, postDrive = 1.0f;
    float lfoRate = 1.0f, lfoWave = 0.0f, lfoSync = 0.0f, lfoRetrig = 0.0f, lfoAmt = 0.5f, lfoDest = 0.0f;
    float noiseColor = 0.0f, noiseDecay = 0.04101524f, noiseVcfBypass = 0.0f, clickVcfBypass = 0.0f;
    float velVcfDecaySens = 0.5f, untz = 0.0f, vcoEgShape = 1.0f;
    float modADest = 0.0f, modBDest = 0.0f;
    float vco1Level = 0.6f, vco2Level = 0.0f, hardSync = 0.0f, vco1Wave = 0.0f, vco2Wave = 0.0f, vcfMode = 0.0f;
    float clockMult = 4.0f, tempo = 120.0f, swing = 0.0f, seqResetOnStart = 0.0f;
    float pitchSteps = 15.0f, velSteps = 15.0f, modASteps = 15.0f, modBSteps = 15.0f;

    // Each per-step lane has numSteps entries. They start at zero until read() fills them.
    std::array<float, numSteps> stepPitch {}, stepVel {}, stepModA {}, stepModB {};

    /** Every value and the parameter ID it comes from, for resolving them once. */
    template <typename Fn>
    void forEachField (Fn&& fn)
    {
        // Each entry ties an ID string to a pointer-to-member. A new scalar field needs an entry
        // here, or no reader will ever fill it.
        const std::pair<const char*, float RenderParameters::*> fields[] = {
            { "cutoff", &RenderParameters::cutoff }, { "resonance", &RenderParameters::resonance },
            { "volume", &RenderParameters::volume }, { "vcoDecay", &RenderParameters::vcoDecay },
            { "vco2Decay", &RenderParameters::vco2Decay }, { "vcaDecay", &RenderParameters::vcaDecay },
            { "vcfDecay", &RenderParameters::vcfDecay }, { "fmAmount", &RenderParameters::fmAmount },
            { "vco1Freq", &RenderParameters::vco1Freq }, { "vco2Freq", &RenderParameters::vco2Freq },
            { "seqPitchMod", &RenderParameters::seqPitchMod }, { "vco1EgAmt", &RenderParameters::vco1EgAmt },
            { "vco2EgAmt", &RenderParameters::vco2EgAmt }, { "vcfEgAmt", &RenderParameters::vcfEgAmt },
            { "noiseVcfMod", &RenderParameters::noiseVcfMod }, { "noiseLevel", &RenderParameters::noiseLevel },
            { "vcaEg", &RenderParameters::vcaEg }, { "preTrim", &RenderParameters::preTrim },
            { "clickTune", &RenderParameters::clickTune }, { "clickDecay", &RenderParameters::clickDecay },
            { "clickLevel", &RenderParameters::clickLevel }, { "preDrive", &RenderParameters::preDrive },
            { "postDrive", &RenderParameters::postDrive }, { "lfoRate", &RenderParameters::lfoRate },
            { "lfoWave", &RenderParameters::lfoWave }, { "lfoSync", &RenderParameters::lfoSync },
            { "lfoRetrig", &RenderParameters::lfoRetrig }, { "lfoAmt", &RenderParameters::lfoAmt },
            { "lfoDest", &RenderParameters::lfoDest }, { "noiseColor", &RenderParameters::noiseColor },
            { "noiseDecay", &RenderParameters::noiseDecay }, { "noiseVcfBypass", &RenderParameters::noiseVcfBypass },
            { "clickVcfBypass", &RenderParameters::clickVcfBypass }, { "velVcfDecaySens", &RenderParameters::velVcfDecaySens },
            { "untz", &RenderParameters::untz }, { "vcoEgShape", &RenderParameters::vcoEgShape },
            { "modADest", &RenderParameters::modADest }, { "modBDest", &RenderParameters::modBDest },
            { "vco1Level", &RenderParameters::vco1Level }, { "vco2Level", &RenderParameters::vco2Level },
            { "hardSync", &RenderParameters::hardSync }, { "vco1Wave", &RenderParameters::vco1Wave },
            { "vco2Wave", &RenderParameters::vco2Wave }, { "vcfMode", &RenderParameters::vcfMode },
            { "clockMult", &RenderParameters::clockMult }, { "tempo", &RenderParameters::tempo },
            { "swing", &RenderParameters::swing }, { "seqResetOnStart", &RenderParameters::seqResetOnStart },
            { "pitchSteps", &RenderParameters::pitchSteps }, { "velSteps", &RenderParameters::velSteps },
            { "modASteps", &RenderParameters::modASteps }, { "modBSteps", &RenderParameters::modBSteps },
        };

        // The field goes to the callback by reference into this object, so a callback may keep its
        // address. RenderParameterReader relies on this.
        for (auto& [id, member] : fields)
            fn (juce::String (id), this->*member);

        // The per-step IDs are built from a lane prefix and the step index. Each step contributes
        // four IDs, one for each lane.
        for (int n = 0; n < numSteps; ++n)
        {
            // Pitch, velocity, mod A and mod B are visited in this order for each step before
            // moving to the next step.
            fn (makeIndexedParamID ("stepPitch", n), stepPitch[(size_t) n]);
            fn (makeIndexedParamID ("stepVel", n), stepVel[(size_t) n]);
            fn (makeIndexedParamID ("stepModA", n), stepModA[(size_t) n]);
            fn (makeIndexedParamID ("stepModB", n), stepModB[(size_t) n]);
        }
    }
};

/** Copies the parameters into one RenderParameters without looking anything up by
    name: the raw values are resolved once. A value that is not finite leaves its
    field as it was. */
class RenderParameterReader
{
public:
    // Keeps raw addresses into target. The target must therefore stay alive and not move for as
    // long as this reader is used.
    RenderParameterReader (juce::AudioProcessorValueTreeState& tree, RenderParameters& target);

    // Copies every resolved value into its field. A value that is not finite is skipped, so the
    // field keeps what it held before.
    void read() const noexcept;

private:
    // Each pair is a tree value and the target field it feeds. A pair exists only for IDs the tree
    // resolved.
    std::vector<std::pair<const std::atomic<float>*, float*>> sources;
};

} // namespace zantor
