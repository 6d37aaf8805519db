/*
 * Checks the embedded editor artwork against the panel geometry. The panel and lamp images must
 * decode at their sizes. Every lamp position, display window and switch slot must fall on a dark
 * panel pixel, and every knob body must lie under its pointer. The embedded fonts must load and be
 * used by the font helpers. The fixture starts GUI support and then decodes the panel once per
 * test.
 */
#include "editor/ControlInventory.h"
#include "editor/EmbeddedArtwork.h"
#include "editor/EmbeddedFonts.h"
#include "editor/PanelGeometry.h"

#include <gtest/gtest.h>

namespace
{
using namespace zantor;

struct Artwork : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Declared after juce, so it is decoded with GUI support up and released before that shuts
    // down.
    const juce::Image panel = EmbeddedArtwork::loadPanelImage();

    bool isDarkAt (juce::Point<float> p) const
    {
        // Rounds the point to the nearest pixel; dark means brightness below 0.3 on a 0 to 1
        // scale.
        return panel.getPixelAt (juce::roundToInt (p.x), juce::roundToInt (p.y)).getBrightness() < 0.3f;
    }
};

TEST_F (Artwork, ThePanelAndTheLampDecodeAtTheirSizes)
{
    ASSERT_TRUE (panel.isValid());
    // The same 1662 x 946 as the control inventory's canvas, so canvas coordinates below are panel
    // pixels.
    EXPECT_EQ (panel.getWidth(), 1662);
    EXPECT_EQ (panel.getHeight(), 946);
    EXPECT_FALSE (panel.hasAlphaChannel());

    const auto lamp = EmbeddedArtwork::loadLampImage();
    ASSERT_TRUE (lamp.isValid());
    EXPECT_EQ (lamp.getWidth(), 48);
    EXPECT_EQ (lamp.getHeight(), 48);
    EXPECT_TRUE (lamp.hasAlphaChannel());

    // The middle of the 48-pixel lamp is opaque and strongly red; its corner is fully transparent.
    const auto core = lamp.getPixelAt (24, 24);
    EXPECT_GT (core.getRed(), 200);
    EXPECT_EQ (core.getAlpha(), 255);
    EXPECT_EQ (lamp.getPixelAt (0, 0).getAlpha(), 0);
}

TEST_F (Artwork, EveryLampPositionHasADarkWindow)
{
    std::vector<juce::Point<float>> lamps (PanelGeometry::stepLamps.begin(), PanelGeometry::stepLamps.end());
    lamps.insert (lamps.end(), PanelGeometry::patternLamps.begin(), PanelGeometry::patternLamps.end());
    lamps.insert (lamps.end(), PanelGeometry::presetButtonLamps.begin(), PanelGeometry::presetButtonLamps.end());
    lamps.insert (lamps.end(), PanelGeometry::clockMultPositions.begin(), PanelGeometry::clockMultPositions.end());
    lamps.insert (lamps.end(), { PanelGeometry::zeroLamp, PanelGeometry::runLamp, PanelGeometry::triggerLamp, PanelGeometry::resetLamp });

    for (const auto& row : PanelGeometry::choiceLampRows)
        lamps.insert (lamps.end(), row.lamps.begin(), row.lamps.begin() + row.numLamps);

    for (const auto& slide : PanelGeometry::slideSwitches)
        lamps.push_back (slide.lamp);

    for (const auto lamp : lamps)
        EXPECT_TRUE (isDarkAt (lamp)) << lamp.toString();
}

TEST_F (Artwork, EveryKnobBodyLiesUnderItsPointer)
{
    auto knobs = 0;

    for (const auto& spec : controlInventory)
    {
        PanelGeometry::KnobPointerPlace place;
        // Knobs without a pointer place in the panel geometry are skipped; the count below expects
        // 29 that have one.
        if (spec.kind != ControlKind::knob || ! PanelGeometry::findKnobPointerPlace (spec.parameterId, place))
            continue;

        ++knobs;
        // Large knobs use their placement's canvas centre moved vertically by canvasOffsetY;
        // others use the centre stored with the place.
        const auto centre = place.large ? spec.placement.getCanvasCentre().translated (0.0f, place.canvasOffsetY) : place.centre;
        // Half the placement width less 4 pixels: a 43-wide knob gives 19.5.
        const auto r = (spec.placement.w - 4.0f) / 2.0f;

        // Dark across the pointer's sweep, cream just outside the body.
        for (const auto fraction : { 0.0f, 0.5f, 0.8f })
            EXPECT_TRUE (isDarkAt (centre.translated (0.0f, -fraction * r))) << spec.member << " " << fraction;
        EXPECT_FALSE (isDarkAt (centre.translated (r + 8.0f, 0.0f))) << spec.member;
    }

    EXPECT_EQ (knobs, 29);

    for (int step = 0; step < 8; ++step)
        for (const auto lane : PanelGeometry::stepPointerLanes)
            EXPECT_TRUE (isDarkAt ({ PanelGeometry::stepPointerColumns[(size_t) step], lane - 10.0f })) << step << " " << lane;
}

TEST_F (Artwork, TheDisplaysHaveBlackWindowsAndTheSwitchesSlots)
{
    for (const auto& display : PanelGeometry::destinationDisplays)
        EXPECT_TRUE (isDarkAt (display.window.toFloat().getCentre()));

    EXPECT_TRUE (isDarkAt (PanelGeometry::presetDisplay.window.toFloat().getCentre()));

    for (const auto& slide : PanelGeometry::slideSwitches)
        EXPECT_TRUE (isDarkAt (slide.slot.getCentre()));
}

TEST_F (Artwork, TheEmbeddedFontsAreThere)
{
    juce::SharedResourcePointer<EmbeddedFonts> fonts;
    ASSERT_NE (fonts->monoTypeface, nullptr);
    ASSERT_NE (fonts->condensedBoldTypeface, nullptr);
    EXPECT_EQ (fonts->mono (12.0f).getTypefacePtr(), fonts->monoTypeface);
    EXPECT_EQ (fonts->condensedBold (12.0f).getTypefacePtr(), fonts->condensedBoldTypeface);
    // A horizontally scaled copy keeps the embedded typeface.
    EXPECT_EQ (fonts->condensedBold (12.0f).withHorizontalScale (0.9f).getTypefacePtr(), fonts->condensedBoldTypeface);
}
} // namespace
