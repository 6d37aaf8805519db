// What the window hands its painter, and the painted window itself.

#include "../support/EditorWindow.h"
#include "editor/PanelGeometry.h"

#include <gtest/gtest.h>

namespace
{
// ui is declared after processor, so the window is built on a live processor and destroyed before
// it.
struct EditorPaint : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    EditorWindow ui { processor };

    void set (const juce::String& id, float realValue) { setRealValue (processor, id, realValue); }
};

TEST_F (EditorPaint, LampsFollowTheParametersAndTheButtons)
{
    set ("vco1Wave", 2.0f);
    set ("vcoEgShape", 1.0f);
    set ("seqPitchMod", 2.0f);
    set ("lfoRetrig", 1.0f);
    set ("seqResetOnStart", 1.0f);

    // Each call returns a new snapshot of what the painter is given, so the tests call again after
    // every change.
    const auto view = ui.editor->makePanelView();
    EXPECT_EQ (view.choiceIndices, (std::array<int, 6> { 2, 0, 1, 0, 0, 2 }));
    EXPECT_EQ (view.switchesOn, (std::array<bool, 5> { false, false, false, false, true }));
    EXPECT_EQ (view.patternLampsOn, (std::array<bool, 3> { true, false, false }));
    EXPECT_TRUE (view.resetOnStart);
    EXPECT_TRUE (view.sequencerSwitchedIn);
    EXPECT_FALSE (view.sequencerPlaying);
}

TEST_F (EditorPaint, FlashesLastFourTicks)
{
    // The click starts the flash. It stays on through the first three ticks and goes off on the
    // fourth.
    ui.click (ui.button ("triggerButton"));
    EXPECT_TRUE (ui.editor->makePanelView().triggerFlash);
    ui.tick (3);
    EXPECT_TRUE (ui.editor->makePanelView().triggerFlash);
    ui.tick();
    EXPECT_FALSE (ui.editor->makePanelView().triggerFlash);
}

TEST_F (EditorPaint, StepCountDisplaysClampToTheEnabledRange)
{
    // Choice ids are one more than the real value, so 11 is id 12.
    set ("pitchSteps", 11.0f); // id 12
    auto view = ui.editor->makePanelView();
    EXPECT_EQ (view.stepCountIds[0], 12);
    // Id 12 stands for 12 steps, but without chain mode the text is clamped to 8.
    EXPECT_EQ (zantor::PanelPainter::getStepCountText (view.stepCountIds[0], view.chainOn), "8");

    processor.setChainMode (true);
    // The tick lets the editor see the chain mode the processor now has, and the same id then
    // shows 12.
    ui.tick();
    view = ui.editor->makePanelView();
    EXPECT_EQ (zantor::PanelPainter::getStepCountText (view.stepCountIds[0], view.chainOn), "12");
}

TEST_F (EditorPaint, PointersOfTheShownPageAndTheClockMultiplier)
{
    set ("clockMult", 7.0f);
    auto view = ui.editor->makePointerView();
    // 29 panel knobs plus the 32 step knobs of the shown page.
    EXPECT_EQ (view.knobs.size(), 29u + 32u);
    EXPECT_EQ (view.clockMultIndex, 7);
    // The last pointer belongs to page A's last step, 7. After switching to page B it belongs to
    // step 15.
    EXPECT_EQ (view.knobs.back().parameterId, "stepModB7");

    ui.click (ui.button ("patternBButton"));
    view = ui.editor->makePointerView();
    EXPECT_EQ (view.knobs.back().parameterId, "stepModB15");
}

TEST_F (EditorPaint, TheSnapshotLightsTheSelectedLampOnly)
{
    ui.editor->setSize (1662, 946);
    set ("vco1Wave", 2.0f);
    // Sampled at the lamp coordinates as given, at 1662 x 946. Lamp 2 of the first row must be at
    // least 0.3 brighter than lamps 0 and 3.
    const auto image = ui.editor->createComponentSnapshot (ui.editor->getLocalBounds());

    auto brightness = [&image] (juce::Point<float> at)
    {
        return image.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y)).getPerceivedBrightness();
    };

    const auto& lamps = zantor::PanelGeometry::choiceLampRows[0].lamps;
    EXPECT_GT (brightness (lamps[2]), brightness (lamps[0]) + 0.3f);
    EXPECT_GT (brightness (lamps[2]), brightness (lamps[3]) + 0.3f);
}

TEST_F (EditorPaint, TheIOfTheRemoteButtonKeepsItsDotApartAtEverySize)
{
    // Without a dark row between its dot and its stem the i of "iPad" reads as an l. The body
    // is 0.08 bright and the lettering 0.94: a dark row is lit at most a quarter of the way.
    for (const auto size : { juce::Point<int> (960, 546), { 1320, 751 }, { 1662, 946 } })
    {
        SCOPED_TRACE (size.toString());
        ui.editor->setSize (size.x, size.y);
        const auto image = ui.editor->createComponentSnapshot (ui.control ("remotePortButton").getBounds());

        // The brightest pixel of a row over a few columns; the i's stem spans up to three.
        const auto rowLevel = [&image] (int y, int x, int columns)
        {
            auto brightest = 0.0f;
            for (int column = x; column < x + columns; ++column)
                brightest = juce::jmax (brightest, image.getPixelAt (column, y).getBrightness());
            return brightest;
        };

        // The i is the first lettering column inside the body.
        auto i = 4;
        const auto columnIsLit = [&] (int x)
        {
            for (int y = 2; y < image.getHeight() - 2; ++y)
                if (rowLevel (y, x, 1) > 0.5f)
                    return true;
            return false;
        };
        while (i < image.getWidth() / 2 && ! columnIsLit (i))
            ++i;
        ASSERT_LT (i, image.getWidth() / 2);

        // Each row's level is taken over the three columns from i. dotTop is the first lit row and
        // stemEnd is one past the last, so the range spans dot, gap and stem, and its darkest row
        // must be below 0.3. Column i has a lit row, so the range is never empty.
        std::vector<float> levels;
        for (int y = 2; y < image.getHeight() - 2; ++y)
            levels.push_back (rowLevel (y, i, 3));
        const auto isLit = [] (float level) { return level > 0.5f; };
        const auto dotTop = std::find_if (levels.begin(), levels.end(), isLit);
        const auto stemEnd = std::find_if (levels.rbegin(), levels.rend(), isLit).base();
        EXPECT_LT (*std::min_element (dotTop, stemEnd), 0.3f);
    }
}

TEST_F (EditorPaint, RunLampBlinksWhileSwitchedInAndIdleAndRestartsLitOnASwitch)
{
    processor.setSequencerRunning (false, true);
    ui.click (ui.button ("runStopButton"));
    ui.tick (QVEditor::runStopWindowTicks); // switched in: the blink restarts lit
    // The click must not count as a stop by the user.
    ASSERT_FALSE (processor.stoppedByUser.load());

    EXPECT_TRUE (zantor::PanelPainter::isRunLampLit (ui.editor->makePanelView()));

    // Over 24 idle ticks the lamp must be lit on exactly 12, half of them.
    int litTicks = 0;
    for (int tick = 0; tick < 24; ++tick)
    {
        ui.tick();
        litTicks += zantor::PanelPainter::isRunLampLit (ui.editor->makePanelView()) ? 1 : 0;
    }
    EXPECT_EQ (litTicks, 12);

    // Once the sequencer runs, the lamp is lit after 12 more ticks as well.
    processor.internalRunning = true;
    ui.tick (12);
    EXPECT_TRUE (zantor::PanelPainter::isRunLampLit (ui.editor->makePanelView()));
}
} // namespace
