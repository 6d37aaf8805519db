/*
 * Converts parameter values to and from the remote's integers. Continuous parameters map to
 * 0..16383 and stepped ones to step indexes 0..divisor. Every incoming value is clamped before it
 * is scaled back. Name bytes are decoded only when they form valid UTF-8.
 */
#include "remote/RemoteValues.h"

namespace zantor::remote
{

namespace
{
constexpr int maxRemoteValue = 16383;
}

int normalisedToRemoteValue (float normalised) noexcept
{
    // Written so that NaN, which fails every comparison, maps to 0 along with negative values.
    if (! (normalised >= 0.0f))
        return 0;

    // Rounds half up and holds values above 1 at 16383. For example, 0.5 gives 8191.5 + 0.5, which
    // becomes 8192.
    return juce::jlimit (0, maxRemoteValue, (int) (juce::jmin (normalised, 1.0f) * (float) maxRemoteValue + 0.5f));
}

int getRemoteStepDivisor (const juce::AudioProcessorParameter& parameter) noexcept
{
    return juce::jmax (parameter.getNumSteps(), 2) - 1;
}

bool isSteppedForRemote (const juce::AudioProcessorParameter& parameter) noexcept
{
    return parameter.isDiscrete() || parameter.isBoolean();
}

int parameterToRemoteValue (const juce::AudioProcessorParameter& parameter) noexcept
{
    if (! isSteppedForRemote (parameter))
        return normalisedToRemoteValue (parameter.getValue());

    const int divisor = getRemoteStepDivisor (parameter);
    // A five-entry choice has divisor 4, so 0.5 gives step 2 and 0.6 gives 2.4, which rounds to 2.
    return juce::jlimit (0, divisor, juce::roundToInt (parameter.getValue() * (float) divisor));
}

float remoteValueToNormalised (const juce::AudioProcessorParameter& parameter, int value) noexcept
{
    if (! isSteppedForRemote (parameter))
        return (float) juce::jlimit (0, maxRemoteValue, value) / (float) maxRemoteValue;

    const int divisor = getRemoteStepDivisor (parameter);
    // For divisor 4, step 2 comes back as 0.5, the inverse of the mapping above; out-of-range
    // steps are clamped first.
    return (float) juce::jlimit (0, divisor, value) / (float) divisor;
}

juce::String decodeRemoteName (const std::uint8_t* bytes, int numBytes)
{
    const auto* text = reinterpret_cast<const char*> (bytes);
    if (numBytes <= 0 || ! juce::CharPointer_UTF8::isValidString (text, numBytes))
        return {};
    return juce::String::fromUTF8 (text, numBytes);
}

} // namespace zantor::remote
