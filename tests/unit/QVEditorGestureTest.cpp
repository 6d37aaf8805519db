#include "../support/EditorWindow.h"

#include <gtest/gtest.h>

namespace
{
struct EditorGesture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    EditorWindow ui { processor };

    float value (const juce::String& id) { return realValueOf (processor, id); }
};

TEST_F (EditorGesture, Smoke)
{
    auto& cutoff = ui.knob ("cutoffKnob");
    ui.hover (cutoff);
    EXPECT_TRUE (cutoff.hasKeyboardFocus (false));
    const auto before = value ("cutoff");
    ui.pressKey (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_NE (value ("cutoff"), before);
    EXPECT_EQ (ui.countUndoEntries(), 1);
}
} // namespace
