#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace zantor
{

constexpr int firstMappedController = 20;
constexpr int numControllerMappings = 98;

/** Sequencer controls, handled before the map is consulted. */
constexpr int startController = 110;
constexpr int runController = 119;

/** The parameter a controller sets, or nullptr when it has none. The map numbers its
    entries consecutively from controller 20; the start control's slot (110) is left
    empty, so preDrive has no controller. */
const char* getControllerParameterId (int controller) noexcept;

/** One controller slot. divisions is 0 for a continuous parameter, else the number
    of steps between a choice's or switch's first and last value. */
struct CcMapping
{
    int ccNumber = -1;
    juce::RangedAudioParameter* parameter = nullptr;
    int divisions = 0;
};

using ControllerMap = std::array<CcMapping, numControllerMappings>;

/** Resolves every slot to its parameter once, so the audio thread never looks a
    parameter up by name. A missing parameter leaves its slot without one. */
ControllerMap buildControllerMap (juce::AudioProcessorValueTreeState& parameters);

/** The slot of a controller when it has a parameter, else nullptr. */
const CcMapping* findControllerMapping (const ControllerMap& map, int controller) noexcept;

/** 0 for a continuous parameter; for a choice or switch with n steps, 1 when n < 3,
    else n - 1. */
int getControllerDivisions (const juce::RangedAudioParameter& parameter);

/** The normalised value a controller value (0..127) gives: a continuous parameter
    sweeps its whole normalised travel; a stepped one lands on the nearest step. */
float controllerValueToNormalised (int value, int divisions) noexcept;

} // namespace zantor
