/*
 * Supplies the editor's own drawing by overriding JUCE LookAndFeel_V4 callbacks for scroll bars,
 * text buttons, popup menus, combo boxes and rotary knobs. Buttons, combo boxes and sliders are
 * checked with dynamic_cast for the editor's subclasses, whose style fields choose between drawing
 * variants. Plain JUCE components fall back to Raised, Dark and Alternate. The constructor
 * registers colour IDs that JUCE's default drawing and drawComboBox read back through findColour.
 * Text uses the shared embedded-font resource, and getTypefaceForFont tries that resource before
 * JUCE's own lookup.
 */
#include "editor/QVLookAndFeel.h"

#include "editor/ControlStyles.h"
#include "editor/QVComboBox.h"
#include "editor/QVSlider.h"
#include "editor/QVTextButton.h"

namespace
{
// drawRotarySlider uses this for both the tick dots and the pointer: proportion 0 points at
// -knobTravel, 0.5 straight up and 1 at +knobTravel.
constexpr float knobTravel = 2.3247786f; // radians each side of straight up

// A QVTextButton reports its own buttonStyle; any other Button is drawn as Raised.
int buttonStyleOf (const juce::Button& button)
{
    if (auto* b = dynamic_cast<const QVTextButton*> (&button))
        return b->buttonStyle;

    return ButtonStyle::Raised;
}

// A QVComboBox reports its own colourScheme; any other ComboBox is treated as Dark.
int colourSchemeOf (const juce::ComboBox& box)
{
    if (auto* b = dynamic_cast<const QVComboBox*> (&box))
        return b->colourScheme;

    return ComboColourScheme::Dark;
}

// Moves each colour channel towards white: 255 - (255 - c) * keep, truncated.
juce::Colour brighten (juce::Colour c, float keep)
{
    // With keep 0.89285713, a channel of 20 becomes 255 - 235 * 0.89285713 = 45.18, stored as 45.
    // Keep 1 leaves a channel unchanged and keep 0 gives 255. Alpha passes through untouched.
    const auto channel = [keep] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - v) * keep); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Divides each colour channel by 1.1 and truncates, so 200 becomes 181; alpha is kept.
juce::Colour darkenBy1Point1 (juce::Colour c)
{
    const auto channel = [] (juce::uint8 v) { return (juce::uint8) (v / 1.1); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

// Lamp-style button: a dark rounded body with a round lamp in its upper part. The lamp is red with
// a halo while the button is toggled on or held down, and dull otherwise. drawButtonText puts the
// label below the lamp.
void drawLampButton (juce::Graphics& g, juce::Button& button, bool highlighted, bool down)
{
    // The size is one pixel less and the body starts at 0.5, so the 1-pixel outline falls on pixel
    // centres inside the component. jmax keeps a zero-size button from producing a negative
    // rectangle.
    const auto w = (float) juce::jmax (0, button.getWidth() - 1);
    const auto h = (float) juce::jmax (0, button.getHeight() - 1);
    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);

    g.setColour (juce::Colour (0xff0c0b0a));
    g.fillRoundedRectangle (body, 3.0f);
    g.setColour (juce::Colour (0xff282422));
    g.drawRoundedRectangle (body, 3.0f, 1.0f);

    // Holding the mouse down lights the lamp even before the toggle state changes.
    const auto lit = button.getToggleState() || down;

    // The hover tint is drawn only on an unlit button.
    if (! lit && highlighted)
    {
        g.setColour (juce::Colour (0x18ffffff));
        g.fillRoundedRectangle (body, 3.0f);
    }

    // The lamp radius is 14% of the shorter side. On a 40 x 30 button (w 39, h 29) that is 4.06,
    // centred at x 20 and y 9.78, about a third of the way down.
    const auto radius = 0.14f * juce::jmin (w, h);
    const juce::Point<float> centre (0.5f * w + 0.5f, 0.32f * h + 0.5f);
    const auto lamp = juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre);

    if (lit)
    {
        // The halo is 5.6 radii across, 2.8 times the lamp's diameter, and is filled before the
        // lamp so the lamp sits on top.
        const auto glow = 5.6f * radius;
        g.setColour (juce::Colour (0x59e8351c));
        g.fillEllipse (juce::Rectangle<float> (glow, glow).withCentre (centre));
    }

    g.setColour (juce::Colour (lit ? 0xffe8351c : 0xff4a1410));
    g.fillEllipse (lamp);
    g.setColour (juce::Colour (lit ? 0xff7f1d15 : 0xff181818));
    g.drawEllipse (lamp, 0.8f);
}
} // namespace

