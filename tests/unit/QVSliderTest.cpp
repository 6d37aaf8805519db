/*
 * Tests drive a QVSlider rotary knob through direct key presses, simulated mouse and wheel
 * gestures on a DesktopWindow, and values stamped by an outside source. They check the resulting
 * values and the order in which the knob's hooks fire. The Knob fixture records each hook as its
 * name plus the value at that moment, so one vector comparison checks both order and timing.
 * KnobGlide adds an external stamp source and a remoteSets helper that bumps the stamp before
 * setting the value. The glide tests read the slider's glide fields directly and call
 * timerCallback by hand instead of waiting in real time.
 */
#include "editor/QVSlider.h"
#include "processor/ValueText.h"
#include "../support/DesktopWindow.h"

#include <gtest/gtest.h>

namespace
{
struct Knob : ::testing::Test
{
    // Declared before the knob so JUCE is initialised before the slider is built and shut down
    // only after it is destroyed, since members are destroyed in reverse order.
    juce::ScopedJuceInitialiser_GUI juce;
    QVSlider knob { KnobStyle::Standard };
    // Each hook appends its name and the knob's value as it fires, so "before 5.00" then "after
    // 6.00" shows the value changed between the two.
    std::vector<std::string> calls;

    Knob()
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setSize (45, 45);
        knob.onPress = [this] (QVSlider&) { calls.push_back ("press " + value()); };
        knob.onRelease = [this] (QVSlider&) { calls.push_back ("release " + value()); };
        knob.onBeforeStep = [this] (QVSlider&) { calls.push_back ("before " + value()); };
        knob.onAfterStep = [this] (QVSlider&) { calls.push_back ("after " + value()); };
        knob.onWheel = [this] (QVSlider&) { calls.push_back ("wheel " + value()); };
    }

    // Two decimal places, so 5 becomes "5.00", the form every expected string uses.
    std::string value() const { return juce::String (knob.getValue(), 2).toStdString(); }

    // Calls keyPressed directly, so no focus or window is needed; the result is whether the knob
    // consumed the key.
    bool key (int code, juce::ModifierKeys mods = {}) { return knob.keyPressed (juce::KeyPress (code, mods, 0)); }

    // Middle of the 45 by 45 knob, used as the press point for the mouse gestures.
    const juce::Point<float> centre { 22.0f, 22.0f };
};

TEST_F (Knob, ArrowKeysStepInParameterUnitsToTheNeighbouringMultiple)
{
    struct Case
    {
        double start;
        int keyCode;
        double expected;
    };

    // Down and left lower the value; up and right raise it.
    const Case cases[] = {
        { 5.0, juce::KeyPress::downKey, 4.0 },
        { 5.0, juce::KeyPress::upKey, 6.0 },
        { 5.5, juce::KeyPress::leftKey, 5.0 },
        { 5.5, juce::KeyPress::rightKey, 6.0 },
        { 0.0, juce::KeyPress::downKey, 0.0 },
        { 10.0, juce::KeyPress::upKey, 10.0 },
    };

    knob.setRange (0.0, 10.0);
    knob.stepSize = 1.0;

    for (const auto& c : cases)
    {
        knob.setValue (c.start, juce::dontSendNotification);
        EXPECT_TRUE (key (c.keyCode, juce::ModifierKeys::shiftModifier)) << c.start;
        EXPECT_DOUBLE_EQ (knob.getValue(), c.expected) << c.start << " key " << c.keyCode;
    }
}

TEST_F (Knob, AStepLiesBetweenItsHooks)
{
    knob.setRange (0.0, 10.0);
    knob.stepSize = 1.0;
    knob.setValue (5.0, juce::dontSendNotification);

    key (juce::KeyPress::upKey);

    // The before hook sees 5.00 and the after hook 6.00, so the step happens strictly between
    // them.
    EXPECT_EQ (calls, (std::vector<std::string> { "before 5.00", "after 6.00" }));
}

// With stepInProportion, 0.01 of the 0..8 length is 0.08, and the slider's interval of 1 rounds
// 3.08 back to 3. Both keys are still consumed, yet the value does not move.
TEST_F (Knob, AProportionStepSmallerThanTheIntervalDoesNotMove)
{
    knob.setRange (0.0, 8.0, 1.0);
    knob.stepSize = 0.01;
    knob.stepInProportion = true;
    knob.setValue (3.0, juce::dontSendNotification);

    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_DOUBLE_EQ (knob.getValue(), 3.0);
}

