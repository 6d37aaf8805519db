// Render cost of one instance at 48 kHz stereo with the sequencer running at 120 BPM.
//
//   zantor_bench                         Google Benchmark timings: ns per output sample,
//                                        real-time factor and share of one core
//   zantor_bench --render PATCH SECONDS  renders a fixed length and exits, for
//                                        valgrind --tool=callgrind (PATCH: busy, worst, idle)

#include "processor/QVProcessor.h"
#include "../tests/support/BenchmarkPatches.h"
#include "../tests/support/TestPlayHead.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;

using Patch = BenchmarkPatch;

/** One instance with a patch, a running host transport and notes from its sequencer. */
struct Session
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    TestPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    Session (Patch patch, int blockSize) : buffer (2, blockSize)
    {
        playHead.sampleRate = sampleRate;
        playHead.bpm = 120.0;
        processor.setPlayHead (&playHead);
        processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);

        applyBenchmarkPatch (processor, patch);

        processor.prepareToPlay (sampleRate, blockSize);
        renderBlock(); // the first block comes with the host stopped, as in a DAW
        playHead.playing = patch != Patch::idle;
    }

    void renderBlock()
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        playHead.advance (buffer.getNumSamples());
    }
};

void renderCost (benchmark::State& state, Patch patch)
{
    const int blockSize = (int) state.range (0);
    Session session (patch, blockSize);

    for (auto _ : state)
    {
        session.renderBlock();
        benchmark::DoNotOptimize (session.buffer.getReadPointer (0));
    }

    const auto samples = (double) blockSize;
    state.counters["ns_per_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["core_share"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK_CAPTURE (renderCost, busy, Patch::busy)->Arg (128)->Arg (512);
BENCHMARK_CAPTURE (renderCost, worst, Patch::worst)->Arg (128)->Arg (512);
BENCHMARK_CAPTURE (renderCost, idle, Patch::idle)->Arg (128)->Arg (512);

int renderFixedLength (const char* patchName, double seconds)
{
    const auto patch = std::strcmp (patchName, "worst") == 0 ? Patch::worst
                     : std::strcmp (patchName, "idle") == 0  ? Patch::idle
                                                              : Patch::busy;
    constexpr int blockSize = 128;
    Session session (patch, blockSize);
    const auto blocks = (int) (seconds * sampleRate / blockSize);

    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        session.renderBlock();
        peak = std::max (peak, session.buffer.getMagnitude (0, blockSize));
    }

    std::cout << patchName << ": rendered " << blocks * blockSize << " samples, peak " << peak << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 4 && std::strcmp (argv[1], "--render") == 0)
        return renderFixedLength (argv[2], std::atof (argv[3]));

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
