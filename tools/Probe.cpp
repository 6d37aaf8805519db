// Loads a ZANTOR-16 bundle through JUCE's VST3 hosting and prints what a host finds:
// identity, buses, parameters, programs and one rendered block with a note in it.

#include "HostedPlugin.h"

#include <iostream>

// Loads the bundle named by the single argument, resolved against the working directory, and
// prints what a host sees: identity, buses, parameter and program counts. It then renders one
// stereo block with middle C struck and reports its level; exit code 2 means wrong usage, 1 means
// the load failed.
int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: zantor_probe <path to ZANTOR-16.vst3>\n";
        return 2;
    }

    // Keeps JUCE's GUI and message subsystems running until main returns, so it must exist before
    // the plug-in is loaded.
    juce::ScopedJuceInitialiser_GUI juce;

    constexpr double sampleRate = 48000.0;
    // 4800 samples at 48 kHz is one tenth of a second of audio.
    constexpr int blockSize = 4800;
    auto hosted = HostedPlugin::load (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]), sampleRate, blockSize);

    if (! hosted)
    {
        std::cerr << "could not load the plug-in: " << hosted.error << "\n";
        return 1;
    }

    auto& d = hosted.description;
    auto& plugin = *hosted.instance;
    // The bus name shown is that of the first output bus.
    std::cout << "name:        " << d.name << "\n"
              << "vendor:      " << d.manufacturerName << "\n"
              << "version:     " << d.version << "\n"
              << "category:    " << d.category << (d.isInstrument ? " (instrument)" : "") << "\n"
              << "buses:       " << plugin.getTotalNumInputChannels() << " in, "
              << plugin.getTotalNumOutputChannels() << " out (" << plugin.getBus (false, 0)->getName() << ")"
              << ", MIDI in " << (plugin.acceptsMidi() ? "yes" : "no")
              << ", MIDI out " << (plugin.producesMidi() ? "yes" : "no") << "\n"
              << "parameters:  " << hosted.countOwnParameters() << " (of " << plugin.getParameters().size()
              << " with the wrapper's own)\n"
              << "programs:    " << plugin.getNumPrograms() << ":";

    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        std::cout << (i == 0 ? " " : ", ") << plugin.getProgramName (i);
    std::cout << "\n";

    // No inputs and two outputs, matching the two-channel buffer below; this is set before
    // prepareToPlay.
    plugin.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // Channel 1, note 60, velocity 100, placed at sample offset 0.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    plugin.processBlock (buffer, midi);
    plugin.releaseResources();

    // Peak is taken across both channels, while RMS is measured on channel 0 only; both are
    // printed to four decimals.
    std::cout << "render:      " << blockSize << " samples with note 60 at sample 0, peak "
              << juce::String (buffer.getMagnitude (0, blockSize), 4) << ", RMS "
              << juce::String (buffer.getRMSLevel (0, 0, blockSize), 4) << "\n";
    return 0;
}
