/*
 * Renders a 48 by 48 ARGB lamp. It evaluates a radial colour profile at four points inside each
 * pixel and averages them, weighted by their alpha.
 */
#include "LampArtwork.h"

#include <cmath>

namespace zantor
{

juce::Image paintLampArtwork()
{
    constexpr int size = 48;
    juce::Image image (juce::Image::ARGB, size, size, true);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    const auto centre = (float) size / 2.0f;

    // Radial profile: core (white-hot to red) inside 5.2, the window's dark rim around 6.6,
    // then a glow whose alpha falls off to nothing at the picture's edge.
    const auto lampColour = [] (float d) -> juce::Colour {
        const juce::Colour hot (0xffffe2c8), red (0xffff3b24), deep (0xffd0200f), rim (0xff3a0c08), glow (0xffff3018);

        // Each band starts with the colour the previous one ends with, so the profile is
        // continuous: at 2.2 both branches give hot mixed 0.6 toward red, and at 8.4 both give
        // glow at alpha 0.55.
        if (d < 2.2f)
            return hot.interpolatedWith (red, d / 2.2f * 0.6f);
        if (d < 5.2f)
            return hot.interpolatedWith (red, 0.6f).interpolatedWith (deep, (d - 2.2f) / 3.0f);
        if (d < 6.0f)
            return deep.interpolatedWith (rim, (d - 5.2f) / 0.8f);
        if (d < 7.4f)
            return rim;
        if (d < 8.4f)
            return rim.interpolatedWith (glow.withAlpha (0.55f), (d - 7.4f) / 1.0f);

        // The glow reaches zero at d = 23.4. At d = 15.9, fall is 0.5 and alpha is 0.55 × 0.5^2.2
        // ≈ 0.12.
        const auto fall = juce::jlimit (0.0f, 1.0f, (d - 8.4f) / 15.0f);
        return glow.withAlpha (0.55f * std::pow (1.0f - fall, 2.2f));
    };

    // Four samples a pixel keep the round edges smooth.
    for (int y = 0; y < size; ++y)
    {
        for (int x = 0; x < size; ++x)
        {
            float r = 0, g = 0, b = 0, a = 0;

            for (const auto& [ox, oy] : { std::pair { 0.25f, 0.25f }, { 0.75f, 0.25f }, { 0.25f, 0.75f }, { 0.75f, 0.75f } })
            {
                const auto c = lampColour (std::hypot ((float) x + ox - centre, (float) y + oy - centre));
                const auto alpha = c.getFloatAlpha();
                // Colours are summed premultiplied, so a faint glow sample adds little colour.
                // Dividing by a below undoes this, and a / 4 averages the coverage.
                r += c.getFloatRed() * alpha;
                g += c.getFloatGreen() * alpha;
                b += c.getFloatBlue() * alpha;
                a += alpha;
            }

            // A pixel whose four samples are all transparent is left as created, and the image
            // starts cleared.
            if (a > 0.0f)
                pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (r / a, g / a, b / a, a / 4.0f));
        }
    }

    return image;
}

} // namespace zantor
