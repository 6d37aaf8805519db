#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace zantor::remote
{

/** The one rule by which parameter values cross to the remote and back: continuous
    values as 14-bit numbers, discrete and boolean ones as step indexes. */
int normalisedToRemoteValue (float normalised) noexcept;

/** max (number of steps, 2) - 1: 1 for a switch, n - 1 for a choice of n entries. */
int getRemoteStepDivisor (const juce::AudioProcessorParameter& parameter) noexcept;

bool isSteppedForRemote (const juce::AudioProcessorParameter& parameter) noexcept;

int parameterToRemoteValue (const juce::AudioProcessorParameter& parameter) noexcept;

float remoteValueToNormalised (const juce::AudioProcessorParameter& parameter, int value) noexcept;

/** A name's bytes from the remote as text; empty unless they are valid UTF-8. */
juce::String decodeRemoteName (const std::uint8_t* bytes, int numBytes);

} // namespace zantor::remote
