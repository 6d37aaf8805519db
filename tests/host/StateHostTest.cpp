// State and programs as a DAW sees them: saved from one hosted instance of the built
// bundle, restored into another.

#include "HostedPlugin.h"
#include "../support/HostedPluginState.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct HostedState : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;

    // EXPECT is used because ASSERT cannot appear in a function that returns a value; each caller
    // asserts on the result itself.
    static HostedPlugin load()
    {
        auto hosted = HostedPlugin::load (juce::File (ZANTOR_BUILT_BUNDLE), sampleRate, blockSize);
        EXPECT_TRUE (hosted) << hosted.error;
        return hosted;
    }

    // Collects the normalised values of the plug-in's own parameters in index order, so two
    // instances can be compared element by element.
    static std::vector<float> ownValues (const HostedPlugin& hosted)
    {
        std::vector<float> values;
        const auto& parameters = hosted.instance->getParameters();
        for (int i = 0; i < hosted.countOwnParameters(); ++i)
            values.push_back (parameters[i]->getValue());
        return values;
    }

    static juce::String paramValue (const juce::XmlElement& state, const char* id)
    {
        auto* param = state.getChildByAttribute ("id", id);
        // A missing parameter yields a marker text that no real value equals, so the expectation
        // fails and shows it instead of dereferencing null.
        return param != nullptr ? param->getStringAttribute ("value") : juce::String ("<missing>");
    }

    // Prepares the plug-in, renders 16 blocks of 512 samples (8192 samples, about 0.17 s at 48
    // kHz) with one note at sample 17 of the first block, then releases it, so each call starts
    // from a fresh prepareToPlay.
    static juce::AudioBuffer<float> renderNote (juce::AudioPluginInstance& plugin)
    {
        plugin.setPlayConfigDetails (0, 2, sampleRate, blockSize);
        plugin.prepareToPlay (sampleRate, blockSize);

        constexpr int numBlocks = 16;
        juce::AudioBuffer<float> output (2, numBlocks * blockSize);

        for (int block = 0; block < numBlocks; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 17);

            juce::AudioBuffer<float> buffer (2, blockSize);
            // Each block starts from silence, so both instances get identical input; the copy
            // below appends each block to the 8192-sample output.
            buffer.clear();
            plugin.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                output.copyFrom (c, block * blockSize, buffer, c, 0, blockSize);
        }

        plugin.releaseResources();
        return output;
    }
};

