/*
 * Tests check that key presses and mouse clicks on a toggling lamp button run onBeforeInteraction
 * before and onAfterInteraction after the click. Each callback is recorded with the toggle state
 * it saw, so the sequence shows whether and when the state flipped. Keys reach onKey first, and a
 * key it takes runs neither hook.
 */
#include "editor/QVTextButton.h"
#include "../support/DesktopWindow.h"

#include <gtest/gtest.h>

namespace
{
struct Button : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVTextButton button { {}, ButtonStyle::Lamp };
    // Each entry pairs a callback name with the toggle state at the moment it ran.
    std::vector<std::string> calls;

    Button()
    {
        button.setClickingTogglesState (true);
        button.setSize (40, 24);
        button.onBeforeInteraction = [this] { calls.push_back ("before " + state()); };
        button.onAfterInteraction = [this] { calls.push_back ("after " + state()); };
        button.onClick = [this] { calls.push_back ("click " + state()); };
    }

    std::string state() const { return button.getToggleState() ? "on" : "off"; }
};

TEST_F (Button, ReturnClicksAtOnceBetweenTheHooks)
{
    // Return clicks at once, even with ctrl held, and is consumed; the click already sees the
    // toggled state.
    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0)));

    EXPECT_EQ (calls, (std::vector<std::string> { "before off", "click on", "after on" }));
}

TEST_F (Button, ReturnOnADisabledButtonIsNotConsumedButBothHooksRun)
{
    button.setEnabled (false);

    // A disabled button declines Return and does not toggle, but both hooks still run around it.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));

    EXPECT_EQ (calls, (std::vector<std::string> { "before off", "after off" }));
}

TEST_F (Button, OtherKeysRunTheHooksWithoutClicking)
{
    EXPECT_FALSE (button.keyPressed (juce::KeyPress ('A')));
    EXPECT_EQ (calls, (std::vector<std::string> { "before off", "after off" }));
}

TEST_F (Button, AKeyTheEditorTakesRunsNoHook)
{
    button.onKey = [] (const juce::KeyPress&) { return true; };

    EXPECT_TRUE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (calls.empty());
}

TEST_F (Button, AMouseClickLiesBetweenTheHooks)
{
    DesktopWindow window (button);

    // The click lands between the hooks whether it triggers on press or on release; the second
    // click toggles the button back off.
    button.setTriggeredOnMouseDown (true);
    window.click ({ 10.0f, 10.0f });
    button.setTriggeredOnMouseDown (false);
    window.click ({ 10.0f, 10.0f });

    EXPECT_EQ (calls, (std::vector<std::string> { "before off", "click on", "after on",
                                                  "before on", "click off", "after off" }));
}
} // namespace
