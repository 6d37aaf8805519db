/*
 * Checks what PanelPainter draws for a given PanelView and PointerView by painting into an image
 * and sampling pixels at canvas coordinates. The fixture builds the painter from a flat grey panel
 * and a small red lamp image. Its paint helper draws the view first and the pointers over it.
 * pixelAt scales canvas points by the image size, so the same geometry tables serve every tested
 * size, including a context with a 2x transform. Lamp state is read from colour alone: red means
 * lit, anything else means dark.
 */
#include "editor/ControlInventory.h"
#include "editor/ControlStyles.h"
#include "editor/DesignCanvas.h"
#include "editor/PanelGeometry.h"
#include "editor/PanelPainter.h"

#include <gtest/gtest.h>

namespace
{
using namespace zantor;

// Red and green are equal in this colour, so isLampRed never fires on the bare panel.
// AScalingContextDrawsTheSameLampsFromTheSources compares a pixel against it exactly.
const juce::Colour panelGrey (0xff808080);

juce::Image plainPanel()
{
    juce::Image image (juce::Image::RGB, DesignCanvas::width, DesignCanvas::height, false);
    juce::Graphics (image).fillAll (panelGrey);
    return image;
}

// A lit lamp as the artwork has it: a bright red core inside a dark rim.
juce::Image redLamp()
{
    // The image is transparent outside both circles. The rim 0x400808 has red 64 and green 8, a
    // difference of 56, which isLampRed rejects. The core 0xff2a1a, at 255 against 42, passes. So
    // a sample reads as lit only where the core colour reaches it.
    juce::Image image (juce::Image::ARGB, 48, 48, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff400808));
    g.fillEllipse (16.0f, 16.0f, 16.0f, 16.0f);
    g.setColour (juce::Colour (0xffff2a1a));
    g.fillEllipse (18.5f, 18.5f, 11.0f, 11.0f);
    return image;
}

struct Painter : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Members are built in declaration order, so the JUCE initialiser exists before the painter
    // and its images are made.
    PanelPainter painter { plainPanel(), redLamp() };
    PanelView view;
    PointerView pointers;

    // Paints into a transparent ARGB image of the requested size. paintOverChildren runs second,
    // so knob pointers land on top of the panel and lamps.
    juce::Image paint (int width = DesignCanvas::width, int height = DesignCanvas::height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        painter.paint (g, width, height, view);
        painter.paintOverChildren (g, width, height, pointers);
        return image;
    }

    static juce::Colour pixelAt (const juce::Image& image, juce::Point<float> canvasPoint)
    {
        // Converts from canvas to pixels: in an image half the canvas width, canvas x 100 reads
        // pixel 50. The int casts truncate, so a point lands on the pixel that contains it.
        const auto sx = (float) image.getWidth() / (float) DesignCanvas::width;
        const auto sy = (float) image.getHeight() / (float) DesignCanvas::height;
        return image.getPixelAt ((int) (canvasPoint.x * sx), (int) (canvasPoint.y * sy));
    }

    // Lit means red exceeds green by more than 60: panelGrey gives 0 and the lamp core gives 213.
    static bool isLampRed (juce::Colour c) { return c.getRed() > c.getGreen() + 60; }
};

TEST_F (Painter, OnlyTheLampOfTheChosenIndexIsLit)
{
    const auto& row = PanelGeometry::choiceLampRows[0];

    // Every chosen index is checked at two window sizes, so lamp placement has to follow the
    // scaling rather than fixed pixels.
    for (const auto size : { juce::Point<int> { 1662, 946 }, juce::Point<int> { 960, 546 } })
    {
        for (int chosen = 0; chosen < row.numLamps; ++chosen)
        {
            view.choiceIndices[0] = chosen;
            const auto image = paint (size.x, size.y);

            for (int lamp = 0; lamp < row.numLamps; ++lamp)
                EXPECT_EQ (isLampRed (pixelAt (image, row.lamps[(size_t) lamp])), lamp == chosen)
                    << size.x << " chosen " << chosen << " lamp " << lamp;
        }
    }
}