TEST_F (HostedState, ARestoredInstanceHasTheSameParametersAndSound)
{
    auto original = load();
    ASSERT_TRUE (original);

    // No noise, no click and a tame filter: the voice's random sources stay silent,
    // so two instances render the same samples.
    const std::pair<const char*, float> patch[] = {
        { "vco1Wave", 1.0f / 3.0f }, { "vco1Freq", 0.3f }, { "vco1EgAmt", 0.7f }, { "vcoDecay", 0.4f },
        { "vco2Level", 0.25f }, { "vco2Freq", 0.6f }, { "fmAmount", 0.25f }, { "cutoff", 0.55f },
        { "resonance", 0.5f }, { "vcfEgAmt", 0.75f }, { "vcaDecay", 0.5f }, { "postDrive", 0.2f },
        { "noiseLevel", 0.0f }, { "clickLevel", 0.0f },
    };
    for (const auto& [id, normalised] : patch)
    {
        auto* parameter = original.findParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // setValue takes normalised values, so these numbers are positions within each parameter's
        // range, not real units.
        parameter->setValue (normalised);
    }

    juce::MemoryBlock state;
    // The state is taken from the edited original and loaded into a second instance that has not
    // been touched.
    original.instance->getStateInformation (state);

    auto restored = load();
    ASSERT_TRUE (restored);
    restored.instance->setStateInformation (state.getData(), (int) state.getSize());

    // The host remembers the values it set; the plug-in rounds some to their steps.
    const auto values = ownValues (restored), expectedValues = ownValues (original);
    ASSERT_EQ (values.size(), 134u);
    // Each value is compared index by index against the original as the host reads it back, within
    // 1e-5.
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR (values[i], expectedValues[i], 1.0e-5f) << i;

    const auto expected = renderNote (*original.instance);
    const auto actual = renderNote (*restored.instance);
    // A near-silent render would let the equality below pass trivially, so the original's left
    // channel must peak above 0.01.
    ASSERT_GT (expected.getMagnitude (0, 0, expected.getNumSamples()), 0.01f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ (actual.getSample (c, i), expected.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST_F (HostedState, ProgramsAreInitThenTheFactoryPresets)
{
    auto hosted = load();
    ASSERT_TRUE (hosted);
    auto& plugin = *hosted.instance;

    const juce::StringArray expected { "Init", "Brush Hat", "Closed HH", "Cowbell", "False Drive Kick", "Filter KiCK",
                                       "Jazzy Base", "Melodi", "Other HH", "Perc Seq", "Snare", "Transistor 2",
                                       "Visionaire Kick", "What" };
    // Program 0 is Init, and the factory presets follow in the listed order.
    ASSERT_EQ (plugin.getNumPrograms(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (plugin.getProgramName (i), expected[i]) << i;

    // Closed HH: Metal through the high-pass filter.
    plugin.setCurrentProgram (2);
    // Choosing a program must change the parameters themselves: the state then shows wave 2,
    // filter mode 1 and factory as the source.
    EXPECT_EQ (plugin.getCurrentProgram(), 2);
    auto state = pluginStateOf (plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("currentPresetName"), "Closed HH");
    EXPECT_EQ (state->getStringAttribute ("currentPresetSource"), "factory");
    EXPECT_EQ (paramValue (*state, "vco1Wave").getIntValue(), 2);
    EXPECT_EQ (paramValue (*state, "vcfMode").getIntValue(), 1);

    juce::MemoryBlock closedHH;
    plugin.getStateInformation (closedHH);

    // Switching to Init afterwards must put the wave back to 0, so the saved Closed HH data
    // differs from the live state.
    plugin.setCurrentProgram (0);
    state = pluginStateOf (plugin);
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("currentPresetName"), "Init");
    EXPECT_EQ (paramValue (*state, "vco1Wave").getIntValue(), 0);

    // A restored state reports its program again.
    auto restored = load();
    ASSERT_TRUE (restored);
    restored.instance->setStateInformation (closedHH.getData(), (int) closedHH.getSize());
    // A fresh instance given the saved data must report program 2 and show the wave by its choice
    // text, not only its number.
    EXPECT_EQ (restored.instance->getCurrentProgram(), 2);
    EXPECT_EQ (restored.findParameter ("vco1Wave")->getCurrentValueAsText(), "Metal");
}
TEST_F (HostedState, MidiControllersReachTheirParameters)
{
    auto hosted = load();
    ASSERT_TRUE (hosted);
    auto& plugin = *hosted.instance;
    plugin.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);

    // VST3 hosts deliver controllers as the wrapper's MIDI CC parameters, which pass on
    // changes only; the plug-in receives them as controller events again.
    auto render = [&plugin] (std::initializer_list<std::pair<int, int>> controllers)
    {
        juce::MidiBuffer midi;
        // Every controller goes on channel 3 at sample 0 of the block.
        for (auto [number, value] : controllers)
            midi.addEvent (juce::MidiMessage::controllerEvent (3, number, value), 0);
        juce::AudioBuffer<float> buffer (2, blockSize);
        plugin.processBlock (buffer, midi);
    };

    // The first block sets three controllers to 127; the second changes only 119, since the
    // wrapper passes on changes only, and a third, empty block follows before the state is read.
    render ({ { 25, 127 }, { 119, 127 }, { 103, 127 } });
    render ({ { 119, 10 } });
    render ({});

    const auto state = pluginStateOf (plugin);
    ASSERT_NE (state, nullptr);
    // The state holds values as text: a full cutoff reads 20000.0, the run switch 0.0 and the wave
    // choice 3.0.
    EXPECT_EQ (paramValue (*state, "cutoff"), "20000.0");
    EXPECT_EQ (paramValue (*state, "seqRun"), "0.0");
    EXPECT_EQ (paramValue (*state, "vco1Wave"), "3.0");
    plugin.releaseResources();
}
} // namespace
