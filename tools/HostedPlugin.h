#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A VST3 bundle loaded through JUCE's VST3 hosting, the way a DAW loads it.
    JUCE's wrapper appends its own "Bypass", "Program" and hidden "MIDI CC"
    parameters after the plug-in's, so the plug-in's own parameters are the
    first ones, or can be found by ID. */
struct HostedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;

    static HostedPlugin load (const juce::File& bundle, double sampleRate, int blockSize);

    explicit operator bool() const noexcept { return instance != nullptr; }

    /** The hosted parameter that stands for the plug-in's parameter ID, or nullptr. */
    juce::AudioProcessorParameter* findParameter (const juce::String& id) const;

    /** The plug-in's own parameters: everything before JUCE's wrapper parameters. */
    int countOwnParameters() const;
};