TEST_F (Painter, TheStepLampShowsOnlyOnItsPage)
{
    // stepLamps[1] shows step 9, and only while page 1 is shown; with page 0 the same lamp stays
    // dark.
    view.shownStep = 9;
    view.shownPage = 0;
    EXPECT_FALSE (isLampRed (pixelAt (paint(), PanelGeometry::stepLamps[1])));

    view.shownPage = 1;
    EXPECT_TRUE (isLampRed (pixelAt (paint(), PanelGeometry::stepLamps[1])));
}

TEST_F (Painter, SwitchLampsAndLeversFollowTheSwitch)
{
    const auto& hardSync = PanelGeometry::slideSwitches[0];
    // Samples 20% and 80% across the slot, on its middle line. The lever is the brighter sample:
    // it sits on the left when the switch is off and on the right when it is on.
    const auto leftOfLever = hardSync.slot.getRelativePoint (0.2f, 0.5f);
    const auto rightOfLever = hardSync.slot.getRelativePoint (0.8f, 0.5f);

    const auto off = paint();
    view.switchesOn[0] = true;
    const auto on = paint();

    EXPECT_FALSE (isLampRed (pixelAt (off, hardSync.lamp)));
    EXPECT_TRUE (isLampRed (pixelAt (on, hardSync.lamp)));
    // The lever is lighter than the slot it slides in.
    EXPECT_GT (pixelAt (off, leftOfLever).getBrightness(), pixelAt (off, rightOfLever).getBrightness());
    EXPECT_LT (pixelAt (on, leftOfLever).getBrightness(), pixelAt (on, rightOfLever).getBrightness());
}

TEST_F (Painter, RunAndResetLamps)
{
    struct Case
    {
        bool switchedIn, playing;
        int blinkPhase;
        bool lit;
    };

    // A switched-in, stopped sequencer blinks: lit for phases 0 to 11 and dark for 12 to 23. While
    // playing it stays lit even at phase 12. Switched out, it is dark whether or not it plays.
    const Case cases[] = {
        { true, false, 0, true }, { true, false, 11, true }, { true, false, 12, false }, { true, false, 23, false },
        { true, true, 12, true }, { false, true, 0, false }, { false, false, 0, false },
    };

    for (const auto& c : cases)
    {
        view.sequencerSwitchedIn = c.switchedIn;
        view.sequencerPlaying = c.playing;
        view.blinkPhase = c.blinkPhase;
        EXPECT_EQ (PanelPainter::isRunLampLit (view), c.lit) << c.switchedIn << c.playing << c.blinkPhase;
    }

    // The last case left sequencerPlaying false, so this paints the stopped, phase-0 state, and
    // the drawn run lamp must be lit as isRunLampLit says.
    view.sequencerSwitchedIn = true;
    view.blinkPhase = 0;
    EXPECT_TRUE (isLampRed (pixelAt (paint(), PanelGeometry::runLamp)));

    // The reset lamp is lit when exactly one of resetOnStart and resetFlash is set, so a flash
    // inverts its steady state.
    for (const auto& [resetOnStart, flash, lit] : { std::tuple { false, false, false }, std::tuple { true, false, true },
                                                   std::tuple { true, true, false }, std::tuple { false, true, true } })
    {
        view.resetOnStart = resetOnStart;
        view.resetFlash = flash;
        EXPECT_EQ (isLampRed (pixelAt (paint(), PanelGeometry::resetLamp)), lit) << resetOnStart << flash;
    }
}

TEST_F (Painter, FlashLampsUseThePlainGlow)
{
    // Only the flagged lamps may light: preset lamp 2, next to the flashing lamp 3, and the zero
    // lamp stay dark.
    view.triggerFlash = true;
    view.presetButtonFlashes[3] = true;
    const auto image = paint();

    EXPECT_TRUE (isLampRed (pixelAt (image, PanelGeometry::triggerLamp)));
    EXPECT_TRUE (isLampRed (pixelAt (image, PanelGeometry::presetButtonLamps[3])));
    EXPECT_FALSE (isLampRed (pixelAt (image, PanelGeometry::presetButtonLamps[2])));
    EXPECT_FALSE (isLampRed (pixelAt (image, PanelGeometry::zeroLamp)));
}