// Colours set here apply to every component using this look and feel, unless a component sets its
// own; JUCE's drawing code and drawComboBox read them through findColour.
QVLookAndFeel::QVLookAndFeel()
{
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffd4c7ae));
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0xff282826));
    setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff141311));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0xff050505));
    setColour (juce::ComboBox::textColourId, juce::Colour (0xffefe7d8));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (0xffefe7d8));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xfff4f1eb));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xff292826));
    setColour (juce::PopupMenu::headerTextColourId, juce::Colour (0xff292826));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff343331));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffded5c7));
    setColour (juce::TextButton::buttonColourId, juce::Colour (0xff141311));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffb8362a));
    setColour (juce::TextButton::textColourOffId, juce::Colour (0xffefe7d8));
    setColour (juce::TextButton::textColourOnId, juce::Colour (0xffefe7d8));
}

// A dark rounded track inset by one pixel, then a thumb along the scroll direction. The thumb has
// a diagonal gradient that lightens on hover and again on press.
void QVLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar&, int x, int y, int width, int height,
                                   bool vertical, int thumbStart, int thumbSize, bool mouseOver, bool mouseDown)
{
    g.setColour (juce::Colour (0xff080706));
    g.fillRoundedRectangle ((float) (x + 1), (float) (y + 1),
                            (float) juce::jmax (0, width - 2), (float) juce::jmax (0, height - 2), 2.0f);

    // The thumb is inset two pixels across the bar and shortened by one pixel along it, starting
    // half a pixel into its range.
    const auto thumb = vertical
                           ? juce::Rectangle<float> ((float) (x + 2), (float) thumbStart + 0.5f,
                                                     (float) juce::jmax (0, width - 4), (float) juce::jmax (0, thumbSize - 1))
                           : juce::Rectangle<float> ((float) thumbStart + 0.5f, (float) (y + 2),
                                                     (float) juce::jmax (0, thumbSize - 1), (float) juce::jmax (0, height - 4));

    // When both flags are set, pressed wins over hover.
    const auto [from, to] = mouseDown   ? std::pair<juce::uint32, juce::uint32> { 0xfff6f1e8, 0xffcfc4b4 }
                            : mouseOver ? std::pair<juce::uint32, juce::uint32> { 0xffeee6d8, 0xffbdb3a3 }
                                        : std::pair<juce::uint32, juce::uint32> { 0xffded5c7, 0xffbdb3a3 };

    g.setGradientFill (juce::ColourGradient (juce::Colour (from), thumb.getTopLeft(),
                                             juce::Colour (to), thumb.getBottomRight(), false));
    g.fillRoundedRectangle (thumb, 2.0f);
    g.setColour (juce::Colour (0xc715140f));
    g.drawRoundedRectangle (thumb, 2.0f, 0.8f);
}

// The colour JUCE passes in is ignored: the fill depends only on the toggle state, so a per-button
// buttonColourId has no effect here. Lamp-style buttons are handed to drawLampButton.
void QVLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                          bool highlighted, bool down)
{
    const auto style = buttonStyleOf (button);

    if (style == ButtonStyle::Lamp)
    {
        drawLampButton (g, button, highlighted, down);
        return;
    }

    // A toggled-on button starts from the red divided by 1.1; any other button starts from the
    // near-black.
    auto base = button.getToggleState() ? darkenBy1Point1 (juce::Colour (0xffb8362a)) : juce::Colour (0xff141311);

    // Pressed brightens more than hover, because keep 0.89 moves channels further toward white
    // than 0.94. Down is checked before highlighted.
    if (down)
        base = brighten (base, 0.89285713f);
    else if (highlighted)
        base = brighten (base, 0.9433963f);

    const auto w = (float) juce::jmax (0, button.getWidth() - 1);
    const auto h = (float) juce::jmax (0, button.getHeight() - 1);
    // Compact buttons get a 3-pixel corner radius and all other styles get 6.
    const auto radius = style == ButtonStyle::Compact ? 3.0f : 6.0f;

    // Only Raised buttons get the translucent shadow, offset one pixel below the body.
    if (style == ButtonStyle::Raised)
    {
        g.setColour (juce::Colour (0x2e050505));
        g.fillRoundedRectangle (0.5f, 1.5f, w, h, radius);
    }

    const juce::Rectangle<float> body (0.5f, 0.5f, w, h);
    g.setColour (base);
    g.fillRoundedRectangle (body, radius);
    g.setColour (juce::Colour (0xff050505));
    g.drawRoundedRectangle (body, radius, 1.0f);
}

