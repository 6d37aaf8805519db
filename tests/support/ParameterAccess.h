#pragma once

#include "processor/QVProcessor.h"

/** Reading and setting a processor's parameters in their own units, as the tests do. */
inline juce::RangedAudioParameter& parameterOf (QVProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

inline float realValueOf (QVProcessor& processor, const juce::String& id)
{
    auto& parameter = parameterOf (processor, id);
    return parameter.convertFrom0to1 (parameter.getValue());
}

inline void setRealValue (QVProcessor& processor, const juce::String& id, float value)
{
    auto& parameter = parameterOf (processor, id);
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
