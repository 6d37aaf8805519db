/*
 * Draws the panel and the parts of it that change with state. paint draws the panel picture,
 * switches, displays and lamps from a PanelView. paintOverChildren draws the knob pointers and the
 * clock-multiplier lamp and pointer from a PointerView. Each call first runs prepareFor, which
 * records whether the context draws one pixel per pixel. Only in that case does it keep
 * window-sized copies in sized: the panel, the glows, a combined lit-lamp image and both images of
 * each switch. These are rebuilt when the window size changes. Displays keep their own images, and
 * a scaling context draws everything directly from its source.
 */
#include "editor/PanelPainter.h"

#include "editor/ControlStyles.h"
#include "editor/DesignCanvas.h"
#include "editor/LampImageOperations.h"
#include "editor/PanelGeometry.h"

#include <cmath>

namespace zantor
{
namespace
{
// Proportion 0 points about 133 degrees left of up and 1 the same to the right.
constexpr float pointerTravel = 2.3248f; // radians each side of straight up
constexpr float pointerThickness = 1.6f;
const juce::Colour pointerColour (0xfff5efe0);

juce::Point<float> scaled (juce::Point<float> p, float sx, float sy)
{
    return { sx * p.x, sy * p.y };
}

// Converts a canvas rectangle to window pixels, in a window whose bounds start at 0, 0.
juce::Rectangle<int> scaled (juce::Rectangle<int> r, int width, int height)
{
    return scaleCanvasRect ({ 0, 0, width, height }, (float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight());
}

juce::Rectangle<int> scaled (juce::Rectangle<float> r, int width, int height)
{
    return scaleCanvasRect ({ 0, 0, width, height }, r.getX(), r.getY(), r.getWidth(), r.getHeight());
}

juce::ColourGradient diagonalRadial (juce::Colour from, juce::Colour to, juce::Rectangle<float> r)
{
    // A radial gradient centred on the rectangle's top-left, reaching the colour "to" at its
    // bottom-right.
    return juce::ColourGradient (from, r.getTopLeft(), to, r.getBottomRight(), true);
}

juce::Image rescaledGlow (const juce::Image& glow, float scale)
{
    if (! glow.isValid())
        return {};

    // The output is square and sized from the width alone, at least 1 pixel. A 48-pixel glow at
    // scale 0.76 becomes 36 pixels.
    const auto size = juce::jmax (1, juce::roundToInt ((float) glow.getWidth() * scale));
    return glow.rescaled (size, size, juce::Graphics::highResamplingQuality);
}

// Draws something once into an image of the area it covers (with room for a shadow),
// so that the image, drawn at the area's corner, puts the same pixels on the panel.
template <typename Draw>
juce::Image drawnIntoImage (juce::Rectangle<int> area, Draw&& draw)
{
    // The 3 extra pixels hold shadows drawn below and to the right of the area. Setting the origin
    // to minus the area's corner makes window coordinates land inside the image.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, area.getWidth() + 3), juce::jmax (1, area.getHeight() + 3), true);
    juce::Graphics g (image);
    g.setOrigin (-area.getPosition());
    draw (g);
    return image;
}
} // namespace

// Both glow images are made once, from the lamp picture, fading between radius 7.5 and 14. The
// tinted one first has its rim ring drawn towards red.
PanelPainter::PanelPainter (const juce::Image& panel, const juce::Image& lamp)
    : panelImage (panel),
      plainGlowImage (fadeImageRadially (lamp, 7.5f, 14.0f)),
      tintedGlowImage (fadeImageRadially (tintLedRing (lamp, juce::Colour (0xffdf5559)), 7.5f, 14.0f))
{
}

void PanelPainter::paint (juce::Graphics& g, int width, int height, const PanelView& view)
{
    // An empty window draws nothing and leaves the caches untouched.
    if (width <= 0 || height <= 0)
        return;

    const auto sx = (float) width / (float) DesignCanvas::width;
    const auto sy = (float) height / (float) DesignCanvas::height;
    const auto S = PanelGeometry::lampSize (width);
    const auto at = [sx, sy] (juce::Point<float> p) { return scaled (p, sx, sy); };

    prepareFor (g, width, height);
    drawPanelImage (g, width, height);

    // Switch i reads view.switchesOn[i], so the view's switch order must follow slideSwitches.
    for (size_t i = 0; i < PanelGeometry::slideSwitches.size(); ++i)
        drawSwitch (g, i, scaled (PanelGeometry::slideSwitches[i].slot, width, height), view.switchesOn[i]);

    const auto& preset = PanelGeometry::presetDisplay;
    // Display slots are fixed: 0 for the preset, 1 to 3 for the destinations and 4 to 7 for the
    // step counts. Each slot keeps its own cached image.
    drawDisplay (g, 0, scaled (preset.window, width, height), view.presetText, preset.fontHeight * sx);

    for (size_t i = 0; i < PanelGeometry::destinationDisplays.size(); ++i)
    {
        const auto& display = PanelGeometry::destinationDisplays[i];
        drawDisplay (g, 1 + i, scaled (display.window, width, height), view.destinationTexts[i], display.fontHeight * sx);
    }

    for (size_t i = 0; i < PanelGeometry::stepCountDisplays.size(); ++i)
    {
        const auto& display = PanelGeometry::stepCountDisplays[i];
        drawDisplay (g, 4 + i, scaled (display.window, width, height), getStepCountText (view.stepCountIds[i], view.chainOn),
                     display.fontHeight * sx);
    }

    const auto drawChoiceRow = [&] (size_t row) {
        const auto& lamps = PanelGeometry::choiceLampRows[row];
        const auto index = view.choiceIndices[row];

        // An index outside the row's lamps, such as -1, lights nothing.
        if (juce::isPositiveAndBelow (index, lamps.numLamps))
            drawLed (g, at (lamps.lamps[(size_t) index]), S);
    };
    const auto drawSwitchLamp = [&] (size_t i) {
        if (view.switchesOn[i])
            drawLed (g, at (PanelGeometry::slideSwitches[i].lamp), S);
    };
    const auto flash = [&] (juce::Point<float> lamp) {
        // Flashing lamps use the plain glow at full opacity, not the tinted lit-lamp image.
        drawGlow (g, plainGlowImage, sized.plainGlow, at (lamp), S / 5.0f, 1.0f);
    };

    // The order of the panel's rows: vco1Wave, vco2Wave, vcoEgShape, hardSync, the two bypass
    // switches, vcfMode, lfoWave, lfoSync, lfoRetrig, the pattern buttons, seqPitchMod.
    drawChoiceRow (0);
    drawChoiceRow (1);
    drawChoiceRow (2);
    drawSwitchLamp (0);
    drawSwitchLamp (1);
    drawSwitchLamp (2);
    drawChoiceRow (3);
    drawChoiceRow (4);
    drawSwitchLamp (3);
    drawSwitchLamp (4);

    for (size_t i = 0; i < PanelGeometry::patternLamps.size(); ++i)
        if (view.patternLampsOn[i])
            drawLed (g, at (PanelGeometry::patternLamps[i]), S);

    drawChoiceRow (5);

    if (view.zeroFlash)
        flash (PanelGeometry::zeroLamp);

    if (isRunLampLit (view))
        drawLed (g, at (PanelGeometry::runLamp), S);

    if (view.triggerFlash)
        flash (PanelGeometry::triggerLamp);

    if (isResetLampLit (view))
        drawLed (g, at (PanelGeometry::resetLamp), S);

    for (size_t i = 0; i < PanelGeometry::presetButtonLamps.size(); ++i)
        if (view.presetButtonFlashes[i])
            flash (PanelGeometry::presetButtonLamps[i]);

    // The step lamp shows only while the shown step is on the shown page. Step 11 lights column 3
    // on page 1 and nothing on page 0.
    if (view.shownStep >= 0 && view.shownStep / 8 == view.shownPage)
        drawLed (g, at (PanelGeometry::stepLamps[(size_t) (view.shownStep % 8)]), S);
}

void PanelPainter::paintOverChildren (juce::Graphics& g, int width, int height, const PointerView& view)
{
    if (width <= 0 || height <= 0)
        return;

    const auto sx = (float) width / (float) DesignCanvas::width;
    const auto sy = (float) height / (float) DesignCanvas::height;
    const auto S = PanelGeometry::lampSize (width);

    prepareFor (g, width, height);

    for (const auto& knob : view.knobs)
        drawKnobPointer (g, knob, sx, sy);

    // An out-of-range multiplier index is clamped to the nearest end position.
    const auto index = juce::jlimit (0, PanelGeometry::numClockMultPositions - 1, view.clockMultIndex);
    const auto position = scaled (PanelGeometry::clockMultPositions[(size_t) index], sx, sy);
    drawLed (g, position, S);

    const auto centre = scaled (PanelGeometry::clockMultCentre, sx, sy);
    const auto direction = position - centre;
    const auto distance = direction.getDistanceFromOrigin();

    // A lamp exactly at the switch centre gives no direction, so no pointer line is drawn.
    if (distance > 0.0f)
    {
        // The line runs from the centre towards the lit position, for 0.68 of half the smaller
        // side of the switch bounds.
        const auto r = 0.5f * (float) juce::jmin (view.clockMultBounds.getWidth(), view.clockMultBounds.getHeight());
        g.setColour (pointerColour);
        g.drawLine ({ centre, centre + direction * (0.68f * r / distance) }, pointerThickness);
    }
}

juce::String PanelPainter::getChoiceDisplayText (int selectedId, const juce::String& itemText)
{
    // ID 1 and below give OFF; ID 2 and above show the item text.
    return selectedId > 1 ? itemText : juce::String ("OFF");
}

juce::String PanelPainter::getStepCountText (int selectedId, bool chainOn)
{
    // The count is clamped to 1 through 8, or 1 through 16 while chaining. ID 12 shows 8 unchained
    // and 12 chained, and ID 0 shows 1.
    return juce::String (juce::jmin (juce::jmax (selectedId, 1), chainOn ? 16 : 8));
}

bool PanelPainter::isRunLampLit (const PanelView& view)
{
    // While the sequencer is switched in but stopped, the lamp is lit only for blink phases below
    // 12.
    return view.sequencerSwitchedIn && (view.sequencerPlaying || view.blinkPhase < 12);
}

bool PanelPainter::isResetLampLit (const PanelView& view)
{
    // Either resetOnStart or a reset flash lights the lamp; both together leave it dark.
    return view.resetOnStart != view.resetFlash;
}

//==============================================================================
void PanelPainter::prepareFor (juce::Graphics& g, int width, int height)
{
    // A context that scales (a high-density screen) resamples whatever is drawn, so there
    // everything is drawn directly from its source.
    pixelForPixel = juce::approximatelyEqual (g.getInternalContext().getPhysicalPixelScaleFactor(), 1.0f);

    // A scaling context neither builds nor uses the caches. At one pixel per pixel they are
    // rebuilt only when the window size changes.
    if (! pixelForPixel || (sized.width == width && sized.height == height))
        return;

    // Resetting sized drops the old images. If a glow cannot be made below, it stays invalid and
    // its lamps are drawn directly instead.
    sized = {};
    sized.width = width;
    sized.height = height;

    // The panel is kept as it is when it already matches the window; otherwise it is resampled
    // once at high quality.
    if (panelImage.isValid())
        sized.panel = panelImage.getWidth() == width && panelImage.getHeight() == height
                          ? panelImage
                          : panelImage.rescaled (width, height, juce::Graphics::highResamplingQuality);

    const auto S = PanelGeometry::lampSize (width);
    sized.plainGlow = rescaledGlow (plainGlowImage, S / 5.0f);

    if (const auto tintedGlow = rescaledGlow (tintedGlowImage, S / 5.0f); tintedGlow.isValid())
    {
        // Drawing over is associative, so the lamp's three layers make one image that puts
        // the same colours on the panel.
        sized.litLamp = juce::Image (juce::Image::ARGB, tintedGlow.getWidth(), tintedGlow.getHeight(), true);
        // The lamp centre inside the combined image, subtracted from a lamp's position to place
        // the image's top-left.
        sized.litLampCentre = { (float) tintedGlow.getWidth() / 2.0f, (float) tintedGlow.getHeight() / 2.0f };
        juce::Graphics lg (sized.litLamp);
        lg.drawImageAt (tintedGlow, 0, 0);
        // The second pass at 20% matches drawLed's direct path: tinted glow at full opacity, again
        // at 0.2, then the halo.
        lg.setOpacity (0.2f);
        lg.drawImageAt (tintedGlow, 0, 0);
        lg.setOpacity (1.0f);
        drawHalo (lg, sized.litLampCentre, S);
    }

    for (size_t i = 0; i < PanelGeometry::slideSwitches.size(); ++i)
    {
        const auto r = scaled (PanelGeometry::slideSwitches[i].slot, width, height);

        // Both states are drawn ahead of time, so toggling a switch only swaps images.
        for (const auto on : { false, true })
            sized.switches[i][on ? 1 : 0] = drawnIntoImage (r, [r, on] (juce::Graphics& ig) { drawToggleSwitch (ig, r.toFloat(), on); });
    }
}

void PanelPainter::drawPanelImage (juce::Graphics& g, int width, int height)
{
    // An opaque panel covers the background entirely, so the fill is left out then.
    if (! panelImage.isValid() || panelImage.hasAlphaChannel())
        g.fillAll (juce::Colour (0xff050403));

    if (! panelImage.isValid())
        return;

    // At one pixel per pixel the prepared copy is drawn as it is; otherwise the context stretches
    // the original to the window.
    if (pixelForPixel)
        g.drawImageAt (sized.panel, 0, 0);
    else
        g.drawImage (panelImage, { 0.0f, 0.0f, (float) width, (float) height }, juce::RectanglePlacement::stretchToFit);
}

void PanelPainter::drawSwitch (juce::Graphics& g, size_t index, juce::Rectangle<int> r, bool on)
{
    if (pixelForPixel)
        g.drawImageAt (sized.switches[index][on ? 1 : 0], r.getX(), r.getY());
    else
        drawToggleSwitch (g, r.toFloat(), on);
}

void PanelPainter::drawDisplay (juce::Graphics& g, size_t slot, juce::Rectangle<int> r, const juce::String& text, float fontHeight)
{
    if (! pixelForPixel)
    {
        drawDisplayText (g, r, text, fontHeight);
        return;
    }

    auto& display = displays[slot];

    // The image is redrawn only when something drawn into it has changed, or when none has been
    // made yet.
    if (display.bounds != r || display.text != text || ! juce::approximatelyEqual (display.fontHeight, fontHeight) || ! display.image.isValid())
    {
        display.bounds = r;
        display.text = text;
        display.fontHeight = fontHeight;
        display.image = drawnIntoImage (r, [&] (juce::Graphics& ig) { drawDisplayText (ig, r, text, fontHeight); });
    }

    g.drawImageAt (display.image, r.getX(), r.getY());
}

void PanelPainter::drawLed (juce::Graphics& g, juce::Point<float> c, float size)
{
    if (pixelForPixel && sized.litLamp.isValid())
    {
        // The combined image lands on whole pixels, with its centre rounded to the lamp position.
        const auto topLeft = (c - sized.litLampCentre).roundToInt();
        g.drawImageAt (sized.litLamp, topLeft.x, topLeft.y);
        return;
    }

    // Without a prepared image, the same three layers are drawn directly, in the same order.
    drawGlowImage (g, tintedGlowImage, c, size / 5.0f, 1.0f);
    drawGlowImage (g, tintedGlowImage, c, size / 5.0f, 0.2f);
    drawHalo (g, c, size);
}

void PanelPainter::drawHalo (juce::Graphics& g, juce::Point<float> c, float size)
{
    // The halo's radius is 0.72 of the lamp size. It fades from a faint warm white at the centre
    // to transparent at the edge.
    const auto d = 0.72f * size;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x21ffebe1), c, juce::Colour (0x00ffebe1), { c.x + d, c.y }, true));
    g.fillEllipse (c.x - d, c.y - d, 2.0f * d, 2.0f * d);
}

