/*
 * Paints the preset browser's flat button. When toggled on or pressed it gets the selection fill
 * and light text; when hovered and enabled it gets a faint fill and an outline; otherwise it has
 * dark text. The text is dimmed when the button is disabled, and a toggled label starts with "> ".
 */
#include "editor/QVBrowserButton.h"

#include "editor/PresetBrowserColours.h"

void QVBrowserButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    namespace colours = zantor::PresetBrowserColours;

    const auto on = getToggleState();
    const auto enabled = isEnabled(); // false too while the parent is disabled
    // The half-pixel inset puts the 1-pixel outline on whole pixels, and jmax keeps the size from
    // going negative on tiny buttons.
    const juce::Rectangle<float> area (0.5f, 0.5f, (float) juce::jmax (getWidth() - 1, 0), (float) juce::jmax (getHeight() - 1, 0));

    if (on || shouldDrawButtonAsDown)
    {
        g.setColour (colours::selection);
        g.fillRect (area);
    }
    else if (shouldDrawButtonAsHighlighted && enabled)
    {
        g.setColour (colours::dark.withAlpha ((juce::uint8) 20));
        g.fillRect (area);
        g.setColour (colours::dark.withAlpha ((juce::uint8) 87));
        g.drawRect (area, 1.0f);
    }

    const auto textColour = on || shouldDrawButtonAsDown ? colours::light : colours::dark;
    g.setColour (textColour.withAlpha (enabled ? 1.0f : 0.28f));
    g.setFont (juce::Font ("Menlo", 13.0f, juce::Font::bold));
    // Unselected labels start with two spaces in place of the marker, so the centred text keeps
    // its width when the button is toggled.
    g.drawFittedText ((on ? "> " : "  ") + getButtonText(),
                      { 4, 0, juce::jmax (getWidth() - 8, 0), juce::jmax (getHeight(), 0) },
                      juce::Justification::centred, 1);
}