// No stepSize is set here, so keys go first to onKey, and only the keys it declines reach
// juce::Slider.
TEST_F (Knob, WithoutAStepKeysGoToTheHookThenTheBaseSlider)
{
    knob.setRange (0.0, 10.0, 1.0);
    knob.setValue (5.0, juce::dontSendNotification);
    auto forwarded = 0;
    knob.onKey = [&] (const juce::KeyPress& k) { ++forwarded; return k.getKeyCode() == 'Z'; };

    EXPECT_TRUE (knob.keyPressed (juce::KeyPress ('Z')));
    // Unshifted up is declined by the hook and moves the base slider by its interval of 1, from 5
    // to 6.
    EXPECT_TRUE (key (juce::KeyPress::upKey));
    EXPECT_DOUBLE_EQ (knob.getValue(), 6.0);
    // Shift+up is declined by both the hook and the base slider.
    EXPECT_FALSE (key (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier));
    // The hook saw all three keys, including the two it declined.
    EXPECT_EQ (forwarded, 3);
}

// While isSyncMode returns true, the expectations fit eight positions spaced evenly in proportion
// at i/7. Value 1.0 sits at position 4, proportion 0.5 (position 3.5) lands on 1.0, and proportion
// 0 gives 0.0625.
TEST_F (Knob, TempoDivisionModeHasEightPositions)
{
    knob.setRange (0.01, 20.0);
    bool sync = true;
    knob.isSyncMode = [&] { return sync; };
    knob.stepSize = 0.01;
    knob.stepInProportion = true;

    knob.setValue (1.0, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (knob.valueToProportionOfLength (1.0), 4.0 / 7.0);
    EXPECT_DOUBLE_EQ (knob.proportionOfLengthToValue (0.5), 1.0);
    EXPECT_DOUBLE_EQ (knob.proportionOfLengthToValue (0.0), 0.0625);

    // A proportional step of only 0.01 still moves one whole position, from 1 to 2.
    key (juce::KeyPress::upKey);
    EXPECT_DOUBLE_EQ (knob.getValue(), 2.0);

    knob.setValue (8.0, juce::dontSendNotification);
    // 8 is the top position, so up leaves it there.
    key (juce::KeyPress::upKey);
    EXPECT_DOUBLE_EQ (knob.getValue(), 8.0);

    // Once the callback returns false, the mapping is linear over 0.01..20 again.
    sync = false;
    EXPECT_NEAR (knob.valueToProportionOfLength (1.0), (1.0 - 0.01) / (20.0 - 0.01), 1e-12);
}

TEST_F (Knob, PlainDragMovesTheValueUp)
{
    DesktopWindow window (knob);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification);

    // A negative distance drags upwards, which raises the value.
    window.dragVertically (centre, -60.0f);

    EXPECT_GT (knob.getValue(), 0.5);
    EXPECT_FALSE (knob.fineDragActive);
    // One press and one release hook fire; the press recorded the value before the drag moved it.
    ASSERT_EQ (calls.size(), 2u);
    EXPECT_EQ (calls.front(), "press 0.50");
}

TEST_F (Knob, CtrlClickResetsWithoutStartingADrag)
{
    DesktopWindow window (knob);
    knob.setRange (0.0, 10.0);
    knob.setValue (7.0, juce::dontSendNotification);
    knob.setResetValue (2.0);

    // With a reset value set, the ctrl-press jumps to 2 and the 80 pixel drag after it changes
    // nothing; release already sees 2.
    window.dragVertically (centre, -80.0f, juce::ModifierKeys::ctrlModifier);

    EXPECT_DOUBLE_EQ (knob.getValue(), 2.0);
    EXPECT_EQ (calls, (std::vector<std::string> { "press 7.00", "release 2.00" }));
}

TEST_F (Knob, CtrlClickWithoutAResetValueDrags)
{
    DesktopWindow window (knob);
    knob.setRange (0.0, 10.0);
    knob.setValue (7.0, juce::dontSendNotification);

    // Without setResetValue, ctrl has no reset role and the press starts an ordinary drag.
    window.dragVertically (centre, -80.0f, juce::ModifierKeys::ctrlModifier);

    EXPECT_NE (knob.getValue(), 7.0);
}

