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
constexpr float pointerTravel = 2.3248f; // radians each side of straight up
constexpr float pointerThickness = 1.6f;
const juce::Colour pointerColour (0xfff5efe0);

juce::Point<float> scaled (juce::Point<float> p, float sx, float sy)
{
    return { sx * p.x, sy * p.y };
}

juce::Rectangle<int> scaled (juce::Rectangle<int> r, int width, int height)
{
    return scaleCanvasRect ({ 0, 0, width, height }, (float) r.getX(), (float) r.getY(), (float) r.getWidth(), (float) r.getHeight());
}

juce::ColourGradient diagonalRadial (juce::Colour from, juce::Colour to, juce::Rectangle<float> r)
{
    return juce::ColourGradient (from, r.getTopLeft(), to, r.getBottomRight(), true);
}
} // namespace

PanelPainter::PanelPainter (const juce::Image& panel, const juce::Image& lamp)
    : panelImage (panel),
      plainGlowImage (fadeImageRadially (lamp, 7.5f, 14.0f)),
      tintedGlowImage (fadeImageRadially (tintLedRing (lamp, juce::Colour (0xffdf5559)), 7.5f, 14.0f))
{
}

void PanelPainter::paint (juce::Graphics& g, int width, int height, const PanelView& view)
{
    const auto sx = (float) width / (float) DesignCanvas::width;
    const auto sy = (float) height / (float) DesignCanvas::height;
    const auto S = PanelGeometry::lampSize (width);
    const auto at = [sx, sy] (juce::Point<float> p) { return scaled (p, sx, sy); };

    drawPanelImage (g, width, height);

    for (size_t i = 0; i < PanelGeometry::slideSwitches.size(); ++i)
    {
        const auto slot = PanelGeometry::slideSwitches[i].slot;
        drawToggleSwitch (g, scaleCanvasRect ({ 0, 0, width, height }, slot.getX(), slot.getY(), slot.getWidth(), slot.getHeight()).toFloat(),
                          view.switchesOn[i]);
    }

    const auto& preset = PanelGeometry::presetDisplay;
    drawDisplayText (g, scaled (preset.window, width, height), view.presetText, preset.fontHeight * sx);

    for (size_t i = 0; i < PanelGeometry::destinationDisplays.size(); ++i)
    {
        const auto& display = PanelGeometry::destinationDisplays[i];
        drawDisplayText (g, scaled (display.window, width, height), view.destinationTexts[i], display.fontHeight * sx);
    }

    for (size_t i = 0; i < PanelGeometry::stepCountDisplays.size(); ++i)
    {
        const auto& display = PanelGeometry::stepCountDisplays[i];
        drawDisplayText (g, scaled (display.window, width, height), getStepCountText (view.stepCountIds[i], view.chainOn),
                         display.fontHeight * sx);
    }

    const auto drawChoiceRow = [&] (size_t row) {
        const auto& lamps = PanelGeometry::choiceLampRows[row];
        const auto index = view.choiceIndices[row];

        if (juce::isPositiveAndBelow (index, lamps.numLamps))
            drawLed (g, at (lamps.lamps[(size_t) index]), S);
    };
    const auto drawSwitchLamp = [&] (size_t i) {
        if (view.switchesOn[i])
            drawLed (g, at (PanelGeometry::slideSwitches[i].lamp), S);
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
        drawGlowImage (g, plainGlowImage, at (PanelGeometry::zeroLamp), S / 5.0f, 1.0f);

    if (isRunLampLit (view))
        drawLed (g, at (PanelGeometry::runLamp), S);

    if (view.triggerFlash)
        drawGlowImage (g, plainGlowImage, at (PanelGeometry::triggerLamp), S / 5.0f, 1.0f);

    if (isResetLampLit (view))
        drawLed (g, at (PanelGeometry::resetLamp), S);

    for (size_t i = 0; i < PanelGeometry::presetButtonLamps.size(); ++i)
        if (view.presetButtonFlashes[i])
            drawGlowImage (g, plainGlowImage, at (PanelGeometry::presetButtonLamps[i]), S / 5.0f, 1.0f);

    if (view.shownStep >= 0 && view.shownStep / 8 == view.shownPage)
        drawLed (g, at (PanelGeometry::stepLamps[(size_t) (view.shownStep % 8)]), S);
}

void PanelPainter::paintOverChildren (juce::Graphics& g, int width, int height, const PointerView& view)
{
    const auto sx = (float) width / (float) DesignCanvas::width;
    const auto sy = (float) height / (float) DesignCanvas::height;
    const auto S = PanelGeometry::lampSize (width);

    for (const auto& knob : view.knobs)
        drawKnobPointer (g, knob, sx, sy);

    const auto index = juce::jlimit (0, PanelGeometry::numClockMultPositions - 1, view.clockMultIndex);
    const auto position = scaled (PanelGeometry::clockMultPositions[(size_t) index], sx, sy);
    drawLed (g, position, S);

    const auto centre = scaled (PanelGeometry::clockMultCentre, sx, sy);
    const auto direction = position - centre;
    const auto distance = direction.getDistanceFromOrigin();

    if (distance > 0.0f)
    {
        const auto r = 0.5f * (float) juce::jmin (view.clockMultBounds.getWidth(), view.clockMultBounds.getHeight());
        g.setColour (pointerColour);
        g.drawLine ({ centre, centre + direction * (0.68f * r / distance) }, pointerThickness);
    }
}

juce::String PanelPainter::getChoiceDisplayText (int selectedId, const juce::String& itemText)
{
    return selectedId > 1 ? itemText : juce::String ("OFF");
}

juce::String PanelPainter::getStepCountText (int selectedId, bool chainOn)
{
    return juce::String (juce::jmin (juce::jmax (selectedId, 1), chainOn ? 16 : 8));
}

bool PanelPainter::isRunLampLit (const PanelView& view)
{
    return view.sequencerSwitchedIn && (view.sequencerPlaying || view.blinkPhase < 12);
}

bool PanelPainter::isResetLampLit (const PanelView& view)
{
    return view.resetOnStart != view.resetFlash;
}

void PanelPainter::drawToggleSwitch (juce::Graphics& g, juce::Rectangle<float> r, bool on)
{
    const juce::Rectangle<float> body (r.getX() + 0.4f, r.getY() + 0.6f,
                                       juce::jmax (r.getWidth() - 0.8f, 0.0f), juce::jmax (r.getHeight() - 1.2f, 0.0f));

    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (body.translated (0.8f, 1.5f), 2.6f);

    g.setGradientFill (diagonalRadial (juce::Colour (0xff242321), juce::Colour (0xff070706), body));
    g.fillRoundedRectangle (body, 2.6f);
    g.setColour (juce::Colour (0xff050505));
    g.drawRoundedRectangle (body, 2.6f, 0.9f);

    const auto leverWidth = 0.57f * body.getWidth();
    const auto leverLeft = on ? body.getX() + body.getWidth() - leverWidth - 1.6f : body.getX() + 1.6f;
    const juce::Rectangle<float> lever (leverLeft, body.getY() + 1.6f, leverWidth, body.getHeight() - 3.2f);

    g.setColour (juce::Colour (0x55000000));
    g.fillRoundedRectangle (lever.translated (0.7f, 1.0f), 2.2f);
    g.setGradientFill (diagonalRadial (juce::Colour (0xff474642), juce::Colour (0xff1c1b19), lever));
    g.fillRoundedRectangle (lever, 2.2f);
    g.setColour (juce::Colour (0xff11100f));
    g.drawRoundedRectangle (lever, 2.2f, 0.9f);

    g.setColour (juce::Colour (0x44ffffff));
    g.drawLine (lever.getX() + 2.0f, lever.getY() + 1.5f, lever.getRight() - 2.0f, lever.getY() + 1.5f, 0.7f);
}

void PanelPainter::drawDisplayText (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, float height) const
{
    g.setColour (juce::Colour (0xee030201));
    g.fillRoundedRectangle (r.toFloat(), 3.0f);
    g.setColour (juce::Colour (0xff171313));
    g.drawRoundedRectangle ((float) r.getX() + 0.5f, (float) r.getY() + 0.5f,
                            (float) juce::jmax (r.getWidth() - 1, 0), (float) juce::jmax (r.getHeight() - 1, 0), 3.0f, 1.0f);

    const juce::Rectangle<int> area (r.getX() + 7, r.getY() + 3, juce::jmax (r.getWidth() - 14, 0), juce::jmax (r.getHeight() - 6, 0));
    g.setFont (fonts->mono (height).withHorizontalScale (0.94f));

    // A soft red bleed either side, the segment colour, and a lighter edge above.
    const struct
    {
        juce::uint32 colour;
        int dx, dy;
    } passes[] = { { 0x33ff1f18, -1, 0 }, { 0x33ff1f18, 1, 0 }, { 0xf0ff3a2f, 0, 0 }, { 0x57ff8a78, 0, -1 } };

    for (const auto& pass : passes)
    {
        g.setColour (juce::Colour (pass.colour));
        g.drawFittedText (text, area.translated (pass.dx, pass.dy), juce::Justification::centredLeft, 1);
    }
}

void PanelPainter::drawLed (juce::Graphics& g, juce::Point<float> c, float size) const
{
    drawGlowImage (g, tintedGlowImage, c, size / 5.0f, 1.0f);
    drawGlowImage (g, tintedGlowImage, c, size / 5.0f, 0.2f);

    const auto d = 0.72f * size;
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x21ffebe1), c, juce::Colour (0x00ffebe1), { c.x + d, c.y }, true));
    g.fillEllipse (c.x - d, c.y - d, 2.0f * d, 2.0f * d);
}