// Empty text draws nothing. Lamp buttons put a single line in the lower part, under the lamp.
// Other styles centre one line; its height comes from the zr16FontSize property when set, and from
// the style default otherwise.
void QVLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto text = button.getButtonText();

    if (text.isEmpty())
        return;

    const auto style = buttonStyleOf (button);

    if (style == ButtonStyle::Lamp)
    {
        // top is 52% of the height, so on a 30-pixel button the text box runs from y 16 (15.6
        // rounded) down to 30.
        const auto top = juce::roundToInt (0.52f * (float) button.getHeight());
        g.setFont (fonts->condensedBold (7.5f));
        g.setColour (juce::Colour (0xd9efe7d8));
        g.drawFittedText (text, 0, top, button.getWidth(), button.getHeight() - top, juce::Justification::centred, 1);
        return;
    }

    const auto defaultHeight = style == ButtonStyle::Compact ? 7.5f : 8.5f;
    // getVarPointer gives null when the property is absent, and the default height then applies.
    const auto* size = button.getProperties().getVarPointer ("zr16FontSize");
    const auto height = size != nullptr ? (float) *size : defaultHeight;

    g.setFont (fonts->condensedBold (height));
    g.setColour (juce::Colour (0xffefe7d8));
    g.drawFittedText (text, button.getLocalBounds(), juce::Justification::centred, 1);
}

// Fills the whole menu area with a rounded panel of radius 9, then outlines it half a pixel in.
void QVLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height,
                                                        const juce::PopupMenu::Options&)
{
    g.setColour (juce::Colour (0xfff4f1eb));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 9.0f);
    g.setColour (juce::Colour (0xd1aaa69f));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1), 9.0f, 1.0f);
}

// A separator is one 1-pixel line across the middle, inset 9 pixels each side. Other items draw
// inside an area inset 5 px sideways and 1 px vertically. Ticked items get a solid dark fill,
// light text and a '> ' prefix. A highlighted enabled item gets a translucent wash. Disabled text
// drops to alpha 89.
void QVLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, bool isHighlighted,
                                                  const juce::PopupMenu::Item& item, const juce::PopupMenu::Options&)
{
    if (item.isSeparator)
    {
        g.setColour (juce::Colour (0xff292826).withAlpha ((juce::uint8) 61));
        g.fillRect (area.getX() + 9, area.getY() + area.getHeight() / 2, juce::jmax (0, area.getWidth() - 18), 1);
        return;
    }

    const juce::Rectangle<int> r (area.getX() + 5, area.getY() + 1,
                                  juce::jmax (0, area.getWidth() - 10), juce::jmax (0, area.getHeight() - 2));

    // A ticked item keeps its solid fill even when highlighted, so hovering over it changes
    // nothing.
    if (item.isTicked)
    {
        g.setColour (juce::Colour (0xff343331));
        g.fillRect (r);
    }
    else if (isHighlighted && item.isEnabled)
    {
        g.setColour (juce::Colour (0xff292826).withAlpha ((juce::uint8) 87));
        g.fillRoundedRectangle (r.toFloat(), 1.0f);
    }

    const auto colour = juce::Colour (item.isTicked ? 0xfff4f1eb : 0xff292826)
                            .withAlpha ((juce::uint8) (item.isEnabled ? 255 : 89));
    g.setFont (getPopupMenuFont());
    g.setColour (colour);
    // The two spaces line up unticked text with the text after '> ' in the monospaced menu font.
    g.drawFittedText ((item.isTicked ? "> " : "  ") + item.text,
                      r.getX() + 7, r.getY(), juce::jmax (0, r.getWidth() - 14), r.getHeight(),
                      juce::Justification::centredLeft, 1);

    // A submenu item gets a '>' at its right edge, in a slot at most 14 pixels wide, drawn in the
    // text colour.
    if (item.subMenu != nullptr)
    {
        const auto arrowWidth = juce::jmin (r.getWidth(), 14);
        g.drawText (">", r.getX() + r.getWidth() - arrowWidth, r.getY(), arrowWidth, r.getHeight(),
                    juce::Justification::centred, false);
    }
}

