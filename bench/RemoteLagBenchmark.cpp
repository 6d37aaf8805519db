// How far the remote's view falls behind a knob that moves every 10 ms for 60 s while
// the sequencer runs and the instance is selected, through loopback ports; and what the
// audio thread pays to apply a full value queue in one block. The hub's passes follow
// the real clock, so the minute runs in real time.

#include "processor/QVProcessor.h"
#include "remote/CcAssembler.h"
#include "remote/Hub.h"
#include "remote/QVRemoteClient.h"
#include "remote/RemoteMessageIndex.h"
#include "../tests/support/LoopbackMidi.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace zantor::remote;

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

bool waitUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 4000 && ! condition(); ++i)
        juce::Thread::sleep (5);
    return condition();
}

void sendRemoteMessage (LoopbackMidi& midi, int index, int value)
{
    const int parts[] = { (index >> 7) & 0x7f, index & 0x7f, (value >> 7) & 0x7f, value & 0x7f };
    for (int i = 0; i < 4; ++i)
        midi.sendToInput ("in:tablet", juce::MidiMessage::controllerEvent (1, 16 + i, parts[i]));
}

int indexOf (QVProcessor& p, const juce::String& id)
{
    const auto& all = p.getParameters();
    for (int i = 0; i < all.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (all[i]); withId != nullptr && withId->paramID == id)
            return i;
    return -1;
}

/** A hub on loopback ports with the tablet's pair chosen and heard. */
struct LoopbackRemote
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::shared_ptr<LoopbackMidi> midi = LoopbackMidi::create();
    juce::TemporaryFile portsFile { ".xml" };
    std::shared_ptr<Hub> hub;

    LoopbackRemote()
    {
        midi->addPort (PortDirection::input, { "Tablet In", "in:tablet", "{c1}", true });
        midi->addPort (PortDirection::output, { "Tablet Out", "out:tablet", "{c1}", true });
        auto system = midi;
        hub = std::make_shared<Hub> (Hub::Environment { [system] { return system->createBackend(); }, nowMs, portsFile.getFile() });
        hub->start();
        hub->setPreferredPorts ({ "Tablet In", "in:tablet", "Tablet Out", "out:tablet" });
        waitUntil ([&] { return midi->countOpen (PortDirection::input, "in:tablet") == 1; });
        sendRemoteMessage (*midi, RemoteMessageIndex::RequestAnnounce, 0);
        waitUntil ([&] { return midi->countOpen (PortDirection::output, "out:tablet") == 1; });
    }

    ~LoopbackRemote()
    {
        midi->setSentListener (nullptr);
        midi->waitUntilDelivered();
    }

    std::unique_ptr<QVProcessor> makeSelectedInstance (int blockSize)
    {
        auto processor = std::make_unique<QVProcessor>();
        processor->connectRemoteHub (hub, nowMs);
        processor->prepareToPlay (48000.0, blockSize);

        const int id = processor->getRemoteClient()->getInstanceId();
        sendRemoteMessage (*midi, RemoteMessageIndex::RequestFullSync, 5);
        sendRemoteMessage (*midi, RemoteMessageIndex::SelectInstance, id);
        waitUntil ([&] { return hub->getSelectedInstanceId() == id && hub->getToken() == 5; });
        return processor;
    }
};

void RemoteViewLag (benchmark::State& state)
{
    constexpr int numChanges = 6000; // 60 s at one change every 10 ms
    constexpr int blockSize = 480;   // 10 ms at 48 kHz

    LoopbackRemote remote;
    auto processor = remote.makeSelectedInstance (blockSize);
    const int cutoff = indexOf (*processor, "cutoff");
    auto* knob = processor->getParameters()[cutoff];

    // Change k sets the knob to the 14-bit value firstValue + k, in the upper half of the
    // cutoff's skewed range where every 14-bit step is a distinct frequency; a value
    // leaving the output shows every change up to its own.
    constexpr int firstValue = 8000;
    std::vector<std::atomic<double>> changedAt (numChanges);
    std::mutex lagLock;
    int shownUpTo = 0;
    double worstLag = 0.0, totalLag = 0.0;
    std::atomic<bool> inFullSync { false }, fullSyncSent { false }, measuring { false };
    CcAssembler assembler;

    remote.midi->setSentListener ([&] (const juce::String&, const juce::MidiMessage& m)
    {
        RemoteMessage message;
        if (! m.isController() || ! assembler.feed (m.getChannel(), m.getControllerNumber(), m.getControllerValue(), message))
            return;

        if (message.index == RemoteMessageIndex::ParameterCount)
            inFullSync = true;
        if (message.index == RemoteMessageIndex::BatchEnd && inFullSync.load())
            fullSyncSent = true;

        const int shown = message.value - firstValue + 1;
        if (! measuring.load() || message.index != RemoteMessageIndex::ParameterValue + cutoff || shown < 1 || shown > numChanges)
            return;

        const double time = nowMs();
        const std::lock_guard<std::mutex> held (lagLock);
        for (; shownUpTo < shown; ++shownUpTo)
        {
            const double lag = time - changedAt[(size_t) shownUpTo].load();
            worstLag = std::max (worstLag, lag);
            totalLag += lag;
        }
    });

    // The knob starts below the measured values, once the selection's full batch has left.
    knob->setValueNotifyingHost (0.0f);
    waitUntil ([&] { return fullSyncSent.load(); });
    processor->requestSequencerStart();
    measuring = true;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (auto _ : state)
    {
        const double start = nowMs();
        for (int k = 0; k < numChanges; ++k)
        {
            juce::Time::waitForMillisecondCounter ((juce::uint32) (start + 10.0 * k));
            // The tablet keeps its status subscription alive, as it does while it shows an instance.
            if (k % 200 == 0)
                sendRemoteMessage (*remote.midi, RemoteMessageIndex::SubscribeStatus, 1);

            changedAt[(size_t) k].store (nowMs());
            knob->setValueNotifyingHost ((float) (firstValue + k) / 16383.0f);
            processor->processBlock (buffer, midi);
        }
        waitUntil ([&] { const std::lock_guard<std::mutex> held (lagLock); return shownUpTo == numChanges; });
    }

    remote.midi->setSentListener (nullptr);
    remote.midi->waitUntilDelivered();

    const std::lock_guard<std::mutex> held (lagLock);
    state.counters["worst_lag_ms"] = worstLag;
    state.counters["mean_lag_ms"] = shownUpTo > 0 ? totalLag / shownUpTo : 0.0;
    state.counters["changes_shown"] = shownUpTo;
    state.counters["internal_running"] = processor->internalRunning.load() ? 1 : 0;
}

void DrainFullValueQueue (benchmark::State& state)
{
    LoopbackRemote remote;
    auto processor = remote.makeSelectedInstance (512);
    auto& client = *processor->getRemoteClient();
    const int numParameters = processor->getParameters().size();

    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < RemoteValueQueue::capacity - 1; ++i)
            client.handleRemoteValue (i % numParameters, (i * 37) % 16384);
        state.ResumeTiming();

        client.drainRemoteValues();
    }
}

BENCHMARK (RemoteViewLag)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
BENCHMARK (DrainFullValueQueue)->Unit (benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
