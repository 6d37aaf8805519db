// The remote's protocol in a DAW's MIDI: controllers 16 to 19 through JUCE's VST3
// hosting and the plug-in's wrapper reach the instance's own decoder.

#include "HostedPlugin.h"
#include "../support/HostedPluginState.h"
#include "processor/QVProcessor.h"
#include "../support/MessagePump.h"
#include "../support/RemoteBlocks.h"

#include <gtest/gtest.h>

namespace
{
using namespace zantor::remote;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 16;

struct HostedRemote : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    HostedPlugin hosted = HostedPlugin::load (juce::File (ZANTOR_BUILT_BUNDLE), sampleRate, blockSize);
    const int token = 321;

    juce::AudioPluginInstance& plugin() { return *hosted.instance; }

    void SetUp() override
    {
        ASSERT_TRUE (hosted) << hosted.error;
        plugin().setPlayConfigDetails (0, 2, sampleRate, blockSize);
        plugin().prepareToPlay (sampleRate, blockSize);
    }

    void TearDown() override
    {
        if (hosted)
            plugin().releaseResources();
    }

    std::unique_ptr<juce::XmlElement> pluginState() { return pluginStateOf (plugin()); }

    // The host keeps one value per controller and block, so each message takes a block.
    void sendMessage (RemoteMessage message)
    {
        juce::MidiBuffer midi;
        addRemoteMessage (midi, message);
        juce::AudioBuffer<float> buffer (2, blockSize);
        plugin().processBlock (buffer, midi);
    }

    void sendTransaction (int instanceId, int hubId, const RemoteItems& items)
    {
        sendMessage ({ RemoteMessageIndex::TransactionBegin, instanceId });
        sendMessage ({ RemoteMessageIndex::TransactionHubId, hubId });
        sendMessage ({ RemoteMessageIndex::TransactionToken, token });
        sendMessage ({ RemoteMessageIndex::TransactionVersion, RemoteProtocolVersion });
        for (const auto& item : items)
            sendMessage (item);
        sendMessage ({ RemoteMessageIndex::TransactionEnd, instanceId });
    }
};

TEST_F (HostedRemote, SelectionTokenTransactionsAndSnapshotsArriveAsControllers)
{
    const auto saved = pluginState();
    ASSERT_NE (saved, nullptr);
    const int id = saved->getIntAttribute ("remoteInstanceId");
    ASSERT_GT (id, 0);

    sendMessage ({ RemoteMessageIndex::SelectInstance, id });
    sendMessage ({ RemoteMessageIndex::RequestFullSync, token });
    runMessageLoopFor (100); // the hub thread applies the selection

    // The hub's id leaves only on its output, which this host lacks: of transactions for
    // every possible id, just the one carrying the hub's own acts, and its value tells it.
    // Tempo's mild skew gives every 14-bit value back, down to the lowest ids.
    QVProcessor reference;
    const auto* tempoRange = reference.getParameterTree().getParameter ("tempo");
    const int tempoIndex = tempoRange->getParameterIndex();
    for (int candidate = 1; candidate < MaxInstanceId; ++candidate)
        sendTransaction (id, candidate, { { tempoIndex, candidate } });

    runMessageLoopFor (100);
    const auto afterSweep = pluginState();
    ASSERT_NE (afterSweep, nullptr);
    const auto tempoText = afterSweep->getChildByAttribute ("id", "tempo")->getStringAttribute ("value");
    ASSERT_NE (tempoText, saved->getChildByAttribute ("id", "tempo")->getStringAttribute ("value"));
    const int hubId = juce::roundToInt (tempoRange->convertTo0to1 ((float) tempoText.getDoubleValue()) * 16383.0f);
    ASSERT_GT (hubId, 0) << tempoText;
    const int cutoffIndex = reference.getParameterTree().getParameter ("cutoff")->getParameterIndex();

    // A whole snapshot in the host's MIDI becomes the sound and the preset name.
    std::vector<int> values ((size_t) hosted.countOwnParameters(), 0);
    values[(size_t) cutoffIndex] = 16383;
    for (const auto& part : splitIntoTransactions (makeSnapshotBlock (4, values, "Host Snap", 0)))
        sendTransaction (id, hubId, part);

    std::unique_ptr<juce::XmlElement> state;
    for (int i = 0; i < 200; ++i)
    {
        runMessageLoopFor (10);
        state = pluginState();
        if (state != nullptr && state->getStringAttribute ("currentPresetName") == "Host Snap")
            break;
    }
    ASSERT_NE (state, nullptr);
    EXPECT_EQ (state->getStringAttribute ("currentPresetName"), "Host Snap");
    ASSERT_NE (state->getChildByAttribute ("id", "cutoff"), nullptr);
    EXPECT_EQ (state->getChildByAttribute ("id", "cutoff")->getStringAttribute ("value"), "20000.0");
    EXPECT_EQ (state->getChildByAttribute ("id", "volume")->getStringAttribute ("value"), "0.0");
}
} // namespace
