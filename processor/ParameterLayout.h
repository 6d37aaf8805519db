#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zantor
{

constexpr int numParameters = 134;
constexpr int numSteps = 16;
constexpr int stepsPerPage = 8;

/** Builds the 134 parameters in their fixed registration order: the host's
    parameter order and the index the remote protocol addresses them by. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

const juce::StringArray& getModDestinationNames();
const juce::StringArray& getLfoDestinationNames();

/** "modADest" for lane 0, "modBDest" for lane 1. */
juce::String getModDestinationParamID (int lane);

/** prefix followed by the zero-based decimal index: ("stepPitch", 0) gives "stepPitch0". */
juce::String makeIndexedParamID (const juce::String& prefix, int index);

/** A switch that always reads as exactly 0 or 1, whatever normalised value was
    last written to it. */
class SwitchParameter final : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;
    ~SwitchParameter() override = default;

    float getValue() const override;
};

} // namespace zantor
