// What an idle remote hub costs: its two threads waiting, with the tablet's port pair
// open on loopback ports and nothing to send. Reported as the share of one core that
// the whole process uses while the main thread sleeps.

#include "remote/Hub.h"
#include "../tests/support/LoopbackMidi.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace
{
using namespace zantor::remote;

double processCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

bool waitUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000 && ! condition(); ++i)
        juce::Thread::sleep (5);
    return condition();
}

void sendRemoteMessage (LoopbackMidi& midi, const juce::String& input, int index, int value)
{
    const int parts[] = { (index >> 7) & 0x7f, index & 0x7f, (value >> 7) & 0x7f, value & 0x7f };
    for (int i = 0; i < 4; ++i)
        midi.sendToInput (input, juce::MidiMessage::controllerEvent (1, 16 + i, parts[i]));
}

void IdleHub (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto midi = LoopbackMidi::create();
    midi->addPort (PortDirection::input, { "Tablet In", "in:tablet", "{c1}", true });
    midi->addPort (PortDirection::output, { "Tablet Out", "out:tablet", "{c1}", true });

    const juce::TemporaryFile portsFile (".xml");
    {
        Hub hub ({ [midi] { return midi->createBackend(); }, [] { return juce::Time::getMillisecondCounterHiRes(); },
                   portsFile.getFile() });
        hub.start();
        hub.setPreferredPorts ({ "Tablet In", "in:tablet", "Tablet Out", "out:tablet" });

        // The tablet is heard once, so the output is open too.
        if (! waitUntil ([&] { return midi->countOpen (PortDirection::input, "in:tablet") == 1; }))
            state.SkipWithError ("input not opened");
        sendRemoteMessage (*midi, "in:tablet", 258, 0);
        if (! waitUntil ([&] { return midi->countOpen (PortDirection::output, "out:tablet") == 1; }))
            state.SkipWithError ("output not opened");
        juce::Thread::sleep (200);

        double cpu = 0.0, wall = 0.0;
        for (auto _ : state)
        {
            const double cpuStart = processCpuMs(), wallStart = juce::Time::getMillisecondCounterHiRes();
            juce::Thread::sleep ((int) state.range (0));
            cpu += processCpuMs() - cpuStart;
            wall += juce::Time::getMillisecondCounterHiRes() - wallStart;
        }

        state.counters["core_percent"] = 100.0 * cpu / wall;
    }
}

BENCHMARK (IdleHub)->Arg (5000)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
