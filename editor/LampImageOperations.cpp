/*
 * Makes recoloured or faded copies of lamp pictures and leaves the source image unchanged. Each
 * copy is built by running a per-pixel function that receives the pixel's colour and its distance
 * from the image centre.
 */
#include "editor/LampImageOperations.h"

#include <cmath>

namespace zantor
{
namespace
{
// Runs change on every pixel of a copy, in unpremultiplied colour, whatever the image's
// format: BitmapData reads and writes each format (single channel as grey with that alpha).
template <typename Change>
juce::Image changePixels (const juce::Image& image, Change&& change)
{
    if (! image.isValid())
        return {};

    auto result = image.createCopy();
    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);
    const auto centreX = (float) result.getWidth() / 2.0f;
    const auto centreY = (float) result.getHeight() / 2.0f;

    for (int y = 0; y < result.getHeight(); ++y)
    {
        for (int x = 0; x < result.getWidth(); ++x)
        {
            // Distance is measured from the pixel's centre. In a 48-pixel-wide image, pixel 23
            // lies 0.5 from the centre at 24.
            const auto distance = std::hypot ((float) x + 0.5f - centreX, (float) y + 0.5f - centreY);
            pixels.setPixelColour (x, y, change (pixels.getPixelColour (x, y), distance));
        }
    }

    return result;
}
} // namespace

juce::Image tintLedRing (const juce::Image& image, juce::Colour colour)
{
    return changePixels (image, [colour] (juce::Colour pixel, float distance) {
        const auto ring = std::exp (-0.5f * std::pow ((distance - 6.6f) / 1.25f, 2.0f));
        // Red 190 gives 0, red 105 gives 1 and red 147.5 gives 0.5, so only dark pixels take the
        // tint.
        const auto dark = juce::jlimit (0.0f, 1.0f, (190.0f - (float) pixel.getRed()) / 85.0f);
        // Alpha is put back after mixing, so only the colour moves towards the tint.
        return pixel.interpolatedWith (colour, ring * 0.56f * dark).withAlpha (pixel.getAlpha());
    });
}

juce::Image fadeImageRadially (const juce::Image& image, float innerRadius, float outerRadius)
{
    return changePixels (image, [innerRadius, outerRadius] (juce::Colour pixel, float distance) {
        // t runs from 0 to 1 between the radii. With radii 7.5 and 14, a distance of 10.75 gives t
        // = 0.5.
        const auto t = juce::jlimit (0.0f, 1.0f, (distance - innerRadius) / (outerRadius - innerRadius));
        // The smoothstep of t is scaled by 0.88, which leaves 12% of the alpha at t = 1. At t =
        // 0.5 the smoothstep is 0.5, so the alpha becomes 0.56 of its value.
        return pixel.withAlpha (pixel.getFloatAlpha() * (1.0f - 0.88f * t * t * (3.0f - 2.0f * t)));
    });
}

} // namespace zantor