// Shift held from the press gives a fixed 2000 pixels per full 0..100 travel. So 20 pixels up
// gives 1 and 2000 up reaches 100, while 3000 up clamps at 100 and 20 down clamps at 0.
TEST_F (Knob, ShiftDragCovers2000PixelsOverTheWholeTravel)
{
    DesktopWindow window (knob);
    knob.setRange (0.0, 100.0);

    struct Case
    {
        float distance;
        double expected;
    };

    for (const auto c : { Case { -2000.0f, 100.0 }, Case { -20.0f, 1.0 }, Case { -3000.0f, 100.0 }, Case { 20.0f, 0.0 } })
    {
        knob.setValue (0.0, juce::dontSendNotification);
        window.dragVertically (centre, c.distance, juce::ModifierKeys::shiftModifier);
        EXPECT_NEAR (knob.getValue(), c.expected, 1e-9) << c.distance;
        // fineDragActive stays false when shift is held from the start, unlike the mid-drag case
        // in the next test.
        EXPECT_FALSE (knob.fineDragActive);
    }
}

TEST_F (Knob, ShiftPressedDuringADragTurnsItFineAndReleasingShiftKeepsIt)
{
    DesktopWindow window (knob);
    knob.setRange (0.0, 100.0);
    knob.setValue (50.0, juce::dontSendNotification);

    window.press (centre);
    window.drag (centre.translated (0.0f, -4.0f));
    window.drag (centre.translated (0.0f, -8.0f));
    const auto afterPlainDrag = knob.getValue();
    // Shift arriving here switches to fine mode. The expectation below counts only the 40 pixels
    // from -10 to -50 on top of the plain result, so the -8 to -10 move adds nothing.
    window.drag (centre.translated (0.0f, -10.0f), juce::ModifierKeys::shiftModifier);
    EXPECT_TRUE (knob.fineDragActive);
    // Shift is no longer held, yet the drag stays fine.
    window.drag (centre.translated (0.0f, -30.0f));
    window.drag (centre.translated (0.0f, -50.0f));

    EXPECT_NEAR (knob.getValue(), afterPlainDrag + 2.0, 1e-9); // 40 pixels at 2000 per travel
    window.release (centre.translated (0.0f, -50.0f));
    // Release is what ends fine mode.
    EXPECT_FALSE (knob.fineDragActive);
}

TEST_F (Knob, DoubleClickAndAltClickReturnToTheDefault)
{
    DesktopWindow window (knob);
    knob.setRange (0.0, 10.0);
    knob.setDoubleClickReturnValue (true, 3.0);

    knob.setValue (8.0, juce::dontSendNotification);
    window.click (centre);
    window.click (centre);
    EXPECT_DOUBLE_EQ (knob.getValue(), 3.0);

    // Moves the simulated event time on by a second, so the alt-click is not taken as part of the
    // earlier double click.
    window.time += 1000;
    knob.setValue (8.0, juce::dontSendNotification);
    window.click (centre, juce::ModifierKeys::altModifier);
    EXPECT_DOUBLE_EQ (knob.getValue(), 3.0);
}

TEST_F (Knob, TheWheelHookRunsBeforeTheValueMoves)
{
    DesktopWindow window (knob);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.5, juce::dontSendNotification);

    window.move (centre);
    window.wheel (centre, 0.25f);

    // Only the wheel hook fires, and it recorded 0.50, before the value rose.
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls.front(), "wheel 0.50");
    EXPECT_GT (knob.getValue(), 0.5);
}

// The external source returns stamp, whose low 16 bits carry a 14-bit value and whose upper bits
// count updates.
struct KnobGlide : Knob
{
    juce::uint64 stamp = 0;

    KnobGlide()
    {
        knob.setRange (0.0, 1.0);
        knob.setExternalValueSource ([this] { return stamp; });
    }

