/*
 * Checks the editor's control inventory. It covers where canvas rectangles land when scaled to the
 * largest and smallest editor bounds, and how the scale helpers round. It checks that the step
 * knobs of both pages share places. It also checks that member names are unique, with exactly six
 * unplaced boxes, each driven by selector buttons. placed looks a control up by member name and
 * scales its placement.
 */
#include "editor/ControlInventory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace zantor;

namespace
{
// The canvas size itself, so scaling to it is scale 1; smallest is about 0.578 of it on each axis.
const juce::Rectangle<int> largest { 0, 0, 1662, 946 };
const juce::Rectangle<int> smallest { 0, 0, 960, 546 };

juce::Rectangle<int> placed (const char* member, juce::Rectangle<int> bounds)
{
    const auto* spec = findControlSpec (member);
    EXPECT_NE (spec, nullptr) << member;
    // An empty rectangle for an unknown member lets the loop go on and report every failing case.
    return spec != nullptr ? spec->placement.scaledTo (bounds) : juce::Rectangle<int>();
}

int roundHalfToEven (float value)
{
    // nearbyint follows the current rounding mode, round-half-to-even by default: 492.5 gives 492,
    // 894.5 gives 894.
    return (int) std::nearbyint (value);
}
} // namespace

TEST (ControlInventory, RectanglesAtBothEndsOfTheSizeRange)
{
    struct Case
    {
        const char* member;
        juce::Rectangle<int> bounds, expected;
    };

    const Case cases[] {
        { "vcoDecayKnob", largest, { 492, 233, 43, 43 } },      // C (514, 254.5, 43): 492.5 rounds to even
        { "nextButton", largest, { 894, 855, 40, 36 } },        // R (894.5, ...)
        { "remotePortButton", smallest, { 814, 23, 116, 22 } },
        { "vcoDecayKnob", smallest, { 284, 134, 25, 25 } },
        { "clockMultKnob", smallest, { 851, 342, 27, 27 } },
        { "modBStepsBox", smallest, { 211, 440, 22, 16 } },
        { "resetButton", smallest, { 903, 447, 24, 23 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (placed (c.member, c.bounds), c.expected) << c.member << " at " << c.bounds.toString();
}

TEST (ControlInventory, AtCanvasSizeEveryRectangleIsItsCanvasRectangleRoundedHalfToEven)
{
    for (const auto& spec : controlInventory)
    {
        if (! spec.placement.isPlaced())
            continue;

        const auto canvas = spec.placement.getCanvasRect();
        const juce::Rectangle<int> expected { roundHalfToEven (canvas.getX()), roundHalfToEven (canvas.getY()),
                                              roundHalfToEven (canvas.getWidth()), roundHalfToEven (canvas.getHeight()) };
        // At scale 1, each rectangle must equal its canvas rectangle with every edge value rounded
        // separately.
        EXPECT_EQ (spec.placement.scaledTo (largest), expected) << spec.member;
    }
}

TEST (ControlInventory, ScalingRoundsPositionAndSizeSeparatelyAndKeepsTheOrigin)
{
    // 0.5 and 0.5 round down to 0 each; the joint edge 1.0 would have been 1.
    EXPECT_EQ (scaleCanvasRect (largest, 0.5f, 0.5f, 0.5f, 0.5f), juce::Rectangle<int> (0, 0, 0, 0));
    // The origin (10, 20) is added after rounding: 1.5 rounds to 2 and 2.5 to 2, giving (12, 22);
    // the size stays 3 x 4 at canvas scale.
    EXPECT_EQ (scaleCanvasRect ({ 10, 20, 1662, 946 }, 1.5f, 2.5f, 3, 4), juce::Rectangle<int> (12, 22, 3, 4));
    // A square of side 10 centred on (100, 100) starts at 95 on both axes.
    EXPECT_EQ (scaleCanvasSquareCentred (largest, 100, 100, 10), juce::Rectangle<int> (95, 95, 10, 10));

    // (831, 473) is the canvas centre, so it scales to (480, 273), the centre of 960 x 546.
    const auto point = scaleCanvasPoint (smallest, 831, 473);
    EXPECT_FLOAT_EQ (point.x, 480.0f);
    EXPECT_FLOAT_EQ (point.y, 273.0f);
}

TEST (ControlInventory, StepsOfTheTwoPagesShareTheirPlaces)
{
    for (int lane = 0; lane < numStepLanes; ++lane)
        for (int step = 0; step < 8; ++step)
            EXPECT_EQ (getStepKnobPlacement (lane, step).scaledTo (smallest), getStepKnobPlacement (lane, step + 8).scaledTo (smallest));

    EXPECT_EQ (getStepKnobPlacement (0, 0).scaledTo (largest), juce::Rectangle<int> (408, 580, 45, 45));
    EXPECT_EQ (getStepKnobPlacement (0, 0).scaledTo (smallest), juce::Rectangle<int> (235, 335, 26, 26));
    // Step 11 shares its place with step 3 of the same lane.
    EXPECT_EQ (getStepKnobPlacement (3, 11).scaledTo (largest), juce::Rectangle<int> (786, 755, 45, 45));
}

TEST (ControlInventory, MembersAreUniqueAndTheSixUnplacedBoxesAreDrivenBySelectorRows)
{
    std::set<juce::String> members;
    std::set<juce::String> unplacedBoxes;

    for (const auto& spec : controlInventory)
    {
        // insert's .second is false for a member already seen.
        EXPECT_TRUE (members.insert (spec.member).second) << spec.member;

        if (! spec.placement.isPlaced())
        {
            EXPECT_EQ (spec.kind, ControlKind::box) << spec.member;
            // An unplaced placement scales to an empty rectangle.
            EXPECT_TRUE (spec.placement.scaledTo (largest).isEmpty());
            unplacedBoxes.insert (spec.member);
        }
    }

    EXPECT_EQ (unplacedBoxes.size(), 6u);

    std::set<juce::String> driven;
    for (int i = 0; i < numSelectorButtons; ++i)
    {
        const auto& selector = selectorButtonSpecs[(size_t) i];
        EXPECT_TRUE (selector.placement.isPlaced());

        if (i == zeroSelectorIndex)
        {
            // The zero selector drives no box, so it names none.
            EXPECT_STREQ (selector.boxMember, "");
            continue;
        }

        const auto* box = findControlSpec (selector.boxMember);
        ASSERT_NE (box, nullptr) << selector.boxMember;
        EXPECT_GE (selector.itemId, 1);
        // Item ids count from 1, so itemId may equal but not exceed the number of the box's item
        // texts.
        EXPECT_LE (selector.itemId, getBoxItemTexts (*box).size()) << selector.boxMember;
        driven.insert (selector.boxMember);
    }

    // Set equality: every unplaced box is driven by some selector, and selectors drive no other
    // box.
    EXPECT_EQ (driven, unplacedBoxes);
}
