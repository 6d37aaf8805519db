// Cost of the window's full repaint, which its 41 ms timer asks for on every tick:
// the editor painted whole (panel, state drawing, children, pointers) into an image
// with JUCE's software renderer, at the largest and the default window size.
//
//   zantor_paint_bench    Google Benchmark timings: ms per full repaint and the share
//                         of one core an open window takes at 24.4 repaints a second;
//                         painterRepaint is the panel drawing alone with every lamp lit

#include "editor/EmbeddedArtwork.h"
#include "editor/PanelPainter.h"
#include "processor/QVProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr double repaintsPerSecond = 1000.0 / 41.0;

/** Runs the repaints and reports the share of one core that an open window takes for them. */
template <typename Repaint>
void measureRepaints (benchmark::State& state, Repaint&& repaint)
{
    const auto start = std::chrono::steady_clock::now();

    for (auto _ : state)
        repaint();

    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["core_%"] = benchmark::Counter (100.0 * repaintsPerSecond * elapsed.count(), benchmark::Counter::kAvgIterations);
}

void editorRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    const auto width = (int) state.range (0), height = (int) state.range (1);
    editor->setSize (width, height);

    // ARGB, as the window's back buffer on Linux; the first paint makes the artwork for this size.
    juce::Image image (juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
    }

    measureRepaints (state, [&] {
        juce::Graphics g (image);
        editor->paintEntireComponent (g, false);
        benchmark::ClobberMemory();
    });
}

void painterRepaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    zantor::PanelPainter painter (zantor::EmbeddedArtwork::loadPanelImage(), zantor::EmbeddedArtwork::loadLampImage());
    const auto width = (int) state.range (0), height = (int) state.range (1);

    // A busy panel: a lamp lit in every row, all switches on, every display lettered.
    zantor::PanelView view;
    view.switchesOn.fill (true);
    view.patternLampsOn.fill (true);
    view.choiceIndices = { 1, 2, 0, 1, 3, 2 };
    view.presetText = "FAC 012  Tight Kick";
    view.destinationTexts = { "CUTOFF", "VCO1 PITCH", "OFF" };
    view.stepCountIds = { 16, 8, 12, 4 };
    view.sequencerSwitchedIn = view.sequencerPlaying = true;
    view.shownStep = 3;

    zantor::PointerView pointers;
    for (int i = 0; i < 93; ++i)
        pointers.knobs.push_back ({ "stepPitch" + juce::String (i % 8), { 100 + i * 10, 500, 43, 43 }, 2, 0.3 });
    pointers.clockMultBounds = { 1472, 592, 47, 47 };

    juce::Image image (juce::Image::ARGB, width, height, true);

    measureRepaints (state, [&] {
        juce::Graphics g (image);
        painter.paint (g, width, height, view);
        painter.paintOverChildren (g, width, height, pointers);
        benchmark::ClobberMemory();
    });
}
} // namespace

BENCHMARK (editorRepaint)->Args ({ 1662, 946 })->Args ({ 1320, 751 })->Unit (benchmark::kMillisecond);
BENCHMARK (painterRepaint)->Args ({ 1662, 946 })->Args ({ 1320, 751 })->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
