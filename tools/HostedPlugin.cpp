/*
 * Loads the first VST3 type found in a bundle and returns a HostedPlugin whose error string holds
 * the reason when the instance stays null. The two lookups then work past the parameters JUCE's
 * wrapper adds: one by the plug-in's own string ID, the other by counting only the leading ones.
 */
#include "HostedPlugin.h"

HostedPlugin HostedPlugin::load (const juce::File& bundle, double sampleRate, int blockSize)
{
    HostedPlugin hosted;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundle.getFullPathName());

    if (found.isEmpty())
    {
        hosted.error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return hosted;
    }

    hosted.description = *found.getFirst();
    // On failure createInstanceFromDescription returns nullptr and writes the reason into error,
    // so callers test the result through operator bool.
    hosted.instance = format.createInstanceFromDescription (hosted.description, sampleRate, blockSize, hosted.error);
    return hosted;
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (const juce::String& id) const
{
    if (instance == nullptr)
        return nullptr;

    // JUCE's VST3 wrapper publishes each parameter under the 31-bit hash of its string ID.
    const auto vstId = juce::String ((juce::uint32) id.hashCode() & 0x7fffffffu);

    // The ID is compared as decimal text. Only parameters that expose an ID through
    // HostedAudioProcessorParameter can match, and the first match is returned.
    for (auto* parameter : instance->getParameters())
        if (auto* hostedParameter = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hostedParameter->getParameterID() == vstId)
                return parameter;

    return nullptr;
}

int HostedPlugin::countOwnParameters() const
{
    if (instance == nullptr)
        return 0;

    int count = 0;
    for (auto* parameter : instance->getParameters())
    {
        const auto name = parameter->getName (64);
        // Counting stops at the first parameter with a wrapper name, so a plug-in parameter named
        // like one, and everything after it, is not counted.
        if (name == "Bypass" || name == "Program" || name.startsWith ("MIDI CC "))
            break;
        ++count;
    }
    return count;
}