void PanelPainter::drawGlow (juce::Graphics& g, const juce::Image& image, const juce::Image& scaledImage,
                             juce::Point<float> c, float scale, float opacity)
{
    if (! pixelForPixel || ! scaledImage.isValid())
    {
        drawGlowImage (g, image, c, scale, opacity);
        return;
    }

    // Nearly invisible glows are skipped, as in drawGlowImage.
    if (opacity <= 0.01f)
        return;

    // The glow made at this size lands on the nearest whole pixel instead of being resampled.
    const auto topLeft = (c - juce::Point<float> ((float) scaledImage.getWidth(), (float) scaledImage.getHeight()) * 0.5f).roundToInt();
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImageAt (scaledImage, topLeft.x, topLeft.y);
}

//==============================================================================
void PanelPainter::drawToggleSwitch (juce::Graphics& g, juce::Rectangle<float> r, bool on)
{
    // The body is inset 0.4 on the left and right and 0.6 on the top and bottom, and it never
    // takes a negative size.
    const juce::Rectangle<float> body (r.getX() + 0.4f, r.getY() + 0.6f,
                                       juce::jmax (r.getWidth() - 0.8f, 0.0f), juce::jmax (r.getHeight() - 1.2f, 0.0f));

    g.setColour (juce::Colour (0x66000000));
    // The body's shadow falls 0.8 to the right and 1.5 down.
    g.fillRoundedRectangle (body.translated (0.8f, 1.5f), 2.6f);

    g.setGradientFill (diagonalRadial (juce::Colour (0xff242321), juce::Colour (0xff070706), body));
    g.fillRoundedRectangle (body, 2.6f);
    g.setColour (juce::Colour (0xff050505));
    g.drawRoundedRectangle (body, 2.6f, 0.9f);

    const auto leverWidth = 0.57f * body.getWidth();
    // The lever covers 57% of the body width. It sits 1.6 in from the right end when on and from
    // the left end when off.
    const auto leverLeft = on ? body.getX() + body.getWidth() - leverWidth - 1.6f : body.getX() + 1.6f;
    const juce::Rectangle<float> lever (leverLeft, body.getY() + 1.6f, leverWidth, body.getHeight() - 3.2f);

    g.setColour (juce::Colour (0x55000000));
    g.fillRoundedRectangle (lever.translated (0.7f, 1.0f), 2.2f);
    g.setGradientFill (diagonalRadial (juce::Colour (0xff474642), juce::Colour (0xff1c1b19), lever));
    g.fillRoundedRectangle (lever, 2.2f);
    g.setColour (juce::Colour (0xff11100f));
    g.drawRoundedRectangle (lever, 2.2f, 0.9f);

    g.setColour (juce::Colour (0x44ffffff));
    // A thin highlight runs across the top of the lever.
    g.drawLine (lever.getX() + 2.0f, lever.getY() + 1.5f, lever.getRight() - 2.0f, lever.getY() + 1.5f, 0.7f);
}

