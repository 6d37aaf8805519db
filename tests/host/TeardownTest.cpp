// The end of an instance's life as JUCE's VST3 hosting sees it: requests from the
// plug-in that the host queues run after the instance has gone, so the plug-in must not
// leave any behind.

#include "HostedPlugin.h"
#include "../support/MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

HostedPlugin loadPrepared()
{
    auto hosted = HostedPlugin::load (juce::File (ZANTOR_BUILT_BUNDLE), sampleRate, blockSize);
    if (hosted)
    {
        hosted.instance->setPlayConfigDetails (0, 2, sampleRate, blockSize);
        hosted.instance->prepareToPlay (sampleRate, blockSize);
    }
    return hosted;
}

void renderBlock (juce::AudioPluginInstance& plugin)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
}

// What the host hears back from the plug-in outside parameter edits: JUCE's hosting
// announces each restart request it carries out as a change of the instance.
struct HostRequestCounter : juce::AudioProcessorListener
{
    std::atomic<int> restarts { 0 };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++restarts; }
};

juce::AudioProcessorParameter* findProgramParameter (juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Program")
            return parameter;
    return nullptr;
}
} // namespace

TEST (HostTeardown, AProgramChosenByTheHostLeavesNoRequestQueuedForIt)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto hosted = loadPrepared();
    ASSERT_TRUE (hosted) << hosted.error;
    auto& plugin = *hosted.instance;

    HostRequestCounter counter;
    plugin.addListener (&counter);

    // As an automation thread does it: the host hands the value to the plug-in on its
    // message thread a little later.
    auto* program = findProgramParameter (plugin);
    ASSERT_NE (program, nullptr);
    std::thread ([program] { program->setValueNotifyingHost (2.0f / 13.0f); }).join();
    runMessageLoopFor (300);

    EXPECT_EQ (plugin.getCurrentProgram(), 2);
    EXPECT_EQ (counter.restarts.load(), 0);

    plugin.removeListener (&counter);
}

TEST (HostTeardown, FuzzedParametersWhileRenderingThenDeleted)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto end = juce::Time::getMillisecondCounterHiRes() + 4000.0;
    int rounds = 0;

    // A few seconds, and a few rounds even on a slow machine.
    while (rounds < 3 || juce::Time::getMillisecondCounterHiRes() < end)
    {
        auto hosted = loadPrepared();
        ASSERT_TRUE (hosted) << hosted.error;
        auto& plugin = *hosted.instance;

        std::atomic<bool> fuzzing { true };

        std::thread fuzzer ([&plugin, &fuzzing, seed = rounds]
        {
            juce::Random random (seed);
            for (auto* parameter : plugin.getParameters())
            {
                parameter->setValue (random.nextFloat());
                parameter->getText (parameter->getValue(), 64);
            }
            fuzzing = false;
        });

        std::thread renderer ([&plugin, &fuzzing]
        {
            while (fuzzing)
                renderBlock (plugin);
        });

        while (fuzzing)
            runMessageLoopFor (5);

        fuzzer.join();
        renderer.join();

        // Deleted at once, with whatever the plug-in asked of the host still queued;
        // the loop then runs what is left, as a host's does after the instance is gone.
        hosted.instance.reset();
        runMessageLoopFor (10);
        ++rounds;
    }
}
