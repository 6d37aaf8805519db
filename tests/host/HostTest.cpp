// The built bundle as a DAW sees it: loaded through JUCE's VST3 hosting, on this thread.

#include "HostedPlugin.h"
#include "../support/TestPlayHead.h"

#include <gtest/gtest.h>

#include <clocale>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct HostedFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Members are built in declaration order, so the bundle loads after the JUCE initialiser above
    // it; a failed load leaves the object false, with its reason in error.
    HostedPlugin hosted = HostedPlugin::load (juce::File (ZANTOR_BUILT_BUNDLE), sampleRate, blockSize);

    juce::AudioPluginInstance& plugin() { return *hosted.instance; }

    // Failing here stops each test before plugin() dereferences an instance that was never
    // created.
    void SetUp() override { ASSERT_TRUE (hosted) << hosted.error; }

    // The buffer is filled with 0.25 instead of cleared, so a zero result shows the plug-in wrote
    // silence over it rather than leaving it untouched.
    juce::AudioBuffer<float> render (juce::MidiBuffer midi, int numSamples = blockSize)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.25f, numSamples);
        plugin().processBlock (buffer, midi);
        return buffer;
    }
};

using HostedPluginTest = HostedFixture;

TEST_F (HostedPluginTest, IdentityAndBuses)
{
    const auto& d = hosted.description;
    EXPECT_EQ (d.name, "ZANTOR-16");
    EXPECT_EQ (d.manufacturerName, "VESTRABOL DSP");
    EXPECT_EQ (d.version, "1.5.0");
    EXPECT_EQ (d.category, "Instrument|Synth");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);

    EXPECT_EQ (plugin().getBusCount (true), 0);
    ASSERT_EQ (plugin().getBusCount (false), 1);
    EXPECT_EQ (plugin().getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
}

TEST_F (HostedPluginTest, AcceptsMonoOrStereoOutputOnly)
{
    auto layoutWith = [] (const juce::AudioChannelSet& output)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (output);
        return layout;
    };

    EXPECT_TRUE (plugin().checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (plugin().checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::mono())));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::create5point1())));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layoutWith (juce::AudioChannelSet::quadraphonic())));
}

TEST_F (HostedPluginTest, ExposesItsParametersFirstAndInOrder)
{
    // Only the first 134 parameters are the plug-in's own; the indices below pin their order, so
    // adding or moving one shifts every later index.
    ASSERT_EQ (hosted.countOwnParameters(), 134);

    const auto& params = plugin().getParameters();
    EXPECT_EQ (params[0]->getName (64), "VCO Decay");
    EXPECT_EQ (params[30]->getName (64), "Step Pitch 1");
    EXPECT_EQ (params[93]->getName (64), "Step Mod B 16");
    EXPECT_EQ (params[127]->getName (64), "SEQ Run");
    EXPECT_EQ (params[133]->getName (64), "SEQ Reset On Start");

    for (int i = 0; i < 134; ++i)
        EXPECT_TRUE (params[i]->isAutomatable()) << i;

    auto* cutoff = hosted.findParameter ("cutoff");
    ASSERT_NE (cutoff, nullptr);
    // Lookup by id must return the very object the host lists at index 11.
    EXPECT_EQ (cutoff, params[11]);
}

