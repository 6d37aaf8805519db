// The window driven by mouse and key events through its peer: one undo entry per
// gesture, the transport buttons, step copy and paste, MIDI step learn.

#include "../support/EditorWindow.h"

#include <gtest/gtest.h>

namespace
{
using Mods = juce::ModifierKeys;

// Each test gets a fresh processor and an EditorWindow built on it. The window is declared after
// the processor, so it is built after it and destroyed before it.
struct EditorGesture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    EditorWindow ui { processor };

    // Reads and writes real parameter values, not the normalised 0–1 values.
    float value (const juce::String& id) { return realValueOf (processor, id); }
    void set (const juce::String& id, float realValue) { setRealValue (processor, id, realValue); }
    float defaultOf (const juce::String& id)
    {
        auto& parameter = parameterOf (processor, id);
        // Converts the normalised default to a real value so it can be compared with value().
        return parameter.convertFrom0to1 (parameter.getDefaultValue());
    }
};

//==============================================================================
struct GestureCase
{
    const char* name;
    // Runs one gesture against the window and the processor that the loop builds for the case.
    std::function<void (EditorWindow&, QVProcessor&)> gesture;
    // Number of undo entries the gesture is expected to leave.
    int entries;
    const char* changedParameter; // restored by undoing every entry; "" for none
};