void PanelPainter::drawDisplayText (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, float fontHeight) const
{
    g.setColour (juce::Colour (0xee030201));
    g.fillRoundedRectangle (r.toFloat(), 3.0f);
    g.setColour (juce::Colour (0xff171313));
    g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f,
                            (float) juce::jmax (r.getWidth() - 1, 0), (float) juce::jmax (r.getHeight() - 1, 0), 3.0f, 1.0f);

    // Text is inset 7 pixels on the left and right and 3 on the top and bottom.
    const juce::Rectangle<int> area (r.getX() + 7, r.getY() + 3, juce::jmax (r.getWidth() - 14, 0), juce::jmax (r.getHeight() - 6, 0));
    // Letters are narrowed to 94% of their width; the height passed in is already scaled to the
    // window.
    g.setFont (fonts->mono (fontHeight).withHorizontalScale (0.94f));

    // A soft red bleed either side, the segment colour, and a lighter edge above.
    const struct
    {
        juce::uint32 colour;
        int dx, dy;
    } passes[] = { { 0x33ff1f18, -1, 0 }, { 0x33ff1f18, 1, 0 }, { 0xf0ff3a2f, 0, 0 }, { 0x57ff8a78, 0, -1 } };

    for (const auto& pass : passes)
    {
        g.setColour (juce::Colour (pass.colour));
        // Each pass is fitted to one line, so long text is squeezed or cut rather than wrapped.
        g.drawFittedText (text, area.translated (pass.dx, pass.dy), juce::Justification::centredLeft, 1);
    }
}

