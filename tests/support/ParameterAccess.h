#pragma once

#include "processor/QVProcessor.h"
#include "processor/RealValue.h"

/** Reading and setting a processor's parameters in their own units, as the tests do. */
inline juce::RangedAudioParameter& parameterOf (QVProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

inline float realValueOf (QVProcessor& processor, const juce::String& id)
{
    return zantor::getRealValue (parameterOf (processor, id));
}

inline void setRealValue (QVProcessor& processor, const juce::String& id, float value)
{
    zantor::setRealValueNotifyingHost (parameterOf (processor, id), value);
}
