/*
 * Tests QVComboBox's keys, wheel and mouse, and its two hooks. The fixture builds a box with ids
 * 1–3 (LP, BP, HP), disables id 2 and selects id 1 without notification. The member before counts
 * every call to onBeforeInteraction, so each test can check both the selection and how often the
 * hook ran.
 */
#include "editor/QVComboBox.h"
#include "../support/DesktopWindow.h"

#include <gtest/gtest.h>

namespace
{
struct ChoiceBox : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVComboBox box { ComboColourScheme::Dark };
    int before = 0;

    ChoiceBox()
    {
        // Item ids start at 1, so LP, BP and HP get ids 1, 2 and 3.
        box.addItemList ({ "LP", "BP", "HP" }, 1);
        // Disabling BP lets the arrow tests show that moves skip disabled items.
        box.setItemEnabled (2, false);
        box.setSelectedId (1, juce::dontSendNotification);
        box.setSize (60, 24);
        box.onBeforeInteraction = [this] { ++before; };
    }

    // Returns whether the box consumed the key, which the tests check against the selection.
    bool key (int code, juce::ModifierKeys mods = {}) { return box.keyPressed (juce::KeyPress (code, mods, 0)); }
};

TEST_F (ChoiceBox, IsUnnamedAndKeepsItsScheme)
{
    EXPECT_TRUE (box.getName().isEmpty());
    EXPECT_EQ (box.colourScheme, ComboColourScheme::Dark);
}

TEST_F (ChoiceBox, ArrowsMoveOverEnabledItemsAfterTheHook)
{
    // Down from id 1 skips the disabled id 2 and lands on 3. Left then goes back to 1, so left
    // moves like up.
    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (key (juce::KeyPress::leftKey));
    EXPECT_EQ (box.getSelectedId(), 1);
    // The hook runs once for each consumed arrow key.
    EXPECT_EQ (before, 2);
}

TEST_F (ChoiceBox, OtherKeysAndModifiedArrowsAreNotConsumedButStillCallTheHook)
{
    EXPECT_FALSE (box.keyPressed (juce::KeyPress ('A')));
    // A shifted arrow is not consumed and leaves the selection alone, but the hook still runs for
    // it as for 'A'.
    EXPECT_FALSE (key (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (before, 2);
}

TEST_F (ChoiceBox, AKeyTheEditorTakesNeverReachesTheBox)
{
    // onKey returning true takes the key before the box sees it, so neither the selection nor the
    // hook changes.
    box.onKey = [] (const juce::KeyPress& k) { return k.getKeyCode() == juce::KeyPress::downKey; };

    EXPECT_TRUE (key (juce::KeyPress::downKey));
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (before, 0);
}

TEST_F (ChoiceBox, MouseAndWheelCallTheHookAndTheWheelLeavesTheChoiceAlone)
{
    // Puts the box in a desktop window so that real mouse and wheel events reach it.
    DesktopWindow window (box);

    // The box also hears its label's mouse events, so the hook may run more than once per event.
    window.move ({ 10.0f, 10.0f });
    // A wheel move over the box runs the hook but must not change the selected id.
    window.wheel ({ 10.0f, 10.0f }, -0.5f);
    EXPECT_GE (before, 1);
    EXPECT_EQ (box.getSelectedId(), 1);

    before = 0;
    window.press ({ 10.0f, 10.0f });
    EXPECT_GE (before, 1);
    EXPECT_TRUE (box.isPopupActive());
    window.release ({ 10.0f, 10.0f });
    // Closes the popup that the press opened before the window goes away.
    box.hidePopup();
}
} // namespace