void PanelPainter::drawGlowImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> c, float scale, float opacity)
{
    if (! image.isValid() || opacity <= 0.01f)
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto w = (float) image.getWidth() * scale;
    const auto h = (float) image.getHeight() * scale;
    g.drawImage (image, juce::Rectangle<float> (w, h).withCentre (c), juce::RectanglePlacement::stretchToFit);
}

void PanelPainter::drawKnobPointer (juce::Graphics& g, const KnobPointer& knob, float sx, float sy)
{
    PanelGeometry::KnobPointerPlace place;

    if (! PanelGeometry::findKnobPointerPlace (knob.parameterId, place))
        return;

    const auto b = knob.bounds.toFloat();
    const auto inset = knob.knobStyle == KnobStyle::Step ? 2.0f : 4.0f;
    const auto r = (juce::jmin (b.getWidth(), b.getHeight()) - inset) / 2.0f;
    const auto centre = place.large ? b.getCentre().translated (0.0f, sy * place.canvasOffsetY)
                                    : scaled (place.centre, sx, sy);

    const auto a = pointerTravel * (2.0f * (float) knob.proportion - 1.0f) - juce::MathConstants<float>::halfPi;
    const juce::Point<float> direction (std::cos (a), std::sin (a));
    const auto length = place.large ? 0.86f : 0.68f;

    g.setColour (pointerColour);
    g.drawLine ({ centre, centre + direction * (r * length) }, pointerThickness);
}

void PanelPainter::drawPanelImage (juce::Graphics& g, int width, int height)
{
    if (! panelImage.isValid())
    {
        g.fillAll (juce::Colour (0xff050403));
        return;
    }

    // An opaque panel covers the background fill entirely, so the fill is skipped.
    if (panelImage.hasAlphaChannel())
        g.fillAll (juce::Colour (0xff050403));

    // Resampling the whole panel on every paint is the costliest part of drawing;
    // on a plain pixel-for-pixel context it is scaled once per size and kept.
    const auto scaleFactor = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! juce::approximatelyEqual (scaleFactor, 1.0f))
    {
        g.drawImage (panelImage, { 0.0f, 0.0f, (float) width, (float) height }, juce::RectanglePlacement::stretchToFit);
        return;
    }

    if (width == panelImage.getWidth() && height == panelImage.getHeight())
    {
        g.drawImageAt (panelImage, 0, 0);
        return;
    }

    if (scaledPanelImage.getWidth() != width || scaledPanelImage.getHeight() != height)
        scaledPanelImage = panelImage.rescaled (width, height, juce::Graphics::highResamplingQuality);

    g.drawImageAt (scaledPanelImage, 0, 0);
}

} // namespace zantor
