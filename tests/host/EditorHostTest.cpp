// The built bundle's window as a DAW opens it: through JUCE's VST3 hosting, embedded in a
// real X window, resized, closed and reopened, with two instances at once.

#include "HostedPlugin.h"
#include "../support/HostedPluginState.h"
#include "../support/DesktopWindow.h" // interns the window-manager atoms a bare X server lacks
#include "../support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

struct HostedEditor : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;

    static HostedPlugin load()
    {
        auto hosted = HostedPlugin::load (juce::File (ZANTOR_BUILT_BUNDLE), sampleRate, blockSize);
        EXPECT_TRUE (hosted) << hosted.error;
        return hosted;
    }

    static juce::Point<int> savedSize (juce::AudioPluginInstance& plugin)
    {
        const auto state = pluginStateOf (plugin);
        if (state == nullptr)
            return { -1, -1 };
        return { state->getIntAttribute ("editorWidth", -1), state->getIntAttribute ("editorHeight", -1) };
    }

    /** The host's window around the plug-in's view, open on the desktop. As a DAW does,
        the host deletes the window while it is still open: the embedded view goes first. */
    struct OpenWindow
    {
        explicit OpenWindow (juce::AudioPluginInstance& plugin)
            : editor (plugin.createEditor())
        {
            if (editor != nullptr)
            {
                editor->setTopLeftPosition (0, 0);
                editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
                editor->setVisible (true);
                runMessageLoopFor (200);
            }
        }

        ~OpenWindow()
        {
            // JUCE 7.0.5's embedding posts a resize call holding its raw pointer for each
            // configure event of the plug-in's window; one still queued when the window is
            // deleted runs on freed memory. A host hides the window and lets its queue run
            // before deleting it, as here.
            if (editor != nullptr)
                editor->setVisible (false);
            runMessageLoopFor (50);
            editor.reset();
            runMessageLoopFor (50);
        }

        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };
};

TEST_F (HostedEditor, OpensAtTheDefaultSizeAndSavesItsResizedSize)
{
    auto hosted = load();
    ASSERT_TRUE (hosted);
    ASSERT_TRUE (hosted.instance->hasEditor());

    const auto before = pluginStateOf (*hosted.instance);

    {
        OpenWindow open (*hosted.instance);
        ASSERT_NE (open.editor, nullptr);
        EXPECT_EQ (open.editor->getWidth(), 1320);
        EXPECT_EQ (open.editor->getHeight(), 751);
        EXPECT_EQ (savedSize (*hosted.instance), juce::Point<int> (1320, 751));

        // The plug-in's constrainer keeps the size within its limits.
        open.editor->setSize (2000, 1200);
        runMessageLoopFor (200);
        EXPECT_EQ (savedSize (*hosted.instance), juce::Point<int> (1662, 946));
        EXPECT_EQ (open.editor->getWidth(), 1662);

        open.editor->setSize (1000, 569);
        runMessageLoopFor (200);
        EXPECT_EQ (savedSize (*hosted.instance), juce::Point<int> (1000, 569));
    }

    // Reopened at the size it was left at; opening and closing touched nothing else.
    {
        OpenWindow open (*hosted.instance);
        ASSERT_NE (open.editor, nullptr);
        EXPECT_EQ (open.editor->getWidth(), 1000);
        EXPECT_EQ (open.editor->getHeight(), 569);
    }

    auto after = pluginStateOf (*hosted.instance);
    ASSERT_NE (before, nullptr);
    ASSERT_NE (after, nullptr);
    after->setAttribute ("editorWidth", before->getIntAttribute ("editorWidth"));
    after->setAttribute ("editorHeight", before->getIntAttribute ("editorHeight"));
    EXPECT_TRUE (after->isEquivalentTo (before.get(), false));
}

TEST_F (HostedEditor, TwoInstancesWithTwoWindowsOpenAtOnceAndReopenedOften)
{
    auto first = load();
    auto second = load();
    ASSERT_TRUE (first);
    ASSERT_TRUE (second);

    for (int round = 0; round < 3; ++round)
    {
        OpenWindow a (*first.instance);
        OpenWindow b (*second.instance);
        ASSERT_NE (a.editor, nullptr);
        ASSERT_NE (b.editor, nullptr);

        b.editor->setSize (1662, 946);
        runMessageLoopFor (100);
        EXPECT_EQ (savedSize (*second.instance), juce::Point<int> (1662, 946));
        EXPECT_EQ (savedSize (*first.instance), juce::Point<int> (1320, 751));
    }
}

TEST_F (HostedEditor, AWindowOpenedBeforeTheHostPreparesThePlugIn)
{
    auto hosted = load();
    ASSERT_TRUE (hosted);

    OpenWindow open (*hosted.instance);
    ASSERT_NE (open.editor, nullptr);

    hosted.instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
    hosted.instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    hosted.instance->processBlock (buffer, midi);
    runMessageLoopFor (100);
    hosted.instance->releaseResources();
}
} // namespace