// Each case runs on a fresh processor with a few values moved away from their defaults. The
// changed parameter must differ right after the gesture, and the undo entry count must match. When
// there are entries, every parameter except SEQ Run, plus chain mode, the page and the page-B
// flag, must be back at its start once countUndoEntries has run.
TEST (EditorUndoGrouping, OneEntryPerRecordedGestureAndNoneForTheOthers)
{
    juce::ScopedJuceInitialiser_GUI juce;

    // Centre of the named knob member, used as a window position for drags and wheel moves.
    auto knobAt = [] (EditorWindow& ui, const char* member) { return EditorWindow::centreOf (ui.knob (member)); };

    const GestureCase cases[] {
        { "knob drag", [&] (auto& ui, auto&) { ui.window.dragVertically (knobAt (ui, "cutoffKnob"), -40.0f); }, 1, "cutoff" },
        { "shift fine drag", [&] (auto& ui, auto&) { ui.window.dragVertically (knobAt (ui, "cutoffKnob"), -40.0f, Mods::shiftModifier); }, 1, "cutoff" },
        { "ctrl-click reset", [] (auto& ui, auto&) { ui.click (ui.knob ("cutoffKnob"), Mods::ctrlModifier); }, 1, "cutoff" },
        { "alt-click reset", [] (auto& ui, auto&) { ui.click (ui.knob ("cutoffKnob"), Mods::altModifier); }, 1, "cutoff" },
        { "double-click reset", [] (auto& ui, auto&) { ui.doubleClick (ui.knob ("cutoffKnob")); }, 0, "" },
        { "preDrive drag", [&] (auto& ui, auto&) { ui.window.dragVertically (knobAt (ui, "preDriveKnob"), -40.0f); }, 1, "preDrive" },
        { "postDrive drag", [&] (auto& ui, auto&) { ui.window.dragVertically (knobAt (ui, "postDriveKnob"), -40.0f); }, 1, "postDrive" },
        { "two arrow keys", [] (auto& ui, auto&)
          {
              // Each arrow press counts as its own gesture, so two presses give two entries, while
              // one drag gives one.
              ui.hover (ui.knob ("resonanceKnob"));
              ui.pressKey (juce::KeyPress (juce::KeyPress::upKey));
              ui.pressKey (juce::KeyPress (juce::KeyPress::upKey));
          }, 2, "resonance" },
        { "wheel burst, then a notch on another knob", [&] (auto& ui, auto&)
          {
              // Three wheel notches on the same knob make one entry, and a notch on another knob
              // starts a second, which gives 2.
              for (int i = 0; i < 3; ++i)
                  ui.window.wheel (knobAt (ui, "resonanceKnob"), 0.2f);
              ui.window.wheel (knobAt (ui, "volumeKnob"), 0.2f);
          }, 2, "resonance" },
        { "choice box arrow key", [] (auto& ui, auto&)
          {
              // The box takes arrow keys only while it has keyboard focus. Queued messages run
              // before the count, so the selection change is included.
              ui.box ("modADestBox").grabKeyboardFocus();
              ui.pressKey (juce::KeyPress (juce::KeyPress::downKey));
              dispatchPendingMessages();
          }, 1, "modADest" },
        { "wheel over a choice box", [] (auto& ui, auto&) { ui.window.wheel (EditorWindow::centreOf (ui.box ("lfoDestBox")), 0.5f); }, 0, "" },
        { "selector key", [] (auto& ui, auto&) { ui.click (ui.editor->getSelectorButton (2)); }, 1, "vco1Wave" },
        { "switch click", [] (auto& ui, auto&) { ui.click (ui.button ("hardSyncButton")); }, 1, "hardSync" },
        { "switch Return", [] (auto& ui, auto&)
          {
              ui.button ("lfoSyncButton").grabKeyboardFocus();
              ui.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
          }, 1, "lfoSync" },
        { "ZERO", [] (auto& ui, auto&) { ui.click (ui.editor->getSelectorButton (zantor::zeroSelectorIndex)); }, 1, "stepVel5" },
        { "PATTERN B with its first copy", [] (auto& ui, auto&) { ui.click (ui.button ("patternBButton")); }, 1, "stepPitch8" },
        { "A + B", [] (auto& ui, auto&) { ui.click (ui.button ("chainButton")); }, 1, "" },
        { "RESET while stopped", [] (auto& ui, auto&) { ui.click (ui.button ("resetButton")); }, 1, "seqResetOnStart" },
        { "RESET while playing", [] (auto& ui, auto& p)
          {
              p.internalRunning = true;
              ui.click (ui.button ("resetButton"));
          }, 0, "" },
        { "TRIGGER", [] (auto& ui, auto&) { ui.click (ui.button ("triggerButton")); }, 0, "" },
        { "RUN/STOP", [] (auto& ui, auto&) { ui.click (ui.button ("runStopButton")); ui.tick (6); }, 0, "" },
        { "PATTERN A", [] (auto& ui, auto&) { ui.click (ui.button ("patternAButton")); }, 0, "" },
        { "step paste", [] (auto& ui, auto&)
          {
              ui.hover (ui.editor->getStepKnob (1, 0));
              ui.pressKey (EditorWindow::ctrlKey ('C'));
              ui.hover (ui.editor->getStepKnob (1, 1));
              ui.pressKey (EditorWindow::ctrlKey ('V'));
          }, 1, "stepVel1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QVProcessor processor;

        // Values away from the defaults, set outside any step, so resets and copies show.
        for (const auto* id : { "cutoff", "stepVel0", "stepVel5" })
            setRealValue (processor, id, 0.3f * parameterOf (processor, id).getNormalisableRange().end);
        // Set in real units instead of as a fraction of the range end.
        setRealValue (processor, "stepPitch0", 30.0f);

        std::vector<float> before;
        // Snapshot of normalised values, indexed by parameter index for the comparisons below.
        for (auto* parameter : processor.getParameters())
            before.push_back (parameter->getValue());
        const auto chainBefore = processor.chainMode.load();

        // The window is built after the values are set, so it opens showing them.
        EditorWindow ui { processor };
        c.gesture (ui, processor);

        // An empty id means the gesture has no single parameter to check.
        if (*c.changedParameter != 0)
        {
            EXPECT_NE (parameterOf (processor, c.changedParameter).getValue(),
                       before[(size_t) parameterOf (processor, c.changedParameter).getParameterIndex()]);
        }

        EXPECT_EQ (ui.countUndoEntries(), c.entries);

        if (c.entries > 0)
        {
            for (auto* parameter : processor.getParameters())
            {
                if (parameter->getName (32) != "SEQ Run")
                {
                    EXPECT_FLOAT_EQ (parameter->getValue(), before[(size_t) parameter->getParameterIndex()]) << parameter->getName (32);
                }
            }
            EXPECT_EQ (processor.chainMode.load(), chainBefore);
            // Undoing must also return to page 0 and leave page B uninitialised, for example after
            // the PATTERN B case.
            EXPECT_EQ (processor.currentPage.load(), 0);
            EXPECT_FALSE (processor.pageBInitialised.load());
        }
    }
}

//==============================================================================
TEST_F (EditorGesture, KnobResetsGiveTheParameterDefaultOrTheirOwnValue)
{
    struct Case
    {
        const char* member;
        const char* id;
        // Expected real value after a reset. For clockMult this is a fixed value, not the
        // parameter default.
        float reset;
    };

    const Case cases[] {
        { "cutoffKnob", "cutoff", defaultOf ("cutoff") },
        { "vco1EgAmtKnob", "vco1EgAmt", 0.0f },
        { "vco2EgAmtKnob", "vco2EgAmt", 0.0f },
        { "vcfEgAmtKnob", "vcfEgAmt", 0.0f },
        { "clockMultKnob", "clockMult", 4.0f },
    };

    for (const auto& c : cases)
    {
        // far is the real end of the range, which lies away from each expected reset value.
        const auto far = parameterOf (processor, c.id).getNormalisableRange().end;

        set (c.id, far);
        ui.doubleClick (ui.knob (c.member));
        EXPECT_FLOAT_EQ (value (c.id), c.reset) << c.member << " double-click";

        set (c.id, far);
        // The pauses keep the ctrl-click apart from the double-click just done on the same knob.
        ui.pause();
        ui.click (ui.knob (c.member), Mods::ctrlModifier);
        ui.pause();
        EXPECT_FLOAT_EQ (value (c.id), c.reset) << c.member << " ctrl-click";
    }
}

TEST_F (EditorGesture, CtrlZUndoesAndShowsTheRestoredChainMode)
{
    ui.click (ui.button ("chainButton"));
    ui.tick();
    // Item 12 of pitchStepsBox is enabled only once the editor has taken up chain mode on a tick.
    EXPECT_TRUE (ui.box ("pitchStepsBox").isItemEnabled (12));

    // Ctrl+Z is consumed, restores chain mode to off, and the box disables item 12 again at once.
    EXPECT_TRUE (ui.pressKey (EditorWindow::ctrlKey ('Z')));
    EXPECT_FALSE (processor.chainMode.load());
    EXPECT_FALSE (ui.box ("pitchStepsBox").isItemEnabled (12));

    // An empty history is still a consumed key.
    EXPECT_TRUE (ui.pressKey (EditorWindow::ctrlKey ('Z')));
}

TEST_F (EditorGesture, ChoicePopupDismissedRecordsNothing)
{
    // The click opens the popup. Dismissing it without a choice must leave no undo entry.
    ui.click (ui.box ("lfoDestBox"));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_EQ (ui.countUndoEntries(), 0);
}

//==============================================================================
TEST_F (EditorGesture, RunStopSingleClickActsWhenTheDoubleClickWindowHasPassed)
{
    ASSERT_FALSE (processor.stoppedByUser.load());

    ui.click (ui.button ("runStopButton"));
    // A single click waits runStopWindowTicks ticks in case a second click follows. One tick short
    // of that, nothing has changed.
    ui.tick (QVEditor::runStopWindowTicks - 1);
    EXPECT_FALSE (processor.stoppedByUser.load());
    EXPECT_FLOAT_EQ (value ("seqRun"), 1.0f);

    ui.tick();
    EXPECT_TRUE (processor.stoppedByUser.load());
    EXPECT_FLOAT_EQ (value ("seqRun"), 0.0f);

    // Switched out, a single click switches back in, again after the window.
    ui.click (ui.button ("runStopButton"));
    // After the window, the second single click switches back in but does not start the own run.
    ui.tick (QVEditor::runStopWindowTicks);
    EXPECT_FALSE (processor.stoppedByUser.load());
    EXPECT_FLOAT_EQ (value ("seqRun"), 1.0f);
    EXPECT_FALSE (processor.internalRunning.load());
}

TEST_F (EditorGesture, RunStopDoubleClickStartsTheOwnRunAndCancelsTheSingleClick)
{
    processor.setSequencerRunning (false, true);

    // The double click starts the own run at once and clears the countdown. Ticking three windows
    // shows that no delayed single click fires afterwards.
    ui.doubleClick (ui.button ("runStopButton"));
    EXPECT_TRUE (processor.internalRunning.load());
    EXPECT_FALSE (processor.stoppedByUser.load());
    EXPECT_EQ (ui.editor->getRunStopCountdown(), 0);

    ui.tick (3 * QVEditor::runStopWindowTicks);
    EXPECT_TRUE (processor.internalRunning.load());
    EXPECT_FALSE (processor.stoppedByUser.load());
    EXPECT_TRUE (ui.editor->isSequencerPlaying());
}

TEST_F (EditorGesture, RunStopActsAtOnceWhileSomethingPlays)
{
    // Running on its own with the host stopped: the own run stops, the switch stays in.
    processor.internalRunning = true;
    // With something playing there is no double-click wait, so the click acts on the same event.
    ui.click (ui.button ("runStopButton"));
    EXPECT_FALSE (processor.internalRunning.load());
    EXPECT_FALSE (processor.stoppedByUser.load());

    // Following a playing host: switched out.
    processor.hostPlaying = true;
    ui.click (ui.button ("runStopButton"));
    EXPECT_TRUE (processor.stoppedByUser.load());
    EXPECT_FLOAT_EQ (value ("seqRun"), 0.0f);
    // The countdown stays 0 because the click acted at once.
    EXPECT_EQ (ui.editor->getRunStopCountdown(), 0);
}

//==============================================================================
TEST_F (EditorGesture, StepCopyAndPasteStayWithinOneLaneKind)
{
    // Each helper hovers a step knob, presses the Ctrl key and returns whether the key was
    // consumed. Lane 0 is pitch, 1 velocity, 2 mod A and 3 mod B.
    auto copyFrom = [this] (int lane, int step) { ui.hover (ui.editor->getStepKnob (lane, step)); return ui.pressKey (EditorWindow::ctrlKey ('C')); };
    auto pasteTo = [this] (int lane, int step) { ui.hover (ui.editor->getStepKnob (lane, step)); return ui.pressKey (EditorWindow::ctrlKey ('V')); };

    set ("stepVel3", 0.25f);
    EXPECT_TRUE (copyFrom (1, 3));
    // A velocity copy cannot be pasted into a mod lane, so the key is not consumed and stepModA5
    // keeps 0.5.
    EXPECT_FALSE (pasteTo (2, 5));
    EXPECT_FLOAT_EQ (value ("stepModA5"), 0.5f);

    // Mod A and mod B are one kind, across the pages.
    set ("stepModA1", 0.9f);
    EXPECT_TRUE (copyFrom (2, 1));
    // On page 1 the knob at index 9 stands for step 9. The tick lets the editor show the new page.
    processor.setSequencerPage (1);
    ui.tick();
    EXPECT_TRUE (pasteTo (3, 9));
    EXPECT_FLOAT_EQ (value ("stepModB9"), 0.9f);

    // Not over a step knob: not consumed.
    ui.hover (ui.knob ("cutoffKnob"));
    EXPECT_FALSE (ui.pressKey (EditorWindow::ctrlKey ('C')));
}

TEST_F (EditorGesture, OnlyTheShownPagesStepKnobTakesTheMouseAndTheKeys)
{
    set ("stepPitch3", 40.0f);
    set ("stepPitch11", 80.0f);

    // Step 11 lies under step 3 on page A.
    ui.hover (ui.editor->getStepKnob (0, 11).getBounds().getCentre().toFloat());
    // Step 11's knob lies on step 3's, and on page A hovering there picks step 3, so the 40 is
    // copied onto step 4.
    EXPECT_TRUE (ui.pressKey (EditorWindow::ctrlKey ('C')));
    ui.hover (ui.editor->getStepKnob (0, 4));
    EXPECT_TRUE (ui.pressKey (EditorWindow::ctrlKey ('V')));
    EXPECT_FLOAT_EQ (value ("stepPitch4"), 40.0f);

    // Dragging there also moves step 3 and leaves step 11's 80 untouched.
    ui.window.dragVertically (EditorWindow::centreOf (ui.editor->getStepKnob (0, 3)), -30.0f);
    EXPECT_NE (value ("stepPitch3"), 40.0f);
    EXPECT_FLOAT_EQ (value ("stepPitch11"), 80.0f);
}

TEST_F (EditorGesture, PitchStepsMoveByWholeNotesOnArrowKeys)
{
    set ("stepPitch2", 60.5f);
    ui.hover (ui.editor->getStepKnob (0, 2));
    // From 60.5, up goes to the next whole note, 61, not to 61.5. Down from 61 gives 60.
    ui.pressKey (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_FLOAT_EQ (value ("stepPitch2"), 61.0f);
    ui.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_FLOAT_EQ (value ("stepPitch2"), 60.0f);
}

TEST_F (EditorGesture, MidiNoteSetsTheHoveredShownPitchStepOnce)
{
    ui.hover (ui.editor->getStepKnob (0, 2));
    processor.lastMidiNote = 64;
    // A higher midiNoteCounter marks a new note. The editor reads it on a tick and writes
    // lastMidiNote into the hovered pitch step only.
    ++processor.midiNoteCounter;
    ui.tick();
    EXPECT_FLOAT_EQ (value ("stepPitch2"), 64.0f);
    EXPECT_FLOAT_EQ (value ("stepPitch10"), 60.0f);

    // The same note count again: nothing, wherever the mouse is.
    ui.hover (ui.editor->getStepKnob (0, 5));
    // The counter has not changed, so hovering another step and ticking must not write the note
    // again.
    ui.tick();
    EXPECT_FLOAT_EQ (value ("stepPitch5"), 60.0f);

    processor.lastMidiNote = 127;
    ++processor.midiNoteCounter;
    ui.tick();
    // Note 127 is expected to be stored as 120.
    EXPECT_FLOAT_EQ (value ("stepPitch5"), 120.0f);

    // One undo entry for each note that set a step.
    EXPECT_EQ (ui.countUndoEntries(), 2);
}

TEST_F (EditorGesture, LeavingChainModeKeepsTheSelectedStepCount)
{
    processor.setChainMode (true);
    ui.tick();
    // A real value of 11 selects choice index 11, which is item id 12.
    set ("pitchSteps", 11.0f); // id 12
    processor.setChainMode (false);
    ui.tick();

    auto& box = ui.box ("pitchStepsBox");
    // After leaving chain mode, id 12 stays selected even though ids 9–16 are disabled and id 8 is
    // enabled.
    EXPECT_EQ (box.getSelectedId(), 12);
    EXPECT_TRUE (box.isItemEnabled (8));
    EXPECT_FALSE (box.isItemEnabled (9));
    EXPECT_FALSE (box.isItemEnabled (16));
}

//==============================================================================
TEST_F (EditorGesture, VTogglesTheValueReadoutAndCtrlVNever)
{
    ui.hover (ui.knob ("cutoffKnob"));
    // Plain v and shifted V both toggle the readout while a knob is hovered. Ctrl+V is left to
    // paste.
    EXPECT_TRUE (ui.pressKey (juce::KeyPress ('v', 0, 'v')));
    EXPECT_TRUE (processor.valueReadout);
    EXPECT_TRUE (ui.pressKey (juce::KeyPress ('V', Mods::shiftModifier, 'V')));
    EXPECT_FALSE (processor.valueReadout);
    ui.pressKey (EditorWindow::ctrlKey ('V'));
    EXPECT_FALSE (processor.valueReadout);

    // Also while a choice box has the focus.
    ui.box ("modBDestBox").grabKeyboardFocus();
    EXPECT_TRUE (ui.pressKey (juce::KeyPress ('v', 0, 'v')));
    EXPECT_TRUE (processor.valueReadout);
}

TEST_F (EditorGesture, ValueReadoutShowsBesideTheDraggedKnobOnly)
{
    auto& cutoff = ui.knob ("cutoffKnob");
    processor.valueReadout = true;

    ui.window.press (EditorWindow::centreOf (cutoff));
    // While the press lasts, the readout sits right of the knob's centre and ends above it.
    const auto box = ui.editor->getValueReadoutBounds();
    ASSERT_FALSE (box.isEmpty());
    EXPECT_GE (box.getX(), cutoff.getBounds().getCentreX());
    EXPECT_LE (box.getBottom(), (float) cutoff.getBounds().getCentreY());
    ui.window.release (EditorWindow::centreOf (cutoff));
    // Releasing the knob removes the readout.
    EXPECT_TRUE (ui.editor->getValueReadoutBounds().isEmpty());

    // The clock multiplier has no readout.
    ui.window.press (EditorWindow::centreOf (ui.knob ("clockMultKnob")));
    EXPECT_TRUE (ui.editor->getValueReadoutBounds().isEmpty());
    ui.window.release (EditorWindow::centreOf (ui.knob ("clockMultKnob")));
}
} // namespace