TEST_F (HostedPluginTest, ValueTextIsTheSameUnderACommaDecimalLocale)
{
    auto* cutoff = hosted.findParameter ("cutoff");
    auto* tempo = hosted.findParameter ("tempo");
    ASSERT_NE (cutoff, nullptr);
    ASSERT_NE (tempo, nullptr);

    // Each pass parses text, sets the value and reads it back as text; the second pass runs under
    // a locale with a comma decimal separator and must give the same strings.
    const auto check = [&]
    {
        cutoff->setValue (cutoff->getValueForText ("440 Hz"));
        EXPECT_EQ (cutoff->getCurrentValueAsText(), "440.0 Hz");
        tempo->setValue (tempo->getValueForText ("133.5 BPM"));
        EXPECT_EQ (tempo->getCurrentValueAsText(), "133.50 BPM");
    };

    check();

    // Locale names differ between systems, so the first one setlocale accepts is used; if none is
    // installed, only the first pass runs.
    const char* commaLocales[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8" };
    const std::string previous = std::setlocale (LC_ALL, nullptr);
    for (auto* name : commaLocales)
    {
        if (std::setlocale (LC_ALL, name) != nullptr)
        {
            check();
            break;
        }
    }
    // The name was copied into a std::string because a later setlocale call may overwrite the text
    // it returned; restoring it keeps later tests unaffected.
    std::setlocale (LC_ALL, previous.c_str());
}

TEST_F (HostedPluginTest, SwitchesAreTwoStepParameters)
{
    auto* hardSync = hosted.findParameter ("hardSync");
    ASSERT_NE (hardSync, nullptr);
    EXPECT_EQ (hardSync->getNumSteps(), 2);
    EXPECT_TRUE (hardSync->isDiscrete());

    // 0.7 and 0.3 lie on either side of the midpoint of a two-step parameter, so they read as On
    // and Off.
    hardSync->setValue (0.7f);
    EXPECT_EQ (hardSync->getCurrentValueAsText(), "On");
    hardSync->setValue (0.3f);
    EXPECT_EQ (hardSync->getCurrentValueAsText(), "Off");
}

TEST_F (HostedPluginTest, SilentWithoutNotesAndWhenBypassed)
{
    // The layout and rate are set before prepareToPlay: no inputs and two outputs, matching the
    // bus checked in IdentityAndBuses.
    plugin().setPlayConfigDetails (0, 2, sampleRate, blockSize);
    plugin().prepareToPlay (sampleRate, blockSize);

    for (int block = 0; block < 4; ++block)
    {
        auto out = render ({});
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (out.getMagnitude (c, 0, blockSize), 0.0f) << "block " << block;
    }

    auto* bypass = plugin().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    bypass->setValue (1.0f);

    juce::MidiBuffer notes;
    // A full-velocity note at sample 0 is sent in every bypassed block, and the output must still
    // be silent.
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    for (int block = 0; block < 4; ++block)
    {
        auto out = render (notes);
        // This overload of getMagnitude takes the peak across all channels at once.
        EXPECT_EQ (out.getMagnitude (0, blockSize), 0.0f) << "bypassed block " << block;
    }

    plugin().releaseResources();
}
TEST_F (HostedPluginTest, PlaysNotesAtTheirOffsetAndTheSequencerWithTheHostTransport)
{
    TestPlayHead playHead;
    playHead.sampleRate = sampleRate;
    plugin().setPlayHead (&playHead);
    plugin().setPlayConfigDetails (0, 2, sampleRate, blockSize);
    plugin().prepareToPlay (sampleRate, blockSize);

    auto firstSound = [] (const juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (buffer.getSample (0, i) != 0.0f)
                return i;
        return -1;
    };

    juce::MidiBuffer note;
    note.addEvent (juce::MidiMessage::noteOn (5, 48, (juce::uint8) 100), 123);
    // The note is at offset 123, so samples 0 to 122 must stay zero and sound must begin exactly
    // there.
    EXPECT_EQ (firstSound (render (note)), 123);

    // Let the note die away, then start the host: the first step sounds on its first sample.
    for (int block = 0; block < 200; ++block)
        render ({});
    // 200 blocks of 512 samples is about 2.1 seconds at 48 kHz; a whole silent block is required
    // here, or the transport check below could hear the old note.
    ASSERT_EQ (firstSound (render ({})), -1);

    playHead.playing = true;
    // The transport was stopped until now, so switching playing on must make sound from the
    // block's first sample.
    EXPECT_EQ (firstSound (render ({})), 0);
    plugin().releaseResources();
}
} // namespace
