/*
 * Draws QVLookAndFeel's popup menu items, separators, scrollbar and text buttons into small white
 * ARGB images, then checks exact pixels, brightness bounds, ideal item sizes and resolved
 * typefaces. The fixture owns one look-and-feel and default menu options, and its helpers make a
 * white canvas, draw a single 200 by 29 menu item, build an item with enabled and ticked flags,
 * and find an image's darkest pixel. Every test reads pixels straight after drawing, with no
 * window involved.
 */
#include "editor/QVLookAndFeel.h"
#include "editor/QVTextButton.h"

#include <gtest/gtest.h>

namespace
{
struct LookAndFeel : ::testing::Test
{
    // Declared before lookAndFeel, so the GUI initialiser is built first and destroyed last,
    // because members are constructed in declaration order and destroyed in reverse.
    juce::ScopedJuceInitialiser_GUI juce;
    QVLookAndFeel lookAndFeel;
    juce::PopupMenu::Options options;

    juce::Image canvas (int width, int height)
    {
        juce::Image image (juce::Image::ARGB, width, height, true);
        // A white background lets the tests compare untouched pixels to white exactly and makes
        // white the upper bound for darkest().
        juce::Graphics (image).fillAll (juce::Colours::white);
        return image;
    }

    juce::Image drawItem (const juce::PopupMenu::Item& item, bool highlighted)
    {
        // 29 rows is the height that getIdealPopupMenuItemSizeWithOptions reports for a normal
        // item in MenuItemSizes.
        auto image = canvas (200, 29);
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItemWithOptions (g, { 0, 0, 200, 29 }, highlighted, item, options);
        return image;
    }

    static juce::PopupMenu::Item item (const juce::String& text, bool enabled = true, bool ticked = false)
    {
        juce::PopupMenu::Item i (text);
        i.isEnabled = enabled;
        i.isTicked = ticked;
        return i;
    }

    static juce::Colour darkest (const juce::Image& image)
    {
        // Starting from white means an image with nothing darker returns white. The strict
        // comparison keeps the first of equally dark pixels in row-major order.
        auto result = juce::Colours::white;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() < result.getBrightness())
                    result = image.getPixelAt (x, y);
        return result;
    }
};

TEST_F (LookAndFeel, TheMenuFontNamesResolveToTheEmbeddedFaces)
{
    // The requested font names are not embedded, so each must be resolved to one of the embedded
    // DejaVu faces, including the condensed bold style.
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Menlo", 16.0f, juce::Font::plain))->getName(), "DejaVu Sans Mono");
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Avenir Next Condensed", 23.0f, juce::Font::bold))->getName(),
               "DejaVu Sans");
    EXPECT_EQ (lookAndFeel.getTypefaceForFont (juce::Font ("Avenir Next Condensed", 23.0f, juce::Font::bold))->getStyle(),
               "Condensed Bold");

    const auto menuFont = lookAndFeel.getPopupMenuFont();
    EXPECT_EQ (menuFont.getTypefacePtr()->getName(), "DejaVu Sans Mono");
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 16.0f);
}

TEST_F (LookAndFeel, MenuItemSizes)
{
    int width = 0, height = 0;

    // The standard height of 17 is passed in, but the look-and-feel still reports 29. The width is
    // the text width plus 43, never less than 125.
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions ("Browse Presets...", false, 17, width, height, options);
    EXPECT_EQ (height, 29);
    EXPECT_EQ (width, juce::jmax (125, juce::roundToInt (lookAndFeel.getPopupMenuFont().getStringWidthFloat ("Browse Presets...")) + 43));
    EXPECT_GE (width, 125);

    // A separator with no text is 9 rows high and takes only the 125-pixel minimum width.
    lookAndFeel.getIdealPopupMenuItemSizeWithOptions ({}, true, 17, width, height, options);
    EXPECT_EQ (height, 9);
    EXPECT_EQ (width, 125);
}

TEST_F (LookAndFeel, ASeparatorIsAOnePixelLineInsetNinePixels)
{
    juce::PopupMenu::Item separator;
    separator.isSeparator = true;
    auto image = canvas (200, 9);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItemWithOptions (g, { 0, 0, 200, 9 }, false, separator, options);
    }

    // Columns 9 to 190 are painted and columns 8 and 191 stay white, so the line is inset 9 pixels
    // at each end of 200. Rows 3 and 5 stay white, so only row 4, the middle of 0 to 8, is drawn.
    EXPECT_EQ (image.getPixelAt (8, 4), juce::Colours::white);
    EXPECT_NE (image.getPixelAt (9, 4), juce::Colours::white);
    EXPECT_NE (image.getPixelAt (190, 4), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (191, 4), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (100, 3), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (100, 5), juce::Colours::white);
}

TEST_F (LookAndFeel, TickedHighlightedAndDisabledItems)
{
    const auto ticked = drawItem (item ("FAC 001", true, true), false);
    EXPECT_EQ (ticked.getPixelAt (190, 2), juce::Colour (0xff343331));

    const auto highlighted = drawItem (item ("FAC 001"), true);
    EXPECT_NE (highlighted.getPixelAt (190, 14), juce::Colours::white);

    const auto highlightedDisabled = drawItem (item ("FAC 001", false), true);
    // A disabled item gets no highlight fill even when highlighted, so the same pixel stays white.
    EXPECT_EQ (highlightedDisabled.getPixelAt (190, 14), juce::Colours::white);

    // Disabled text is drawn at alpha 89, so its darkest pixel stays far lighter than enabled text.
    EXPECT_LT (darkest (drawItem (item ("FAC 001"), false)).getBrightness(), 0.3f);
    EXPECT_GT (darkest (highlightedDisabled).getBrightness(), 0.55f);
}

