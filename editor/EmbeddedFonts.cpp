/*
 * Loads the two embedded typefaces once, at construction, and maps requested fonts onto them by
 * face name. findTypeface picks the face, and resolve rebuilds the font on that face with the same
 * height and horizontal scale. mono and condensedBold ask for those names through resolve. A
 * typeface whose bytes are missing stays null, so requests for it fall back to the font as asked.
 */
#include "editor/EmbeddedFonts.h"

#include "editor/EmbeddedResources.h"

namespace zantor
{
namespace
{
juce::Typeface::Ptr loadTypeface (const char* fileName)
{
    int size = 0;
    if (const auto* data = findEmbeddedResource (fileName, size))
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

    return nullptr;
}

juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height, float horizontalScale)
{
    // A font made from its typeface keeps it; changing the height or the scale does not drop it.
    return juce::Font (typeface).withHeight (height).withHorizontalScale (horizontalScale);
}
} // namespace

EmbeddedFonts::EmbeddedFonts()
    : monoTypeface (loadTypeface ("DejaVuSansMono.ttf")),
      condensedBoldTypeface (loadTypeface ("DejaVuSansCondensed-Bold.ttf"))
{
}

juce::Typeface::Ptr EmbeddedFonts::findTypeface (const juce::Font& font) const
{
    const auto& name = font.getTypefaceName();

    // Face names are matched exactly; any other name, such as a differently spelled mono face, is
    // left unresolved.
    if (name == "Menlo")
        return monoTypeface;

    if (name == "Avenir Next Condensed")
        return condensedBoldTypeface;

    // A bold default sans-serif also takes the condensed bold face; a plain one does not.
    if (name == juce::Font::getDefaultSansSerifFontName() && font.isBold())
        return condensedBoldTypeface;

    return nullptr;
}

juce::Font EmbeddedFonts::resolve (const juce::Font& font) const
{
    if (auto typeface = findTypeface (font))
        return fontOf (typeface, font.getHeight(), font.getHorizontalScale());

    return font;
}

juce::Font EmbeddedFonts::mono (float height) const
{
    return resolve (juce::Font ("Menlo", height, juce::Font::plain));
}

juce::Font EmbeddedFonts::condensedBold (float height) const
{
    return resolve (juce::Font ("Avenir Next Condensed", height, juce::Font::bold));
}

} // namespace zantor