// getIdealPopupMenuItemSizeWithOptions measures with this same font, so measured and drawn widths
// agree.
juce::Font QVLookAndFeel::getPopupMenuFont()
{
    return fonts->mono (16.0f);
}

void QVLookAndFeel::getIdealPopupMenuItemSizeWithOptions (const juce::String& text, bool isSeparator, int,
                                                          int& idealWidth, int& idealHeight,
                                                          const juce::PopupMenu::Options&)
{
    // Rows are 29 pixels high and separators 9. The width is the text width plus 43, never under
    // 125: a 100-pixel label gives 143 and a 60-pixel one gives 125.
    idealHeight = isSeparator ? 9 : 29;
    idealWidth = juce::jmax (125, juce::roundToInt (getPopupMenuFont().getStringWidthFloat (text)) + 43);
}

// Draws the body from the box's own background and outline colours, then varies by scheme. Muted
// becomes a two-position lever switch labelled OFF and ON. Panel adds a down arrow at the right.
// Other schemes stop at the body.
void QVLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox& box)
{
    const auto bounds = juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height).reduced (0.5f);
    const auto scheme = colourSchemeOf (box);

    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (bounds, 3.0f, 1.0f);

    if (scheme == ComboColourScheme::Muted)
    {
        // A lever switch: the lever sits right with a lit lamp while the second item is chosen.
        const auto on = box.getSelectedItemIndex() == 1;
        // The track is the body shrunk by 20% of its width on each side and 30% of its height top
        // and bottom. On an 80-pixel-wide box that leaves a 48-pixel track, with a 24-pixel lever
        // in one half.
        const auto slot = bounds.reduced (bounds.getWidth() * 0.2f, bounds.getHeight() * 0.3f);
        const auto lever = slot.withWidth (slot.getWidth() * 0.5f).translated (on ? slot.getWidth() * 0.5f : 0.0f, 0.0f);
        g.setColour (juce::Colour (0xff474642));
        g.fillRoundedRectangle (lever, 2.0f);

        // The lamp radius is 12% of the height, capped at 4, and the lamp sits three radii in from
        // the top-right corner.
        const auto lampRadius = juce::jmin (bounds.getHeight() * 0.12f, 4.0f);
        g.setColour (juce::Colour (on ? 0xffe8351c : 0xff4a1410));
        g.fillEllipse (juce::Rectangle<float> (2.0f * lampRadius, 2.0f * lampRadius)
                           .withCentre ({ bounds.getRight() - 3.0f * lampRadius, bounds.getY() + 3.0f * lampRadius }));

        g.setFont (fonts->condensedBold (juce::jmin (bounds.getHeight() * 0.3f, 9.0f)));
        g.setColour (juce::Colour (0xffefe7d8));
        // OFF fills the gap left of the track and ON fills the gap right of it.
        g.drawText ("OFF", slot.withX (bounds.getX()).withWidth (slot.getX() - bounds.getX()), juce::Justification::centred);
        g.drawText ("ON", slot.withX (slot.getRight()).withRight (bounds.getRight()), juce::Justification::centred);
        return;
    }

    if (scheme == ComboColourScheme::Panel)
    {
        // The arrow sits in a square at the right end, as wide as the box is tall, or the whole
        // width if the box is narrower. The square shrinks by 30% of the height on every side: a
        // 24-pixel-high box gives a 9.6-pixel triangle pointing down.
        const auto arrowZone = bounds.withLeft (bounds.getRight() - juce::jmin (bounds.getWidth(), bounds.getHeight()))
                                   .reduced (bounds.getHeight() * 0.3f);
        juce::Path arrow;
        arrow.addTriangle (arrowZone.getX(), arrowZone.getY(), arrowZone.getRight(), arrowZone.getY(),
                           arrowZone.getCentreX(), arrowZone.getBottom());
        g.setColour (box.findColour (juce::ComboBox::arrowColourId));
        g.fillPath (arrow);
    }
}