    // What the remote does: a new stamp carrying the 14-bit value, then the value.
    void remoteSets (double value, int fourteenBitOffset = 0)
    {
        // Adds one to the count above bit 16 and puts the value scaled to 0..16383 and rounded,
        // plus an offset, in the low bits. For 0.8 that is 13106.4 + 0.5, truncated to 13106, or
        // 13107 with offset 1.
        stamp = ((stamp >> 16) + 1) << 16 | (juce::uint64) ((int) (value * 16383.0 + 0.5) + fourteenBitOffset);
        // Synchronous notification lets the slider compare value and stamp within this call.
        knob.setValue (value, juce::sendNotificationSync);
    }
};

TEST_F (KnobGlide, AMatchingOutsideValueGlidesOnce)
{
    knob.setValue (0.2, juce::sendNotificationSync);
    ASSERT_FALSE (knob.gliding);

    // An offset of one code still counts as a match; the next test shows that two does not.
    remoteSets (0.8, 1);
    EXPECT_TRUE (knob.gliding);
    EXPECT_TRUE (knob.isTimerRunning());
    EXPECT_DOUBLE_EQ (knob.glideFrom, 0.2);
    EXPECT_DOUBLE_EQ (knob.glideTo, 0.8);
    // Halfway through the 30 ms glide from 0.2 to 0.8 the proportion is 0.5; at 60 ms it is held
    // at the target.
    EXPECT_NEAR (knob.getGlideProportion (knob.glideStartMs + 15.0), 0.5, 1e-12);
    EXPECT_DOUBLE_EQ (knob.getGlideProportion (knob.glideStartMs + 60.0), 0.8);

    knob.setValue (0.6, juce::sendNotificationSync); // same stamp again
    // A value arriving under an already-seen stamp stops the glide and shows at once.
    EXPECT_FALSE (knob.gliding);
    EXPECT_DOUBLE_EQ (knob.getDisplayedProportion(), 0.6);
}

TEST_F (KnobGlide, AnOutsideValueThatDoesNotMatchTheStampSnaps)
{
    knob.setValue (0.2, juce::sendNotificationSync);

    remoteSets (0.8, 2);

    EXPECT_FALSE (knob.gliding);
    // The mismatching stamp is still recorded as the last one seen.
    EXPECT_EQ (knob.lastExternalStamp, stamp);
    EXPECT_DOUBLE_EQ (knob.getDisplayedProportion(), 0.8);
}

TEST_F (KnobGlide, TheGlideEndsAfterThirtyMilliseconds)
{
    knob.setValue (0.2, juce::sendNotificationSync);
    remoteSets (0.8);
    ASSERT_TRUE (knob.gliding);

    // Moving the start back 31 ms makes this tick see the glide as finished without a real wait.
    knob.glideStartMs -= 31.0;
    knob.timerCallback();

    EXPECT_FALSE (knob.gliding);
    EXPECT_FALSE (knob.isTimerRunning());
    EXPECT_DOUBLE_EQ (knob.getDisplayedProportion(), 0.8);
}

TEST_F (KnobGlide, AKeyStopsTheGlide)
{
    remoteSets (0.8);
    ASSERT_TRUE (knob.gliding);

    // Any key, here 'Q', ends the glide and stops the timer.
    key ('Q');

    EXPECT_FALSE (knob.gliding);
    EXPECT_FALSE (knob.isTimerRunning());
}
} // namespace

namespace
{
// Hovering over the other knob, which has no stepSize, leaves focus alone; entering the knob with
// a step gives it keyboard focus.
TEST_F (Knob, AKnobWithAStepTakesTheKeyboardWhenTheMouseEnters)
{
    juce::Component parent;
    QVSlider other { KnobStyle::Standard };
    parent.setSize (100, 50);
    parent.addAndMakeVisible (knob);
    parent.addAndMakeVisible (other);
    knob.setBounds (0, 0, 45, 45);
    other.setBounds (50, 0, 45, 45);
    knob.setWantsKeyboardFocus (true);
    other.setWantsKeyboardFocus (true);
    knob.stepSize = 0.01;
    // The window is built after the layout, so the pointer positions below are in parent
    // coordinates.
    DesktopWindow window (parent);

    window.move ({ 70.0f, 20.0f });
    EXPECT_FALSE (other.hasKeyboardFocus (false));

    window.move ({ 20.0f, 20.0f });
    EXPECT_TRUE (knob.hasKeyboardFocus (false));
}
} // namespace
