#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zantor
{

/** A parameter's value in its own units (Hz, seconds, a choice index...). */
inline float getRealValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

/** Sets a value in the parameter's own units, snapped to its legal values, and tells
    the host and the listeners. */
inline void setRealValueNotifyingHost (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

} // namespace zantor
