/*
 * Maps MIDI controllers 20 to 117 onto parameter IDs through a table indexed by controller minus
 * 20. buildControllerMap turns each ID into a parameter pointer and a count of step divisions,
 * once and off the audio path. findControllerMapping then finds a controller's slot by index.
 * controllerValueToNormalised turns a 0..127 controller value into a normalised value, snapping
 * stepped parameters to their nearest step.
 */
#include "processor/ControllerMap.h"

#include <cmath>

namespace zantor
{

namespace
{
// Controller 20 + index. Slot 110 is the start control.
constexpr std::array<const char*, numControllerMappings> controllerParameterIds {
    "vcoDecay", "vco1EgAmt", "vco1Freq", "vco1Level", "noiseLevel",                           // 20-24
    "cutoff", "resonance", "vcaEg", "volume", "fmAmount",                                     // 25-29
    "vco2EgAmt", "vco2Freq", "vco2Level", "vcfDecay", "vcfEgAmt",                             // 30-34
    "noiseVcfMod", "vcaDecay",                                                                // 35-36
    "stepPitch0", "stepPitch1", "stepPitch2", "stepPitch3",                                   // 37-40
    "stepPitch4", "stepPitch5", "stepPitch6", "stepPitch7",                                   // 41-44
    "stepPitch8", "stepPitch9", "stepPitch10", "stepPitch11",                                 // 45-48
    "stepPitch12", "stepPitch13", "stepPitch14", "stepPitch15",                               // 49-52
    "stepVel0", "stepVel1", "stepVel2", "stepVel3",                                           // 53-56
    "stepVel4", "stepVel5", "stepVel6", "stepVel7",                                           // 57-60
    "stepVel8", "stepVel9", "stepVel10", "stepVel11",                                         // 61-64
    "stepVel12", "stepVel13", "stepVel14", "stepVel15",                                       // 65-68
    "stepModA0", "stepModA1", "stepModA2", "stepModA3",                                       // 69-72
    "stepModA4", "stepModA5", "stepModA6", "stepModA7",                                       // 73-76
    "stepModA8", "stepModA9", "stepModA10", "stepModA11",                                     // 77-80
    "stepModA12", "stepModA13", "stepModA14", "stepModA15",                                   // 81-84
    "stepModB0", "stepModB1", "stepModB2", "stepModB3",                                       // 85-88
    "stepModB4", "stepModB5", "stepModB6", "stepModB7",                                       // 89-92
    "stepModB8", "stepModB9", "stepModB10", "stepModB11",                                     // 93-96
    "stepModB12", "stepModB13", "stepModB14", "stepModB15",                                   // 97-100
    "seqPitchMod", "hardSync", "vco1Wave", "vco2Wave", "vcfMode",                             // 101-105
    "clockMult", "clickTune", "clickDecay", "clickLevel", nullptr,                            // 106-110
    "postDrive", "lfoRate", "lfoWave", "lfoSync", "lfoRetrig",                                // 111-115
    "lfoDest", "lfoAmt",                                                                      // 116-117
};
} // namespace

const char* getControllerParameterId (int controller) noexcept
{
    // Controller 25 gives index 5, which is "cutoff".
    const auto index = controller - firstMappedController;
    // Controllers below 20 or above 117 have no entry.
    if (index < 0 || index >= numControllerMappings)
        return nullptr;

    // The slot for controller 110 holds nullptr.
    return controllerParameterIds[(size_t) index];
}

ControllerMap buildControllerMap (juce::AudioProcessorValueTreeState& parameters)
{
    ControllerMap map;

    for (int index = 0; index < numControllerMappings; ++index)
    {
        const auto controller = firstMappedController + index;
        // An empty table entry leaves its slot at the defaults: ccNumber -1 and no parameter.
        if (const auto* id = getControllerParameterId (controller))
        {
            auto& slot = map[(size_t) index];
            slot.ccNumber = controller;
            // getParameter gives nullptr for an ID the tree does not hold, so that slot stays
            // without a parameter.
            slot.parameter = parameters.getParameter (id);
            // A slot without a parameter counts as continuous.
            slot.divisions = slot.parameter != nullptr ? getControllerDivisions (*slot.parameter) : 0;
        }
    }

    return map;
}

const CcMapping* findControllerMapping (const ControllerMap& map, int controller) noexcept
{
    const auto index = controller - firstMappedController;
    if (index < 0 || index >= numControllerMappings)
        return nullptr;

    const auto& slot = map[(size_t) index];
    // The ccNumber check rejects slots left at their defaults, such as 110, and the null check
    // rejects IDs that were not found.
    return slot.ccNumber == controller && slot.parameter != nullptr ? &slot : nullptr;
}

int getControllerDivisions (const juce::RangedAudioParameter& parameter)
{
    // Only choice and bool parameters count as stepped; every other type sweeps continuously.
    const auto stepped = dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr
                      || dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;
    if (! stepped)
        return 0;

    const auto steps = parameter.getNumSteps();
    // A bool reports 2 steps, so 1 division; a choice of 4 reports 4, so 3 divisions.
    return steps < 3 ? 1 : steps - 1;
}

float controllerValueToNormalised (int value, int divisions) noexcept
{
    // Out-of-range values are clamped: 64 gives about 0.504.
    const auto position = juce::jlimit (0.0f, 1.0f, (float) value / 127.0f);
    if (divisions <= 0)
        return position;

    // With 3 divisions, 64 gives 3 * 0.504 = 1.51, which rounds to 2 and returns 2/3; 127 gives 1.
    const auto index = juce::jlimit (0, divisions, (int) std::round ((float) divisions * position));
    return (float) index / (float) divisions;
}

} // namespace zantor