TEST_F (LookAndFeel, AVerticalScrollBarThumbIsSixPixelsWideAtTwoIn)
{
    juce::ScrollBar bar (true);
    auto image = canvas (10, 100);
    {
        juce::Graphics g (image);
        // The arguments ask for a vertical bar whose thumb starts at row 20 and is 40 rows long,
        // so the thumb covers rows 20 to 59 and row 10 shows only the track.
        lookAndFeel.drawScrollbar (g, bar, 0, 0, 10, 100, true, 20, 40, false, false);
    }

    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colours::white);
    EXPECT_EQ (image.getPixelAt (1, 10), juce::Colour (0xff080706));
    EXPECT_GT (image.getPixelAt (3, 40).getBrightness(), 0.6f);
    EXPECT_GT (image.getPixelAt (6, 40).getBrightness(), 0.6f);
    EXPECT_EQ (image.getPixelAt (8, 10), juce::Colour (0xff080706));
    EXPECT_LT (image.getPixelAt (1, 40).getBrightness(), 0.1f);
    EXPECT_LT (image.getPixelAt (8, 40).getBrightness(), 0.1f);
}

TEST_F (LookAndFeel, RaisedButtonBrightensWhenHoveredAndPressed)
{
    QVTextButton button ("iPad MIDI", ButtonStyle::Raised);
    button.setSize (200, 38);

    // Only the background is drawn, and its centre pixel is sampled. The red passed in does not
    // appear in the untoggled body.
    const auto bodyColour = [&] (bool highlighted, bool down) {
        auto image = canvas (200, 38);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, highlighted, down);
        return image.getPixelAt (100, 19);
    };

    // For the hover case, c = 0x14 = 20 gives 255 - 235 × 0.9433963 ≈ 33 = 0x21. For the pressed
    // case it gives 255 - 235 × 0.89285713 ≈ 45 = 0x2d.
    EXPECT_EQ (bodyColour (false, false), juce::Colour (0xff141311));
    EXPECT_EQ (bodyColour (true, false), juce::Colour (0xff21201e)); // 255 - (255 - c) * 0.9433963
    EXPECT_EQ (bodyColour (true, true), juce::Colour (0xff2d2c2a));  // 255 - (255 - c) * 0.89285713

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (bodyColour (false, false), juce::Colour (0xffa73126));
}

TEST_F (LookAndFeel, ALampButtonLightsWhenOnOrDown)
{
    QVTextButton button ({}, ButtonStyle::Lamp);
    button.setSize (41, 40);

    const auto lampCentre = [&] (bool on, bool down) {
        // The toggle state is set on each call, so every sample depends only on its own arguments.
        // Being held down alone lights the lamp just as being on does.
        button.setToggleState (on, juce::dontSendNotification);
        auto image = canvas (41, 40);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, {}, false, down);
        return image.getPixelAt (20, 12);
    };

    EXPECT_EQ (lampCentre (false, false), juce::Colour (0xff4a1410));
    EXPECT_EQ (lampCentre (true, false), juce::Colour (0xffe8351c));
    EXPECT_EQ (lampCentre (false, true), juce::Colour (0xffe8351c));
}
} // namespace

namespace
{
// The fixture declared in the first anonymous namespace stays visible here, because both blocks
// are in the same translation unit.
TEST_F (LookAndFeel, ButtonTextTakesItsHeightFromTheFontSizeProperty)
{
    // The lettering's height in pixels: rows holding light text on the dark body.
    const auto letteringRows = [&] (QVTextButton& button) {
        auto image = canvas (button.getWidth(), button.getHeight());
        {
            juce::Graphics g (image);
            lookAndFeel.drawButtonBackground (g, button, {}, false, false);
            lookAndFeel.drawButtonText (g, button, false, false);
        }
        auto rows = 0;
        // The 2-row and 4-column margins keep the button's border out of the count, so only rows
        // with at least one pixel brighter than 0.5 are counted as lettering.
        for (int y = 2; y < image.getHeight() - 2; ++y)
        {
            auto lit = false;
            for (int x = 4; x < image.getWidth() - 4; ++x)
                lit = lit || image.getPixelAt (x, y).getBrightness() > 0.5f;
            rows += lit ? 1 : 0;
        }
        return rows;
    };

    QVTextButton plain ("HIH", ButtonStyle::Raised), large ("HIH", ButtonStyle::Raised);
    plain.setSize (200, 38);
    large.setSize (200, 38);
    large.getProperties().set ("zr16FontSize", 14.0);

    const auto plainRows = letteringRows (plain);
    const auto largeRows = letteringRows (large);
    // Requiring at least 5 rows keeps the ratio below from resting on a tiny or zero row count.
    EXPECT_GE (plainRows, 5);
    EXPECT_NEAR ((double) largeRows / plainRows, 14.0 / 8.5, 0.3);
}
} // namespace
