#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EmbeddedFonts.h"
#include "editor/PanelView.h"

namespace zantor
{

/** Draws the front panel and what changes on it with the state: the panel image, slide
    switches, LED-style displays, lamps, and over the transparent controls the knob
    pointers and the clock-multiplier switch. Everything is placed on the design canvas
    and scaled to the size drawn at: x by width / 1662, y by height / 946, fonts and
    lamps by the width. The panel image is scaled once per size and kept. */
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

    const juce::Image& getPlainGlowImage() const noexcept { return plainGlowImage; }
    const juce::Image& getTintedGlowImage() const noexcept { return tintedGlowImage; }

    static void drawToggleSwitch (juce::Graphics& g, juce::Rectangle<float> r, bool on);
    void drawDisplayText (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& text, float height) const;
    void drawLed (juce::Graphics& g, juce::Point<float> centre, float size) const;
    static void drawGlowImage (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre,
                               float scale, float opacity);
    static void drawKnobPointer (juce::Graphics& g, const KnobPointer& knob, float sx, float sy);

private:
    void drawPanelImage (juce::Graphics& g, int width, int height);

    juce::Image panelImage;
    juce::Image scaledPanelImage;
    juce::Image plainGlowImage;
    juce::Image tintedGlowImage;
    juce::SharedResourcePointer<EmbeddedFonts> fonts;
};

} // namespace zantor
