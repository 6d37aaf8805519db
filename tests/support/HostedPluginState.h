/*
 * Extracts the plug-in's own XML state from a hosted instance. The host's saved state is parsed as
 * XML, then the IComponent child's base64 text is decoded and parsed again.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's own state chunk inside what JUCE's VST3 hosting saves for it. */
inline std::unique_ptr<juce::XmlElement> pluginStateOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);

    const auto wrapper = juce::AudioPluginInstance::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = wrapper != nullptr ? wrapper->getChildByName ("IComponent") : nullptr;
    /* A wrapper that fails to parse, or one without an IComponent child, yields null. */
    if (component == nullptr)
        return {};

    juce::MemoryBlock chunk;
    chunk.fromBase64Encoding (component->getAllSubText());
    return juce::AudioPluginInstance::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
}
