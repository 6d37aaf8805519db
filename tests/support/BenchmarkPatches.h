#pragma once

#include "ParameterAccess.h"

/** The render benchmark's patches, shared with the test that holds their sound. */
enum class BenchmarkPatch
{
    busy,  // VCO 1 square, VCO 2 sine, FM, hard sync, noise, click, resonance, both drives, the LFO, both mod lanes
    worst, // VCO 1 metal and a low VCO 2 triangle using all its harmonics, the rest as busy
    idle   // the default patch, played without notes
};

inline void applyBenchmarkPatch (QVProcessor& processor, BenchmarkPatch patch)
{
    if (patch == BenchmarkPatch::idle)
        return;

    auto set = [&] (const juce::String& id, float value) { setRealValue (processor, id, value); };

    const std::pair<const char*, float> busy[] = {
        { "vco1Wave", 0.0f }, { "vco2Wave", 2.0f }, { "fmAmount", 0.35f }, { "hardSync", 1.0f },
        { "vco2Level", 0.5f }, { "noiseLevel", 0.3f }, { "clickLevel", 0.6f }, { "resonance", 0.7f },
        { "preDrive", 3.0f }, { "postDrive", 2.0f }, { "vcaDecay", 0.5f }, { "vcfEgAmt", 0.5f },
        { "vco1EgAmt", 12.0f }, { "lfoDest", 1.0f }, { "lfoAmt", 0.4f }, { "lfoRate", 3.0f },
        { "modADest", 13.0f }, { "modBDest", 20.0f }, { "noiseColor", -0.4f },
    };
    for (auto [id, value] : busy)
        set (id, value);

    for (int n = 0; n < 16; ++n)
    {
        set ("stepModA" + juce::String (n), (float) (n % 5) / 4.0f);
        set ("stepModB" + juce::String (n), (float) (n % 3) / 2.0f);
    }

    if (patch == BenchmarkPatch::worst)
    {
        // A low triangle uses all of its harmonics.
        set ("vco1Wave", 2.0f);
        set ("vco2Wave", 1.0f);
        set ("vco2Freq", 30.0f);
        set ("seqPitchMod", 1.0f);
    }
}