void PanelPainter::drawGlowImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> c, float scale, float opacity)
{
    if (! image.isValid() || opacity <= 0.01f)
        return;

    // The image is drawn at its own size times scale, centred on c.
    const auto w = (float) image.getWidth() * scale;
    const auto h = (float) image.getHeight() * scale;
    const auto area = juce::Rectangle<float> (w, h).withCentre (c);

    const juce::Graphics::ScopedSaveState saved (g);
    // Clipped to the lamp first, the renderer works on its few pixels instead of the whole window.
    g.reduceClipRegion (area.getSmallestIntegerContainer());
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}

void PanelPainter::drawKnobPointer (juce::Graphics& g, const KnobPointer& knob, float sx, float sy)
{
    PanelGeometry::KnobPointerPlace place;

    // Knobs with no place in the geometry tables get no pointer.
    if (! PanelGeometry::findKnobPointerPlace (knob.parameterId, place))
        return;

    const auto b = knob.bounds.toFloat();
    // Step-style knobs take 2 pixels off the smaller side and other knobs take 4; the radius is
    // half of what remains.
    const auto inset = knob.knobStyle == KnobStyle::Step ? 2.0f : 4.0f;
    const auto r = (juce::jmin (b.getWidth(), b.getHeight()) - inset) / 2.0f;
    // Large knobs pivot on their bounds centre, moved by the canvas offset times the vertical
    // scale. Other knobs pivot on their scaled canvas point.
    const auto centre = place.large ? b.getCentre().translated (0.0f, sy * place.canvasOffsetY)
                                    : scaled (place.centre, sx, sy);

    // A proportion of 0.5 gives -pi/2, which points straight up because y grows downwards.
    // Proportions 0 and 1 swing pointerTravel either way from there.
    const auto a = pointerTravel * (2.0f * (float) knob.proportion - 1.0f) - juce::MathConstants<float>::halfPi;
    const juce::Point<float> direction (std::cos (a), std::sin (a));
    // Pointers on large knobs reach 86% of the radius; others reach 68%.
    const auto length = place.large ? 0.86f : 0.68f;

    const juce::Line<float> line (centre, centre + direction * (r * length));
    const juce::Graphics::ScopedSaveState saved (g);
    // Clipping to the line's box, widened by the thickness, keeps the renderer to those pixels.
    g.reduceClipRegion (juce::Rectangle<float> (line.getStart(), line.getEnd()).expanded (pointerThickness).getSmallestIntegerContainer());
    g.setColour (pointerColour);
    g.drawLine (line, pointerThickness);
}

} // namespace zantor
