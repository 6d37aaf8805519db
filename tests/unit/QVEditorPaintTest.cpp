// What the window hands its painter, and the painted window itself.

#include "../support/EditorWindow.h"
#include "editor/PanelGeometry.h"

#include <gtest/gtest.h>

namespace
{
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
    ui.click (ui.button ("triggerButton"));
    EXPECT_TRUE (ui.editor->makePanelView().triggerFlash);
    ui.tick (3);
    EXPECT_TRUE (ui.editor->makePanelView().triggerFlash);
    ui.tick();
    EXPECT_FALSE (ui.editor->makePanelView().triggerFlash);
}

TEST_F (EditorPaint, StepCountDisplaysClampToTheEnabledRange)
{
    set ("pitchSteps", 11.0f); // id 12
    auto view = ui.editor->makePanelView();
    EXPECT_EQ (view.stepCountIds[0], 12);
    EXPECT_EQ (zantor::PanelPainter::getStepCountText (view.stepCountIds[0], view.chainOn), "8");

    processor.setChainMode (true);
    ui.tick();
    view = ui.editor->makePanelView();
    EXPECT_EQ (zantor::PanelPainter::getStepCountText (view.stepCountIds[0], view.chainOn), "12");
}

TEST_F (EditorPaint, PointersOfTheShownPageAndTheClockMultiplier)
{
    set ("clockMult", 7.0f);
    auto view = ui.editor->makePointerView();
    EXPECT_EQ (view.knobs.size(), 29u + 32u);
    EXPECT_EQ (view.clockMultIndex, 7);
    EXPECT_EQ (view.knobs.back().parameterId, "stepModB7");

    ui.click (ui.button ("patternBButton"));
    view = ui.editor->makePointerView();
    EXPECT_EQ (view.knobs.back().parameterId, "stepModB15");
}

TEST_F (EditorPaint, TheSnapshotLightsTheSelectedLampOnly)
{
    ui.editor->setSize (1662, 946);
    set ("vco1Wave", 2.0f);
    const auto image = ui.editor->createComponentSnapshot (ui.editor->getLocalBounds());

    auto brightness = [&image] (juce::Point<float> at)
    {
        return image.getPixelAt (juce::roundToInt (at.x), juce::roundToInt (at.y)).getPerceivedBrightness();
    };

    const auto& lamps = zantor::PanelGeometry::choiceLampRows[0].lamps;
    EXPECT_GT (brightness (lamps[2]), brightness (lamps[0]) + 0.3f);
    EXPECT_GT (brightness (lamps[2]), brightness (lamps[3]) + 0.3f);
}
TEST_F (EditorPaint, RunLampBlinksWhileSwitchedInAndIdleAndRestartsLitOnASwitch)
{
    processor.setSequencerRunning (false, true);
    ui.click (ui.button ("runStopButton"));
    ui.tick (QVEditor::runStopWindowTicks); // switched in: the blink restarts lit
    ASSERT_FALSE (processor.stoppedByUser.load());

    EXPECT_TRUE (zantor::PanelPainter::isRunLampLit (ui.editor->makePanelView()));

    int litTicks = 0;
    for (int tick = 0; tick < 24; ++tick)
    {
        ui.tick();
        litTicks += zantor::PanelPainter::isRunLampLit (ui.editor->makePanelView()) ? 1 : 0;
    }
    EXPECT_EQ (litTicks, 12);

    processor.internalRunning = true;
    ui.tick (12);
    EXPECT_TRUE (zantor::PanelPainter::isRunLampLit (ui.editor->makePanelView()));
}
} // namespace