TEST_F (Painter, DisplayTexts)
{
    // The step-count cases fit a clamp into 1 to 8 when the flag is false and 1 to 16 when it is
    // true. Both an empty name at index 0 and NONE at index 1 display as OFF, and other names pass
    // through unchanged.
    EXPECT_EQ (PanelPainter::getStepCountText (12, false), "8");
    EXPECT_EQ (PanelPainter::getStepCountText (12, true), "12");
    EXPECT_EQ (PanelPainter::getStepCountText (0, false), "1");
    EXPECT_EQ (PanelPainter::getStepCountText (20, true), "16");
    EXPECT_EQ (PanelPainter::getChoiceDisplayText (1, "NONE"), "OFF");
    EXPECT_EQ (PanelPainter::getChoiceDisplayText (0, {}), "OFF");
    EXPECT_EQ (PanelPainter::getChoiceDisplayText (3, "CUTOFF"), "CUTOFF");

    // The window is dark and the segments are red.
    view.presetText = "FAC 001  ################";
    const auto image = paint();
    const auto window = PanelGeometry::presetDisplay.window.toFloat();
    // paint() uses the canvas size, so window coordinates index pixels directly. A point three
    // pixels into the window's corner must be nearly black, under 0.05 brightness.
    EXPECT_LT (pixelAt (image, window.getTopLeft().translated (3.0f, 3.0f)).getBrightness(), 0.05f);

    // Takes the highest red value along the window's middle row, so a lit segment is found
    // wherever the text falls.
    auto reddest = 0;
    for (int x = (int) window.getX(); x < (int) window.getRight(); ++x)
        reddest = juce::jmax (reddest, (int) image.getPixelAt (x, (int) window.getCentreY()).getRed());
    EXPECT_GT (reddest, 200);
}

struct PainterPointers : Painter
{
    // The vco1Level knob at its inventory place, drawn at the canvas size.
    KnobPointer knobAt (const char* member, const char* parameterId, double proportion)
    {
        // Scales the control's placement to the full canvas rectangle, giving pixel bounds for a
        // paint at the default size. The result pairs these bounds with the parameter id, the
        // standard style and the 0 to 1 proportion.
        const auto bounds = findControlSpec (member)->placement.scaledTo ({ 0, 0, DesignCanvas::width, DesignCanvas::height });
        return { parameterId, bounds, KnobStyle::Standard, proportion };
    }

    // Only near-white pixels count as pointer.
    static bool isPointer (juce::Colour c) { return c.getBrightness() > 0.85f; }
};

TEST_F (PainterPointers, APointerAtHalfTravelPointsStraightUp)
{
    pointers.knobs.push_back (knobAt ("vco1LevelKnob", "vco1Level", 0.5));
    const auto image = paint();
    // Centre and radius of the vco1Level knob on the canvas. The radius is the 43-unit size less
    // 4, halved: 19.5. Samples therefore sit 9.75 units from the centre.
    const juce::Point<float> centre (73.0f, 207.2f);
    const auto r = (43.0f - 4.0f) / 2.0f;

    // At half travel only the sample above the centre is on the pointer; the samples to the left,
    // right and below are not.
    EXPECT_TRUE (isPointer (pixelAt (image, centre.translated (0.0f, -0.5f * r))));
    EXPECT_FALSE (isPointer (pixelAt (image, centre.translated (-0.5f * r, 0.0f))));
    EXPECT_FALSE (isPointer (pixelAt (image, centre.translated (0.5f * r, 0.0f))));
    EXPECT_FALSE (isPointer (pixelAt (image, centre.translated (0.0f, 0.5f * r))));
}

