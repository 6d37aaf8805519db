/*
 * Checks where placeValueReadout puts a value box beside a knob. The cases expect a spot on a
 * 45-degree diagonal, tried up-right, then up-left, down-right and down-left, with the first that
 * stays inside the window taken. When none fits, the up-right box is clamped 3 px inside the
 * window.
 */
#include "editor/ValueReadout.h"

#include <gtest/gtest.h>

TEST (ValueReadout, TakesTheFirstPlaceThatFitsAndIsClampedIntoTheWindow)
{
    const juce::Rectangle<int> window { 0, 0, 1662, 946 };
    constexpr float sx = 1.0f, textWidth = 45.0f; // box 50 x 30
    // Half the knob's 40 px side plus 11, projected on each axis of the diagonal: 31 × 0.70710677
    // ≈ 21.92 px from the knob centre.
    constexpr float offset = (20.0f + 11.0f) * 0.70710677f; // a 40 x 40 knob

    struct Case
    {
        const char* where;
        juce::Rectangle<int> knob;
        juce::Point<float> topLeft;
    };

    // For the first knob the centre is (520, 520), so the box's left is 541.92 and its top is 520
    // − 21.92 − 15 = 483.08, where 15 is half the 30 px box height.
    const Case cases[] {
        { "open panel: up-right", { 500, 500, 40, 40 }, { 520.0f + offset, 520.0f - offset - 15.0f } },
        { "right edge: up-left", { 1600, 500, 40, 40 }, { 1620.0f - offset - 50.0f, 520.0f - offset - 15.0f } },
        { "top edge: down-right", { 500, 0, 40, 40 }, { 520.0f + offset, 20.0f + offset - 15.0f } },
        { "top-right corner: down-left", { 1620, 0, 40, 40 }, { 1640.0f - offset - 50.0f, 20.0f + offset - 15.0f } },
    };

    for (const auto& c : cases)
    {
        const auto box = zantor::placeValueReadout (c.knob, window, textWidth, sx);
        EXPECT_NEAR (box.getX(), c.topLeft.x, 1.0e-3f) << c.where;
        EXPECT_NEAR (box.getY(), c.topLeft.y, 1.0e-3f) << c.where;
        EXPECT_FLOAT_EQ (box.getWidth(), 50.0f) << c.where;
        EXPECT_FLOAT_EQ (box.getHeight(), 30.0f) << c.where;
    }

    // A knob as large as a small window fits nowhere: the up-right box, clamped in.
    const juce::Rectangle<int> small { 0, 0, 100, 100 };
    const auto clamped = zantor::placeValueReadout (small, small, textWidth, sx);
    EXPECT_FLOAT_EQ (clamped.getRight(), 100.0f - 3.0f);
    EXPECT_FLOAT_EQ (clamped.getY(), 3.0f);

    // A box wider than the window sits at the margin.
    const auto wide = zantor::placeValueReadout ({ 10, 10, 20, 20 }, { 0, 0, 100, 100 }, 200.0f, sx);
    EXPECT_FLOAT_EQ (wide.getX(), 3.0f);
}
