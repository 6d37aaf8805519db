// The window's size rules, its layout from the inventory and what opening it leaves alone.

#include "../support/EditorWindow.h"

#include <gtest/gtest.h>

namespace
{
// Each test gets a fresh processor. The GUI initialiser is declared first, so JUCE is set up
// before the processor is built and shut down only after it is destroyed, since members are
// destroyed in reverse order.
struct EditorLayout : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;

    // Snapshots every parameter's normalised value in the processor's own order, so two snapshots
    // are equal only if no parameter moved.
    std::vector<float> parameterValues()
    {
        std::vector<float> values;
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }
};

TEST_F (EditorLayout, OpensAtTheSavedSizeWithinTheLimitsAndTheAspectRatio)
{
    struct Case
    {
        int savedWidth, savedHeight, width, height;
    };

    // Each row is saved width, saved height, then expected width and height. 0 x 0, 1000 x 100 and
    // 959 x 600 (one pixel under the 960 minimum width) fall back to the default 1320 x 751. 2000
    // x 1200 is cut to the 1662 x 946 maximum. 961 x 600 keeps its width and takes its height from
    // the ratio: 961 / 1.75687 ≈ 547.
    const Case cases[] {
        { 0, 0, 1320, 751 },
        { 1662, 946, 1662, 946 },
        { 2000, 1200, 1662, 946 },
        { 1000, 100, 1320, 751 },
        { 961, 600, 961, 547 },
        { 959, 600, 1320, 751 },
    };

    for (const auto& c : cases)
    {
        processor.setEditorSize (c.savedWidth, c.savedHeight);
        QVEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), c.width) << c.savedWidth << " x " << c.savedHeight;
        EXPECT_EQ (editor.getHeight(), c.height) << c.savedWidth << " x " << c.savedHeight;
        // The size the editor settles on is written back to the processor, so a fallback or a
        // clamp replaces the saved value.
        EXPECT_EQ (processor.getEditorSize(), std::make_pair (c.width, c.height));
    }
}

TEST_F (EditorLayout, ResizingKeepsTheAspectRatioAndTheLimitsAndIsSaved)
{
    QVEditor editor (processor);
    ASSERT_NE (editor.getConstrainer(), nullptr);
    // The ratio is that of the largest size: 1662 / 946 ≈ 1.756871.
    EXPECT_NEAR (editor.getConstrainer()->getFixedAspectRatio(), 1.756870985031128, 1.0e-6);
    EXPECT_TRUE (editor.isResizable());

    editor.setBoundsConstrained ({ 0, 0, 2000, 1200 });
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1662, 946));

    // Too small a request is raised to the 960 x 546 minimum, which keeps the ratio (960 / 1.75687
    // ≈ 546). The new size is saved just like one set at opening.
    editor.setBoundsConstrained ({ 0, 0, 500, 300 });
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 960, 546));
    EXPECT_EQ (processor.getEditorSize(), std::make_pair (960, 546));
}