TEST_F (PainterPointers, APointerSweepsFromLowerLeftToLowerRight)
{
    const juce::Point<float> centre (73.0f, 207.2f);
    const auto r = (43.0f - 4.0f) / 2.0f;
    // Turns an angle into a point half a radius out. sin gives x and -cos gives y, because screen
    // y grows downward.
    const auto along = [&] (float angle) { // clockwise from straight up
        return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (0.5f * r);
    };

    pointers.knobs = { knobAt ("vco1LevelKnob", "vco1Level", 0.0) };
    auto image = paint();
    // Proportion 0 points at -2.3248 rad and proportion 1 at +2.3248 rad. The mirrored angle
    // staying dark shows the pointer is drawn at one end only.
    EXPECT_TRUE (isPointer (pixelAt (image, along (-2.3248f))));
    EXPECT_FALSE (isPointer (pixelAt (image, along (2.3248f))));

    pointers.knobs = { knobAt ("vco1LevelKnob", "vco1Level", 1.0) };
    image = paint();
    EXPECT_TRUE (isPointer (pixelAt (image, along (2.3248f))));
}

TEST_F (PainterPointers, LargeKnobsPointFromAboveTheirCentre)
{
    pointers.knobs = { knobAt ("vco1FreqKnob", "vco1Freq", 0.5) };
    const auto image = paint();
    // C (389.5, 214, 101): the pointer starts 10 canvas units up and is 0.86 of the radius long.
    const auto r = (101.0f - 4.0f) / 2.0f;
    // r is 48.5. A sample 0.8 r above the start point (y 165.2) is on the pointer, 0.9 r (y
    // 160.35) is past its tip, and 5 units below the start, still above the centre, is before it
    // begins.
    EXPECT_TRUE (isPointer (pixelAt (image, { 389.5f, 204.0f - 0.8f * r })));
    EXPECT_FALSE (isPointer (pixelAt (image, { 389.5f, 204.0f - 0.9f * r })));
    EXPECT_FALSE (isPointer (pixelAt (image, { 389.5f, 204.0f + 5.0f })));
}

TEST_F (PainterPointers, TheClockMultiplierShowsItsPosition)
{
    pointers.clockMultBounds = findControlSpec ("clockMultKnob")->placement.scaledTo ({ 0, 0, DesignCanvas::width, DesignCanvas::height });

    // Each index lights its own position lamp and no other.
    for (int index = 0; index < PanelGeometry::numClockMultPositions; ++index)
    {
        pointers.clockMultIndex = index;
        const auto image = paint();

        for (int other = 0; other < PanelGeometry::numClockMultPositions; ++other)
            EXPECT_EQ (isLampRed (pixelAt (image, PanelGeometry::clockMultPositions[(size_t) other])), other == index)
                << index << " " << other;
    }

    pointers.clockMultIndex = 4; // straight up
    const auto image = paint();
    // With the pointer straight up, 8 units above the centre is on it and 8 units below is not.
    EXPECT_TRUE (isPointer (pixelAt (image, PanelGeometry::clockMultCentre.translated (0.0f, -8.0f))));
    EXPECT_FALSE (isPointer (pixelAt (image, PanelGeometry::clockMultCentre.translated (0.0f, 8.0f))));
}

TEST_F (Painter, TheScaledPanelMatchesTheStretchedImage)
{
    // With a black left half and a white right half, any offset or scaling error shows as a
    // shifted edge.
    juce::Image panel (juce::Image::RGB, DesignCanvas::width, DesignCanvas::height, false);
    {
        juce::Graphics g (panel);
        g.fillAll (juce::Colours::white);
        g.setColour (juce::Colours::black);
        g.fillRect (0, 0, DesignCanvas::width / 2, DesignCanvas::height);
    }
    // Uses an empty lamp image, since only the panel is checked.
    PanelPainter halves (panel, {});

    for (const auto width : { 1662, 1320, 960 })
    {
        // Keeps the 1662:946 aspect: 1320 gives 751 and 960 gives 546.
        const auto height = juce::roundToInt ((float) width * 946.0f / 1662.0f);
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        halves.paint (g, width, height, view);

        // Pixels 3 either side of the middle straddle the black-white edge. A near-white
        // bottom-right pixel shows the panel is stretched over the whole size.
        EXPECT_EQ (image.getPixelAt (width / 2 - 3, height / 2), juce::Colours::black) << width;
        EXPECT_EQ (image.getPixelAt (width / 2 + 3, height / 2), juce::Colours::white) << width;
        EXPECT_GT (image.getPixelAt (width - 1, height - 1).getBrightness(), 0.95f) << width;
    }
}

