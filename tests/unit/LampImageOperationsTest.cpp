/*
 * Tests two image operations. tintLedRing colours dark pixels lying near a ring around the image
 * centre and leaves bright pixels, the centre and the corners as they were. fadeImageRadially
 * scales alpha from full inside an inner radius down to 0.12 at the outer radius, and handles
 * ARGB, RGB and single-channel images. Each test builds a solid square with filled and reads back
 * single pixels. The fixture keeps a GUI initialiser alive for the length of each test.
 */
#include "editor/LampImageOperations.h"

#include <gtest/gtest.h>

namespace
{
using namespace zantor;

// The image is created cleared and then every pixel is written through BitmapData. In a
// SingleChannel image only the alpha survives, which is why the grey checks read getAlpha.
juce::Image filled (juce::Image::PixelFormat format, int size, juce::Colour colour)
{
    juce::Image image (format, size, size, true);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            pixels.setPixelColour (x, y, colour);
    return image;
}

struct LampImages : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    // The red 0xdf and green 0x55 of this tint are the channels the ring checks scale by the ring
    // weight.
    const juce::Colour tint { 0xffdf5559 };
};

TEST_F (LampImages, TheRingTintReachesDarkPixelsOnTheRimOnly)
{
    const auto dark = filled (juce::Image::ARGB, 16, juce::Colour (0xff000000));
    const auto tinted = tintLedRing (dark, tint);

    ASSERT_EQ (tinted.getFormat(), juce::Image::ARGB);

    // Pixel (14, 8): its centre lies 6.52 from the image centre, on the ring: weight 0.557.
    const auto onRing = tinted.getPixelAt (14, 8);
    // The expected channel is the tint channel times the weight: 223 × 0.557 ≈ 124.2 red and 85 ×
    // 0.557 ≈ 47.3 green, with 1.5 allowed for rounding.
    EXPECT_NEAR (onRing.getRed(), 0xdf * 0.557, 1.5);
    EXPECT_NEAR (onRing.getGreen(), 0x55 * 0.557, 1.5);
    EXPECT_EQ (onRing.getAlpha(), 255);

    // Distances run from a pixel's centre (x + 0.5, y + 0.5) to the image centre (8, 8). Pixel (8,
    // 8) is 0.71 away, and the corner is sqrt(7.5² + 7.5²) = 10.6 away.
    EXPECT_EQ (tinted.getPixelAt (8, 8), juce::Colour (0xff000000));  // centre: off the ring
    EXPECT_EQ (tinted.getPixelAt (0, 0), juce::Colour (0xff000000));  // corner: 10.6 out

    // A bright pixel on the ring keeps its colour.
    const auto bright = tintLedRing (filled (juce::Image::ARGB, 16, juce::Colour (0xffc81e14)), tint);
    // Only dark pixels take the tint, so this pixel on the ring comes back unchanged.
    EXPECT_EQ (bright.getPixelAt (14, 8), juce::Colour (0xffc81e14));
}

TEST_F (LampImages, TheRingTintKeepsEachPixelsAlpha)
{
    const auto half = filled (juce::Image::ARGB, 16, juce::Colour (0x80000000));
    const auto tinted = tintLedRing (half, tint);

    EXPECT_EQ (tinted.getPixelAt (14, 8).getAlpha(), 0x80);
    // The red check is loose; the opaque case at the same pixel gives about 124.
    EXPECT_GT (tinted.getPixelAt (14, 8).getRed(), 100);
}

TEST_F (LampImages, TheRadialFadeFallsToTwelvePercentAtTheOuterRadius)
{
    const auto white = filled (juce::Image::ARGB, 32, juce::Colours::white);
    const auto faded = fadeImageRadially (white, 7.5f, 14.0f);

    // Here t = (d - 7.5) / (14 - 7.5), measured from pixel centres to (16, 16). Pixel (26, 16) at
    // 10.51 gives 3.01 / 6.5 = 0.4634. The centre pixel, 0.71 away, is inside 7.5 and stays fully
    // opaque.
    EXPECT_EQ (faded.getPixelAt (16, 16).getAlpha(), 255);            // inside
    EXPECT_EQ (faded.getPixelAt (0, 0).getAlpha(), 31);               // 0.12 of 255, rounded
    // The corner lies 21.9 out, past the outer radius, so the factor holds at 0.12 there. Only the
    // alpha changes; the colour channels stay white.
    EXPECT_EQ (faded.getPixelAt (0, 0).withAlpha ((juce::uint8) 255), juce::Colours::white);

    // Pixel (26, 16) lies 10.51 out, t = 0.4634: 1 - 0.88 * t * t * (3 - 2t) = 0.6082 of 255.
    EXPECT_EQ (faded.getPixelAt (26, 16).getAlpha(), 155);
}

TEST_F (LampImages, TheRadialFadeWorksOnEveryFormat)
{
    const auto grey = filled (juce::Image::SingleChannel, 32, juce::Colour (0xc8c8c8c8));
    const auto fadedGrey = fadeImageRadially (grey, 7.5f, 14.0f);
    ASSERT_EQ (fadedGrey.getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ (fadedGrey.getPixelAt (16, 16).getAlpha(), 200);
    // The same factors apply to a stored alpha of 200: 200 at the centre, and 0.12 × 200 = 24 at
    // the corner.
    EXPECT_EQ (fadedGrey.getPixelAt (0, 0).getAlpha(), 24);

    // RGB keeps no alpha: stored premultiplied, the faded pixels darken towards black.
    const auto rgb = filled (juce::Image::RGB, 32, juce::Colour (0xff336699));
    const auto fadedRgb = fadeImageRadially (rgb, 7.5f, 14.0f);
    ASSERT_EQ (fadedRgb.getFormat(), juce::Image::RGB);
    EXPECT_EQ (fadedRgb.getPixelAt (16, 16), juce::Colour (0xff336699));
    // The expected values match scaling by the rounded corner alpha 31/255 rather than by 0.12.
    // 153 × 31 / 255 = 18.6 gives 19, where 153 × 0.12 would round to 18.
    EXPECT_EQ (fadedRgb.getPixelAt (0, 0), juce::Colour ((juce::uint8) 6, (juce::uint8) 12, (juce::uint8) 19));

    // An empty image comes back as an invalid image.
    EXPECT_FALSE (fadeImageRadially ({}, 7.5f, 14.0f).isValid());
}
} // namespace
