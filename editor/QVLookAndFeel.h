/*
 * Declares the look and feel: a LookAndFeel_V4 subclass whose overrides replace JUCE's scroll bar,
 * text button, popup menu, combo box and rotary knob drawing, and route typeface lookup through
 * embedded fonts. Editor subclasses of buttons, boxes and sliders expose style fields that these
 * overrides read.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/EmbeddedFonts.h"

/** The window's dark and cream drawing of menus, scroll bars, buttons, boxes and knobs,
    lettered in the embedded fonts. */
class QVLookAndFeel : public juce::LookAndFeel_V4
{
public:
    /* Installs the palette through setColour. */
    QVLookAndFeel();

    void drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                        bool isMouseOver, bool isMouseDown) override;

    /* The backgroundColour argument is not used by the implementation. */
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                             const juce::PopupMenu::Options& options) override;
    void drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                       const juce::PopupMenu::Item& item, const juce::PopupMenu::Options& options) override;
    /* Also used for measuring menu item widths. */
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                               int& idealWidth, int& idealHeight,
                                               const juce::PopupMenu::Options& options) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    /* rotaryStartAngle and rotaryEndAngle are ignored in favour of a fixed sweep. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    /* SharedResourcePointer makes every instance share one EmbeddedFonts object, created with the
       first holder and released with the last. */
    juce::SharedResourcePointer<zantor::EmbeddedFonts> fonts;
};