// Panel boxes use a fixed 11-point font. Other boxes use the height minus 4, capped at 12, so a
// 14-pixel box gets 10.
juce::Font QVLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (colourSchemeOf (box) == ComboColourScheme::Panel)
        return fonts->condensedBold (11.0f);

    return fonts->condensedBold (juce::jmin ((float) box.getHeight() - 4.0f, 12.0f));
}

// Muted boxes hide the label, since the lever shows the state. Panel boxes keep the label clear of
// the square arrow zone on the right; other boxes inset it 2 px sideways and 1 px vertically.
void QVLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto scheme = colourSchemeOf (box);

    label.setVisible (scheme != ComboColourScheme::Muted);
    label.setFont (getComboBoxFont (box));

    if (scheme == ComboColourScheme::Panel)
        label.setBounds (1, 1, juce::jmax (0, box.getWidth() - box.getHeight() - 2), juce::jmax (0, box.getHeight() - 2));
    else
        label.setBounds (box.getLocalBounds().reduced (2, 1));
}

// JUCE's rotary start and end angles are ignored; the pointer always sweeps ±knobTravel around
// straight up. A QVSlider supplies its knobStyle and getDisplayedProportion; other sliders use
// sliderPos and the Alternate style.
void QVLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                      float, float, juce::Slider& slider)
{
    auto* knob = dynamic_cast<QVSlider*> (&slider);
    const auto style = knob != nullptr ? knob->knobStyle : KnobStyle::Alternate;
    const auto proportion = knob != nullptr ? (float) knob->getDisplayedProportion() : sliderPos;

    // Step knobs lose 2 pixels from the shorter side and others lose 4. The extra margin holds the
    // tick dots drawn just outside the rim.
    const auto diameter = (float) juce::jmin (width, height) - (style == KnobStyle::Step ? 2.0f : 4.0f);
    const auto radius = 0.5f * diameter;
    const auto centre = juce::Rectangle<int> (x, y, width, height).toFloat().getCentre();
    const auto body = juce::Rectangle<float> (diameter, diameter).withCentre (centre);

    // A drop shadow one pixel down, then the body with a top-to-bottom gradient and a thin dark
    // outline.
    g.setColour (juce::Colour (0x55000000));
    g.fillEllipse (body.translated (0.0f, 1.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2827), body.getCentreX(), body.getY(),
                                             juce::Colour (0xff171615), body.getCentreX(), body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff050505));
    g.drawEllipse (body, 0.8f);

    // Angles measured clockwise from straight up.
    const auto pointAt = [centre] (float angle, float distance) {
        return centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * distance;
    };

    // Non-Step knobs get three dots just outside the rim, at the minimum, centre and maximum
    // positions.
    if (style != KnobStyle::Step)
    {
        g.setColour (juce::Colour (0x8c15140f));
        for (const auto angle : { -knobTravel, 0.0f, knobTravel })
            g.fillEllipse (juce::Rectangle<float> (1.6f, 1.6f).withCentre (pointAt (angle, radius + 1.2f)));
    }

    // Maps proportion 0..1 onto -knobTravel..+knobTravel; 0.25, for example, gives -knobTravel /
    // 2, left of vertical.
    const auto angle = knobTravel * (2.0f * proportion - 1.0f);
    // The pointer runs between these fractions of the radius, so Step knobs draw a slightly
    // shorter line.
    const auto [from, to] = style == KnobStyle::Step ? std::pair<float, float> { 0.15f, 0.82f }
                                                     : std::pair<float, float> { 0.12f, 0.86f };
    g.setColour (juce::Colour (0xfff5efe0));
    g.drawLine (juce::Line<float> (pointAt (angle, from * radius), pointAt (angle, to * radius)), 1.6f);
}

// A non-null typeface from the embedded fonts is used; otherwise LookAndFeel_V4 resolves the font.
juce::Typeface::Ptr QVLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto typeface = fonts->findTypeface (font))
        return typeface;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}