TEST_F (Painter, WithoutImagesTheBackgroundShowsAndLampsDrawOnlyTheirHalo)
{
    // Has neither a panel image nor a lamp image.
    PanelPainter bare ({}, {});
    view.choiceIndices[0] = 0;
    juce::Image image (juce::Image::ARGB, 1662, 946, true);
    juce::Graphics g (image);
    bare.paint (g, 1662, 946, view);

    // With no panel image the background colour 0xff050403 shows through. The chosen lamp has no
    // artwork, and its halo alone does not pass isLampRed.
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0xff050403));
    EXPECT_FALSE (isLampRed (pixelAt (image, PanelGeometry::choiceLampRows[0].lamps[0])));
}
} // namespace

namespace
{
TEST_F (Painter, ADisplayRelettersWhenItsTextChanges)
{
    // Uses destination display 0's window, scanned along its middle row as DisplayTexts does.
    const auto window = PanelGeometry::destinationDisplays[0].window.toFloat();
    const auto redIn = [&] (const juce::Image& image) {
        auto reddest = 0;
        for (int x = (int) window.getX(); x < (int) window.getRight(); ++x)
            reddest = juce::jmax (reddest, (int) image.getPixelAt (x, (int) window.getCentreY()).getRed());
        return reddest;
    };

    // Paints first with text, then without. The second paint must leave the window dark, so
    // lettering from the earlier paint cannot be reused.
    view.destinationTexts[0] = "CUTOFF";
    EXPECT_GT (redIn (paint()), 200);
    view.destinationTexts[0] = {};
    EXPECT_LT (redIn (paint()), 40);
}

TEST_F (Painter, AScalingContextDrawsTheSameLampsFromTheSources)
{
    // A high-density screen: the window is 831 x 473 in units and twice that in pixels.
    view.choiceIndices[4] = 3;
    view.switchesOn[3] = true;
    juce::Image image (juce::Image::ARGB, 1662, 946, true);
    {
        juce::Graphics g (image);
        // Paints at 831 x 473 through a 2x transform. pixelAt still finds the lamps because it
        // scales by the 1662-pixel image it reads.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        painter.paint (g, 831, 473, view);
    }

    const auto& lfoWave = PanelGeometry::choiceLampRows[4];
    EXPECT_TRUE (isLampRed (pixelAt (image, lfoWave.lamps[3])));
    EXPECT_FALSE (isLampRed (pixelAt (image, lfoWave.lamps[0])));
    EXPECT_TRUE (isLampRed (pixelAt (image, PanelGeometry::slideSwitches[3].lamp)));
    // Canvas point (5, 5) falls on plain panel, which must come out exactly panelGrey after
    // scaling.
    EXPECT_EQ (pixelAt (image, { 5.0f, 5.0f }), panelGrey);
}
} // namespace

namespace
{
TEST_F (Painter, AnEmptySizeDrawsNothing)
{
    // A cleared 4 x 4 image; painting at zero size must leave it fully transparent.
    juce::Image image (juce::Image::ARGB, 4, 4, true);
    juce::Graphics g (image);
    painter.paint (g, 0, 0, view);
    painter.paintOverChildren (g, 0, 0, pointers);
    EXPECT_EQ (image.getPixelAt (1, 1).getAlpha(), 0);
}
} // namespace