TEST_F (EditorLayout, ControlsLieOnTheirInventoryRectanglesAtEverySize)
{
    QVEditor editor (processor);

    // Checked at the maximum and at the minimum size, so placements must scale rather than sit at
    // fixed pixels.
    for (const juce::Rectangle<int> size : { juce::Rectangle<int> (0, 0, 1662, 946), juce::Rectangle<int> (0, 0, 960, 546) })
    {
        editor.setSize (size.getWidth(), size.getHeight());

        for (const auto& spec : zantor::controlInventory)
        {
            // Every inventory member must exist in the editor, placed or not. The member name is
            // streamed so that a failure names its row.
            auto* control = editor.findControl (spec.member);
            ASSERT_NE (control, nullptr) << spec.member;

            if (spec.placement.isPlaced())
            {
                EXPECT_EQ (control->getBounds(), spec.placement.scaledTo (size)) << spec.member;
                EXPECT_EQ (control->getParentComponent(), &editor) << spec.member;
            }
            else
            {
                // The six selector-driven boxes never take input.
                EXPECT_TRUE (control->getBounds().isEmpty()) << spec.member;
                EXPECT_EQ (control->getParentComponent(), nullptr) << spec.member;
            }

            // Visibility is by alpha alone: a control without the visible flag is still present,
            // at alpha 0.
            EXPECT_EQ (control->getAlpha(), spec.has (zantor::ControlFlags::visible) ? 1.0f : 0.0f) << spec.member;
        }

        // Step knob (2, 13) sits where step knob (2, 5) does, 13 - 8, matching the eight steps a
        // page shows. The zero selector button is checked against its own spec table rather than
        // the inventory.
        EXPECT_EQ (editor.getStepKnob (2, 13).getBounds(), zantor::getStepKnobPlacement (2, 5).scaledTo (size));
        EXPECT_EQ (editor.getSelectorButton (zantor::zeroSelectorIndex).getBounds(),
                   zantor::selectorButtonSpecs[zantor::zeroSelectorIndex].placement.scaledTo (size));
    }

    // After the loop the editor is at the minimum size, where this one control is also pinned to
    // absolute pixels.
    EXPECT_EQ (editor.findControl ("remotePortButton")->getBounds(), juce::Rectangle<int> (814, 23, 116, 22));
}

TEST_F (EditorLayout, EveryControlHasTheStyleAndTextOfItsRow)
{
    QVEditor editor (processor);

    for (const auto& spec : zantor::controlInventory)
    {
        auto* control = editor.findControl (spec.member);

        // The control's type decides which style field is compared. Only text buttons also carry
        // text to match.
        if (auto* knob = dynamic_cast<QVSlider*> (control))
        {
            EXPECT_EQ (knob->knobStyle, spec.style) << spec.member;
        }
        else if (auto* box = dynamic_cast<QVComboBox*> (control))
        {
            EXPECT_EQ (box->colourScheme, spec.style) << spec.member;
        }
        else if (auto* button = dynamic_cast<QVTextButton*> (control))
        {
            EXPECT_EQ (button->buttonStyle, spec.style) << spec.member;
            EXPECT_EQ (button->getButtonText(), spec.text) << spec.member;
        }
        else
        {
            // The inventory may hold only these three kinds of control; any other kind fails the
            // test.
            ADD_FAILURE() << spec.member << " is not a panel control";
        }
    }

    // Step knobs are not inventory rows, so one is sampled for the shared step style.
    EXPECT_EQ (editor.getStepKnob (1, 4).knobStyle, zantor::stepKnobStyle);
}

TEST_F (EditorLayout, KnobsAndBoxesCarryTheirParameterIdsAndValues)
{
    // Values are set before the editor exists, so the controls must pick them up as they are
    // built.
    setRealValue (processor, "cutoff", 1234.0f);
    setRealValue (processor, "lfoWave", 2.0f);
    QVEditor editor (processor);

    auto& cutoff = *dynamic_cast<QVSlider*> (editor.findControl ("cutoffKnob"));
    EXPECT_EQ (cutoff.getName(), "cutoff");
    EXPECT_NEAR (cutoff.getValue(), 1234.0, 0.5);

    auto& lfoWave = *dynamic_cast<QVComboBox*> (editor.findControl ("lfoWaveBox"));
    EXPECT_EQ (lfoWave.getName(), "lfoWave");
    // Box item ids are one more than the choice index: the real value 2 selects id 3.
    EXPECT_EQ (lfoWave.getSelectedId(), 3);

    EXPECT_EQ (editor.getStepKnob (3, 15).getName(), "stepModB15");
    // The preset box is bound to no parameter, so its name stays empty.
    EXPECT_EQ (dynamic_cast<QVComboBox*> (editor.findControl ("presetBox"))->getName(), "");
}

