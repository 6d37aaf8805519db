#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zantor
{

/** The two fonts compiled into the plug-in, so the window letters the same on every machine.
    The face names the drawing asks for ("Menlo", "Avenir Next Condensed", and the default
    sans-serif in bold) resolve to them. Shared through juce::SharedResourcePointer. */
class EmbeddedFonts
{
public:
    EmbeddedFonts();

    /** The embedded face standing in for this font, or null when the font is not one of ours. */
    juce::Typeface::Ptr findTypeface (const juce::Font& font) const;

    /** The font drawn in its embedded face, at the same height and horizontal scale;
        a font that is not ours comes back unchanged. */
    juce::Font resolve (const juce::Font& font) const;

    juce::Font mono (float height) const;
    juce::Font condensedBold (float height) const;

    const juce::Typeface::Ptr monoTypeface;
    const juce::Typeface::Ptr condensedBoldTypeface;
};

} // namespace zantor
