#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EmbeddedFonts.h"
#include "editor/PanelView.h"

#include <array>

namespace zantor
{

/** Draws the front panel and what changes on it with the state: the panel image, slide
    switches, LED-style displays, lamps, and over the transparent controls the knob
    pointers and the clock-multiplier switch. Everything is placed on the design canvas
    and scaled to the size drawn at: x by width / 1662, y by height / 946, fonts and
    lamps by the width. The panel, the lamp glows and the switches are made once per size
    and the displays once per text, so a repaint mostly copies pixels. */
class PanelPainter
{
public:
    /** The lamp picture gives the two glow images: plain for the flash lamps, tinted at
        its rim for the selection lamps. Invalid images are skipped when drawing. */
    PanelPainter (const juce::Image& panelImage, const juce::Image& lampImage);

    void paint (juce::Graphics& g, int width, int height, const PanelView& view);
    void paintOverChildren (juce::Graphics& g, int width, int height, const PointerView& view);

    /** The text of a destination display: the item text for ids above 1, else "OFF". */
    static juce::String getChoiceDisplayText (int selectedId, const juce::String& itemText);
    /** The text of a step-count display: the id clamped to 1..16 with A + B on, else 1..8. */
    static juce::String getStepCountText (int selectedId, bool chainOn);
    static bool isRunLampLit (const PanelView& view);
    static bool isResetLampLit (const PanelView& view);

private:
    // What is drawn the same way at one size: made once per size and drawn as whole pixels,
    // which costs a fraction of resampling and filling shapes on every paint.
    struct SizedArtwork
    {
        int width = 0, height = 0;
        juce::Image panel;
        juce::Image plainGlow;
        juce::Image litLamp; // the tinted glow twice and the halo, composed once
        juce::Point<float> litLampCentre;
        std::array<std::array<juce::Image, 2>, 5> switches; // [switch][on]
    };

    // A display's lettering, kept until its text or place changes.
    struct DisplayImage
    {
        juce::Rectangle<int> bounds;
        juce::String text;
        float fontHeight = 0.0f;
        juce::Image image;
    };

    void prepareFor (juce::Graphics& g, int width, int height);
    void drawPanelImage (juce::Graphics& g, int width, int height);
    void drawSwitch (juce::Graphics& g, size_t index, juce::Rectangle<int> r, bool on);
    void drawDisplay (juce::Graphics& g, size_t slot, juce::Rectangle<int> r, const juce::String& text, float fontHeight);
    void drawLed (juce::Graphics& g, juce::Point<float> centre, float size);
    static void drawHalo (juce::Graphics& g, juce::Point<float> centre, float size);
    void drawGlow (juce::Graphics& g, const juce::Image& image, const juce::Image& scaledImage,
                   juce::Point<float> centre, float scale, float opacity);

    static void drawToggleSwitch (juce::Graphics& g, juce::Rectangle<float> r, bool on);
    void drawDisplayText (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, float fontHeight) const;
    static void drawGlowImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre,
                               float scale, float opacity);
    static void drawKnobPointer (juce::Graphics& g, const KnobPointer& knob, float sx, float sy);

    juce::Image panelImage;
    juce::Image plainGlowImage;
    juce::Image tintedGlowImage;
    SizedArtwork sized;
    std::array<DisplayImage, 8> displays;
    bool pixelForPixel = true; // the context draws one pixel per unit: the sized artwork applies
    juce::SharedResourcePointer<EmbeddedFonts> fonts;
};

} // namespace zantor