TEST_F (EditorLayout, OpeningAndResizingShowThePlayingPageWithoutSwitchingIt)
{
    processor.setSequencerPage (1);
    // Cleared after the page switch, so any later true value can only come from the editor.
    processor.pageChanged = false;
    const auto values = parameterValues();

    EditorWindow ui (processor);
    auto& editor = *ui.editor;

    auto checkPageB = [&]
    {
        EXPECT_EQ (processor.currentPage.load(), 1);
        EXPECT_FALSE (processor.pageChanged.load());
        EXPECT_EQ (editor.getShownPage(), 1);
        EXPECT_TRUE (ui.button ("patternBButton").getToggleState());
        EXPECT_FALSE (ui.button ("patternAButton").getToggleState());
        EXPECT_TRUE (editor.getStepKnob (0, 8).isVisible());
        EXPECT_FALSE (editor.getStepKnob (0, 0).isVisible());
    };

    checkPageB();
    // A resize and then a timer tick must each leave alone the shown page, its toggles and which
    // step knobs are visible, and must move no parameter.
    editor.setSize (1662, 946);
    checkPageB();
    ui.tick();
    checkPageB();
    EXPECT_EQ (parameterValues(), values);
}

TEST_F (EditorLayout, OpeningAndClosingLeavesTheStateAlone)
{
    processor.setChainMode (true);
    processor.markStateAsSaved();
    const auto values = parameterValues();

    // Three open-and-close cycles, each ticked twice with its pending messages flushed, so
    // anything the editor posts runs before the checks.
    for (int i = 0; i < 3; ++i)
    {
        EditorWindow ui (processor);
        ui.tick (2);
        dispatchPendingMessages();
    }

    EXPECT_EQ (parameterValues(), values);
    EXPECT_EQ (processor.currentPage.load(), 0);
    EXPECT_FALSE (processor.pageBInitialised.load());
    EXPECT_TRUE (processor.chainMode.load());
    // Besides the values, the page, the page-B flag and chain mode, the modified flag and undo
    // history must show no trace of the windows. undo() returning false means there was nothing to
    // undo.
    EXPECT_FALSE (processor.isStateModified());
    EXPECT_FALSE (processor.undo());
}

TEST_F (EditorLayout, TheTimerFollowsThePageAndChainModeThatOthersSet)
{
    EditorWindow ui (processor);
    // The processor changes page and chain mode without the window. One tick must bring the shown
    // page, the chain toggle and the velocity step choices into line.
    processor.setSequencerPage (1);
    processor.setChainMode (true);
    ui.tick();

    EXPECT_EQ (ui.editor->getShownPage(), 1);
    EXPECT_TRUE (ui.button ("chainButton").getToggleState());
    EXPECT_TRUE (ui.box ("velStepsBox").isItemEnabled (16));
}

TEST_F (EditorLayout, StepLampFollowsTheProcessorAndHoldsStepOneAfterReset)
{
    EditorWindow ui (processor);
    ui.tick();
    // -1 is shown before any step has played.
    EXPECT_EQ (ui.editor->getShownStep(), -1);

    // Reset both asks the processor for a reset and moves the lamp straight to the first step,
    // index 0.
    ui.click (ui.button ("resetButton"));
    ui.tick();
    EXPECT_EQ (ui.editor->getShownStep(), 0);
    EXPECT_TRUE (processor.resetRequested.load());
}

TEST_F (EditorLayout, ShowsTooltipsAndTheRemoteButton)
{
    QVEditor editor (processor);
    auto& remote = *dynamic_cast<juce::Button*> (editor.findControl ("remotePortButton"));
    EXPECT_EQ (remote.getButtonText(), "iPad MIDI");
    EXPECT_TRUE (remote.isVisible());
    EXPECT_TRUE (remote.getTooltip().startsWith ("Choose the MIDI connection"));
    EXPECT_TRUE (dynamic_cast<juce::Button*> (editor.findControl ("runStopButton"))->getTooltip().startsWith ("Click to switch"));

    // Only direct children of the editor are searched for the tooltip window.
    bool hasTooltipWindow = false;
    for (auto* child : editor.getChildren())
        hasTooltipWindow = hasTooltipWindow || dynamic_cast<juce::TooltipWindow*> (child) != nullptr;
    EXPECT_TRUE (hasTooltipWindow);
}
} // namespace
