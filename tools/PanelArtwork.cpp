/*
 * Paints the static front panel as one RGB image the size of the design canvas. It layers
 * background, header, section frames, headings, printed marks, every placed control of the
 * inventory, selector keys, lamp windows and the maker line, in that order, so later layers cover
 * earlier ones. Positions come from the control placements and PanelGeometry, so the picture lines
 * up with what the editor places over it. Knob pointers are not painted. One Fonts object is
 * passed down to every step that prints text.
 */
#include "PanelArtwork.h"

#include "editor/ControlInventory.h"
#include "editor/DesignCanvas.h"
#include "editor/EmbeddedFonts.h"
#include "editor/PanelGeometry.h"

#include <cmath>

namespace zantor
{
namespace
{
using P = juce::Point<float>;
using R = juce::Rectangle<float>;

// About 133 degrees, so each scale spans roughly 266 degrees, symmetric about straight up.
constexpr float knobTravel = 2.3248f; // the pointer's travel each side of straight up

const juce::Colour cream (0xffede5d1);
const juce::Colour creamLight (0xfff3ecdc);
const juce::Colour creamDark (0xffe2d8c1);
const juce::Colour ink (0xff2b2723);
const juce::Colour inkSoft (0xff5b554d);
const juce::Colour accent (0xffb8362a);

enum class Side
{
    below,
    above,
    left
};

/** The printed label of a control of the inventory, and which side of it it sits on. */
struct ControlLabel
{
    const char* member;
    const char* text;
    Side side;
};

// Looked up by member name through findLabel. The first matching entry wins, and a control with no
// entry gets no printed label.
const ControlLabel controlLabels[] = {
    { "vcoDecayKnob", "DECAY", Side::below },        { "vco1EgAmtKnob", "EG AMOUNT", Side::below },
    { "vco1FreqKnob", "FREQUENCY", Side::below },    { "fmAmountKnob", "FM AMOUNT", Side::below },
    { "vco2EgAmtKnob", "EG AMOUNT", Side::below },   { "vco2FreqKnob", "FREQUENCY", Side::below },
    { "vco1LevelKnob", "LEVEL", Side::below },       { "vco2LevelKnob", "LEVEL", Side::below },
    { "noiseLevelKnob", "LEVEL", Side::below },      { "vco2DecayKnob", "DECAY", Side::below },
    { "clickTuneKnob", "TUNE", Side::below },        { "clickDecayKnob", "DECAY", Side::below },
    { "clickLevelKnob", "LEVEL", Side::below },      { "noiseColorKnob", "COLOR", Side::below },
    { "noiseDecayKnob", "DECAY", Side::below },      { "noiseVcfBypassButton", "BYPASS VCF", Side::left },
    { "clickVcfBypassButton", "BYPASS VCF", Side::left }, { "untzKnob", "UNTZ", Side::below },
    { "cutoffKnob", "CUTOFF", Side::below },         { "resonanceKnob", "RESONANCE", Side::below },
    { "vcfDecayKnob", "DECAY", Side::below },        { "vcfEgAmtKnob", "EG AMOUNT", Side::below },
    { "noiseVcfModKnob", "NOISE MOD", Side::below }, { "vcaDecayKnob", "DECAY", Side::below },
    { "vcaEgKnob", "VCA EG", Side::below },          { "volumeKnob", "VOLUME", Side::below },
    { "preDriveKnob", "PRE DRIVE", Side::below },    { "postDriveKnob", "POST DRIVE", Side::below },
    { "modADestBox", "MOD A", Side::left },          { "modBDestBox", "MOD B", Side::left },
    { "lfoRateKnob", "RATE", Side::below },          { "lfoAmtKnob", "AMOUNT", Side::below },
    { "lfoSyncButton", "SYNC", Side::above },        { "lfoRetrigButton", "RETRIG", Side::above },
    { "lfoDestBox", "DESTINATION", Side::above },    { "swingKnob", "SWING", Side::left },
    { "runStopButton", "RUN/STOP", Side::above },    { "triggerButton", "TRIGGER", Side::above },
    { "resetButton", "RESET", Side::above },         { "patternAButton", "PATTERN A", Side::above },
    { "patternBButton", "PATTERN B", Side::above },  { "chainButton", "A + B", Side::above },
    { "hardSyncButton", "HARD SYNC", Side::above },
    { "pitchStepsBox", "PITCH", Side::above },       { "velStepsBox", "VELO", Side::above },
    { "modAStepsBox", "MOD A", Side::above },        { "modBStepsBox", "MOD B", Side::above },
    { "prevButton", "PREV", Side::above },           { "nextButton", "NEXT", Side::above },
    { "saveButton", "SAVE", Side::above },           { "deleteButton", "DELETE", Side::above },
    { "initButton", "INIT", Side::above },           { "presetBox", "PRESET", Side::left },
};

struct Section
{
    R frame;
    const char* title;
};

// Frames in canvas coordinates. The last one has an empty title, so drawSection gives it a frame
// but no title tab.
const Section sections[] = {
    { { 32, 101, 528, 406 }, "OSCILLATORS" },
    { { 566, 101, 239, 406 }, "NOISE  \xc2\xb7  CLICK" },
    { { 815, 101, 287, 406 }, "FILTER" },
    { { 1107, 101, 250, 406 }, "AMP  \xc2\xb7  DRIVE" },
    { { 1362, 101, 268, 406 }, "LFO" },
    { { 32, 517, 313, 298 }, "PATTERN  \xc2\xb7  MODULATION" },
    { { 355, 517, 995, 298 }, "STEP SEQUENCER" },
    { { 1362, 517, 268, 298 }, "CLOCK  \xc2\xb7  TRANSPORT" },
    { { 32, 828, 1598, 84 }, "" },
};

/** Headings printed inside the sections over groups of controls. */
struct Heading
{
    P centre;
    const char* text;
    bool ruled; // with a line either side
};

// Centres in canvas coordinates. Text is centred on them, and ruled headings get 46 px lines on
// both sides.
const Heading headings[] = {
    { { 70, 150 }, "VCO 1", false },    { { 70, 293 }, "VCO 2", false },      { { 514, 140 }, "PITCH EG", false },
    { { 122, 440 }, "EG SHAPE", false }, { { 685, 150 }, "NOISE", true },     { { 685, 325 }, "CLICK", true },
    { { 965, 180 }, "MODE", false },    { { 1232, 385 }, "DRIVE", true },
    { { 196, 582 }, "SEQ PITCH MOD", true }, { { 385, 547 }, "STEPS", false },
    { { 1495.6f, 545 }, "CLOCK MULTIPLIER", false },
};

struct Fonts
{
    // SharedResourcePointer makes all Fonts objects share one EmbeddedFonts instance.
    juce::SharedResourcePointer<EmbeddedFonts> embedded;

    // tracking becomes the font's extra kerning factor, extra space between characters as a
    // proportion of the font height.
    juce::Font bold (float height, float tracking = 0.04f) const
    {
        return embedded->condensedBold (height).withExtraKerningFactor (tracking);
    }
};

const ControlLabel* findLabel (const char* member)
{
    // Comparing through juce::String matches member names by content rather than by pointer.
    for (const auto& label : controlLabels)
        if (juce::String (label.member) == member)
            return &label;

    return nullptr;
}

void drawText (juce::Graphics& g, const juce::Font& font, const juce::String& text, P centre, juce::Colour colour)
{
    g.setFont (font);
    g.setColour (colour);
    // The box is the measured text width plus 4 px by the font height, centred on the point, so
    // the text centres there without being cut.
    const auto width = font.getStringWidthFloat (text) + 4.0f;
    g.drawText (text, R (width, font.getHeight()).withCentre (centre), juce::Justification::centred, false);
}

//==============================================================================
void drawBackground (juce::Graphics& g)
{
    const R canvas (0, 0, (float) DesignCanvas::width, (float) DesignCanvas::height);

    // The base is a top-to-bottom cream gradient. The radial one after it is centred at (300, 80)
    // and is fully transparent from the distance of (1300, 900) outward.
    g.setGradientFill (juce::ColourGradient (creamLight, 0.0f, 0.0f, creamDark, 0.0f, canvas.getBottom(), false));
    g.fillRect (canvas);

    // A soft light from the top left.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.18f), 300.0f, 80.0f,
                                             juce::Colours::transparentWhite, 1300.0f, 900.0f, true));
    g.fillRect (canvas);

    // The folded edge of the front plate and its four screws.
    g.setColour (juce::Colour (0x33000000));
    // A dark outline 6.5 px in and a light one 8 px in read as the plate's folded edge.
    g.drawRoundedRectangle (canvas.reduced (6.5f), 10.0f, 1.2f);
    g.setColour (juce::Colour (0x55ffffff));
    g.drawRoundedRectangle (canvas.reduced (8.0f), 9.0f, 1.0f);

    for (const auto c : { P { 20, 20 }, P { 1642, 20 }, P { 20, 926 }, P { 1642, 926 } })
    {
        // Each screw is a shadow offset down-right, a diagonally lit 13 px head, an outline, then
        // an 8 px slot across the centre.
        const auto head = R (13, 13).withCentre (c);
        g.setColour (juce::Colour (0x40000000));
        g.fillEllipse (head.translated (0.6f, 0.9f));
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd8d4cc), head.getTopLeft(), juce::Colour (0xff8f8a82), head.getBottomRight(), false));
        g.fillEllipse (head);
        g.setColour (juce::Colour (0xff6d6861));
        g.drawEllipse (head, 0.8f);
        g.drawLine (c.x - 4.0f, c.y + 1.5f, c.x + 4.0f, c.y - 1.5f, 1.4f);
    }
}

void drawHeader (juce::Graphics& g, const Fonts& fonts)
{
    const auto nameFont = fonts.bold (54.0f, 0.02f);
    const juce::String name ("ZANTOR"), number ("-16");
    // The name is measured so that the accent-coloured number, the rule and the subtitle follow
    // it. The rule sits 22 px right of the number's measured end.
    const auto nameWidth = nameFont.getStringWidthFloat (name);

    g.setFont (nameFont);
    g.setColour (ink);
    g.drawText (name, R (42, 40, nameWidth + 4, 56), juce::Justification::bottomLeft, false);
    g.setColour (accent);
    g.drawText (number, R (42 + nameWidth, 40, 120, 56), juce::Justification::bottomLeft, false);

    const auto left = 42.0f + nameWidth + nameFont.getStringWidthFloat (number) + 22.0f;
    g.setColour (ink);
    g.fillRect (left, 58.0f, 2.0f, 32.0f);
    g.setFont (fonts.bold (17.0f, 0.16f));
    g.drawText ("PERCUSSION SYNTHESIZER", R (left + 14, 55, 420, 20), juce::Justification::left, false);
    g.setColour (inkSoft);
    g.setFont (fonts.bold (13.0f, 0.16f));
    g.drawText (juce::String::fromUTF8 ("ANALOG-STYLE VOICE  \xc2\xb7  16-STEP SEQUENCER"), R (left + 14, 75, 420, 16), juce::Justification::left, false);

    // A caption for the remote's connection button, which the window draws itself.
    const auto remote = findControlSpec ("remotePortButton")->placement.getCanvasRect();
    // Centred 40 px left of the button's left edge. This requires the inventory to contain
    // remotePortButton.
    drawText (g, fonts.bold (12.0f, 0.12f), "REMOTE", { remote.getX() - 40.0f, remote.getCentreY() }, inkSoft);
}

void drawSection (juce::Graphics& g, const Fonts& fonts, const Section& section)
{
    const auto frame = section.frame;

    // A faint dark fill, a light outline 0.8 px down-right and the dark outline on top give the
    // frame an engraved look.
    g.setColour (juce::Colour (0x0f000000));
    g.fillRoundedRectangle (frame, 7.0f);
    g.setColour (juce::Colour (0x55ffffff));
    g.drawRoundedRectangle (frame.translated (0.8f, 0.8f), 7.0f, 1.0f);
    g.setColour (ink.withAlpha (0.85f));
    g.drawRoundedRectangle (frame, 7.0f, 1.5f);

    // An empty title is detected by its first character, and such a section gets only the frame.
    if (*section.title == 0)
        return;

    // The title is printed reversed, cream on an ink tab over the top edge.
    const auto font = fonts.bold (14.0f, 0.14f);
    // The tab is as wide as the title plus 26 px and 19 px tall, starting 14 px in from the
    // frame's left. Its top is 9.5 px above the frame, so it straddles the top edge.
    const auto tab = R (font.getStringWidthFloat (juce::String::fromUTF8 (section.title)) + 26.0f, 19.0f)
                         .withPosition (frame.getX() + 14.0f, frame.getY() - 9.5f);
    g.setColour (ink);
    g.fillRoundedRectangle (tab, 4.0f);
    g.setFont (font);
    g.setColour (creamLight);
    g.drawText (juce::String::fromUTF8 (section.title), tab, juce::Justification::centred, false);
}

void drawHeading (juce::Graphics& g, const Fonts& fonts, const Heading& heading)
{
    const auto font = fonts.bold (12.5f, 0.14f);
    drawText (g, font, heading.text, heading.centre, ink);

    if (heading.ruled)
    {
        // Rules start 8 px clear of the text. For example, text 60 px wide gives half = 38, so the
        // rules run from x − 84 to x − 38 and from x + 38 to x + 84.
        const auto half = font.getStringWidthFloat (heading.text) / 2.0f + 8.0f;
        g.setColour (ink.withAlpha (0.7f));
        g.fillRect (R (heading.centre.x - half - 46.0f, heading.centre.y - 0.6f, 46.0f, 1.2f));
        g.fillRect (R (heading.centre.x + half, heading.centre.y - 0.6f, 46.0f, 1.2f));
    }
}

//==============================================================================
void drawLampWindow (juce::Graphics& g, P c)
{
    // A 15 px lit bezel around an 11 px dark window, with a dark outline and a small highlight
    // up-left: the unlit look of each lamp painted here.
    const auto bezel = R (15.0f, 15.0f).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8d877e), bezel.getTopLeft(), juce::Colour (0xfff6f1e6), bezel.getBottomRight(), false));
    g.fillEllipse (bezel);

    const auto window = R (11.0f, 11.0f).withCentre (c);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1a0807), c.translated (-1.5f, -1.5f), juce::Colour (0xff3d0f0b), c.translated (3.0f, 3.0f), true));
    g.fillEllipse (window);
    g.setColour (juce::Colour (0xff0c0605));
    g.drawEllipse (window, 0.8f);
    g.setColour (juce::Colour (0x30ffffff));
    g.fillEllipse (R (3.0f, 2.0f).withCentre (c.translated (-1.6f, -2.4f)));
}

void drawKnobScale (juce::Graphics& g, P c, float radius, int ticks, float length)
{
    g.setColour (ink);

    for (int i = 0; i < ticks; ++i)
    {
        // Ticks are spread evenly from −knobTravel to +knobTravel. The direction is (sin, −cos)
        // because y grows downward, so angle 0 points straight up. With 11 ticks, i = 5 is
        // straight up and ticks are about 0.465 rad apart. The ends, and for odd counts the
        // middle, are major ticks: 1.5 times longer and thicker. Ticks start 2.5 px outside the
        // body.
        const auto angle = -knobTravel + 2.0f * knobTravel * (float) i / (float) (ticks - 1);
        const P direction (std::sin (angle), -std::cos (angle));
        const auto major = i == 0 || i == ticks - 1 || i * 2 == ticks - 1;
        const auto inner = radius + 2.5f;
        g.drawLine ({ c + direction * inner, c + direction * (inner + (major ? length * 1.5f : length)) }, major ? 1.6f : 1.1f);
    }
}

/** A dark knob seen from above: a shadow, a ribbed skirt, and a cap lit from the top left.
    It carries no pointer: the window draws that. */
void drawKnobBody (juce::Graphics& g, P c, float radius)
{
    const auto body = R (2.0f * radius, 2.0f * radius).withCentre (c);

    g.setColour (juce::Colour (0x30000000));
    g.fillEllipse (body.expanded (2.0f).translated (1.8f, 3.0f));
    g.setColour (juce::Colour (0x28000000));
    g.fillEllipse (body.expanded (0.8f).translated (0.8f, 1.4f));

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff45423e), body.getTopLeft(), juce::Colour (0xff0b0a09), body.getBottomRight(), false));
    g.fillEllipse (body);

    // The skirt's ribs.
    const auto ribs = juce::jmax (24, (int) (radius * 2.2f));
    // At least 24 ribs, more on larger knobs: radius 20 gives 44, while radius 10 gives 22 and so
    // 24.
    g.setColour (juce::Colour (0x30000000));
    for (int i = 0; i < ribs; ++i)
    {
        const auto angle = juce::MathConstants<float>::twoPi * (float) i / (float) ribs;
        const P direction (std::sin (angle), -std::cos (angle));
        // Ribs run from 0.84 of the radius to just inside the edge, so they stay on the skirt
        // outside the cap, whose radius is 0.83 of the body's.
        g.drawLine ({ c + direction * (radius * 0.84f), c + direction * (radius - 0.6f) }, 0.9f);
    }

    const auto cap = body.reduced (radius * 0.17f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3b3835), cap.getTopLeft(), juce::Colour (0xff131211), cap.getBottomRight(), false));
    g.fillEllipse (cap);
    // A radial white highlight up-left of the cap's centre that fades out toward the lower right.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x22ffffff), cap.getCentre().translated (-radius * 0.3f, -radius * 0.35f),
                                             juce::Colour (0x00ffffff), cap.getCentre().translated (radius * 0.2f, radius * 0.3f), true));
    g.fillEllipse (cap);
    g.setColour (juce::Colour (0xff070606));
    g.drawEllipse (cap, 0.9f);
    g.setColour (juce::Colour (0x26ffffff));
    g.drawEllipse (body.reduced (0.6f), 0.8f);
    g.setColour (juce::Colour (0xff050505));
    g.drawEllipse (body, 1.0f);
}

void drawKey (juce::Graphics& g, R key)
{
    g.setColour (juce::Colour (0x38000000));
    g.fillRoundedRectangle (key.translated (1.0f, 2.0f), 3.5f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3c3935), key.getTopLeft(), juce::Colour (0xff161513), key.getBottomLeft(), false));
    g.fillRoundedRectangle (key, 3.5f);
    g.setColour (juce::Colour (0x1fffffff));
    // A faint gloss over the top 38% of the key, inset 2.5 px.
    g.fillRoundedRectangle (key.reduced (2.5f).withHeight (key.getHeight() * 0.38f), 2.5f);
    g.setColour (juce::Colour (0xff080706));
    g.drawRoundedRectangle (key, 3.5f, 1.0f);
}

void drawSwitchSlot (juce::Graphics& g, R slot)
{
    // The recess is 3 px larger than the slot on each side, with a light edge offset down-right,
    // and the dark slot goes on top.
    const auto recess = slot.expanded (3.0f, 3.0f);
    g.setColour (juce::Colour (0xff8d867b));
    g.fillRoundedRectangle (recess, 4.0f);
    g.setColour (juce::Colour (0xfff8f3e8));
    g.drawRoundedRectangle (recess.translated (0.6f, 0.8f), 4.0f, 1.0f);
    g.setColour (juce::Colour (0xff141311));
    g.fillRoundedRectangle (slot.expanded (0.5f), 3.0f);
}

void drawDisplayWindow (juce::Graphics& g, R window)
{
    // The bezel extends 4 px beyond the window. The window is nearly black, with a faint tinted
    // area 2 px in.
    const auto bezel = window.expanded (4.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3e3a35), bezel.getTopLeft(), juce::Colour (0xff171513), bezel.getBottomRight(), false));
    g.fillRoundedRectangle (bezel, 5.0f);
    g.setColour (juce::Colour (0x66ffffff));
    g.drawRoundedRectangle (bezel.expanded (0.8f).translated (0.4f, 0.6f), 5.5f, 1.0f);
    g.setColour (juce::Colour (0xff030201));
    g.fillRoundedRectangle (window, 3.0f);
    g.setColour (juce::Colour (0x14ff3a2f));
    g.fillRoundedRectangle (window.reduced (2.0f), 2.0f);
}

/** A small printed picture of a waveform over a selector key. */
void drawWaveSymbol (juce::Graphics& g, const juce::String& wave, P c)
{
    constexpr float w = 18.0f, h = 8.0f;
    const auto left = c.x - w / 2.0f, top = c.y - h / 2.0f, bottom = c.y + h / 2.0f;
    juce::Path path;

    // Long and short wave names give the same symbol. Any other name leaves the path empty, so
    // nothing is stroked.
    if (wave == "SQUARE" || wave == "SQR")
    {
        path.startNewSubPath (left, bottom);
        path.lineTo (left, top);
        path.lineTo (c.x, top);
        path.lineTo (c.x, bottom);
        path.lineTo (left + w, bottom);
        path.lineTo (left + w, top);
    }
    else if (wave == "TRIANGLE" || wave == "TRI")
    {
        path.startNewSubPath (left, bottom);
        path.lineTo (left + w * 0.25f, top);
        path.lineTo (left + w * 0.75f, bottom);
        path.lineTo (left + w, top);
    }
    else if (wave == "SAW")
    {
        path.startNewSubPath (left, bottom);
        path.lineTo (c.x, top);
        path.lineTo (c.x, bottom);
        path.lineTo (left + w, top);
        path.lineTo (left + w, bottom);
    }
    else if (wave == "SINE")
    {
        path.startNewSubPath (left, c.y);
        // One full period over 24 segments, starting on the centre line. The sine is subtracted
        // because y grows downward, so the wave rises first.
        for (int i = 1; i <= 24; ++i)
            path.lineTo (left + w * (float) i / 24.0f, c.y - h / 2.0f * std::sin (juce::MathConstants<float>::twoPi * (float) i / 24.0f));
    }
    else if (wave == "METAL")
    {
        const float ys[] = { 0.5f, 0.0f, 0.8f, 0.2f, 1.0f, 0.1f, 0.7f, 0.3f, 0.9f, 0.5f };
        path.startNewSubPath (left, top + h * ys[0]);
        // Ten fixed heights at steps of w / 9 make a jagged line.
        for (int i = 1; i < 10; ++i)
            path.lineTo (left + w * (float) i / 9.0f, top + h * ys[i]);
    }
    else if (wave == "SH")
    {
        const float ys[] = { 0.6f, 0.1f, 0.9f, 0.3f };
        path.startNewSubPath (left, top + h * ys[0]);
        // Each step draws to the level at its left end, then across a quarter of w. For i = 0 the
        // first segment has zero length, so the result is four flat steps joined by vertical
        // jumps.
        for (int i = 0; i < 4; ++i)
        {
            path.lineTo (left + w * (float) i / 4.0f, top + h * ys[i]);
            path.lineTo (left + w * (float) (i + 1) / 4.0f, top + h * ys[i]);
        }
    }

    g.setColour (ink);
    g.strokePath (path, juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
/** The canvas centre of a knob's body: where the window draws its pointer. */
P knobCentre (const ControlSpec& spec)
{
    // Large knobs take the placement centre moved down by canvasOffsetY, and other listed knobs
    // take the recorded centre. An ID with no entry gets the clock multiplier's centre.
    PanelGeometry::KnobPointerPlace place;

    if (PanelGeometry::findKnobPointerPlace (spec.parameterId, place))
        return place.large ? spec.placement.getCanvasCentre().translated (0.0f, place.canvasOffsetY) : place.centre;

    return PanelGeometry::clockMultCentre;
}

float knobRadius (const ControlSpec& spec)
{
    // Step knobs are inset 2 px in total and others 4 px: a 40 px wide knob has radius 18, and a
    // 30 px step knob has radius 14.
    return (spec.placement.w - (spec.style == stepKnobStyle ? 2.0f : 4.0f)) / 2.0f;
}

void drawLabelFor (juce::Graphics& g, const Fonts& fonts, const ControlSpec& spec, R area)
{
    const auto* label = findLabel (spec.member);
    if (label == nullptr)
        return;

    const auto font = fonts.bold (spec.has (ControlFlags::largeKnob) ? 13.5f : 11.5f, 0.08f);

    // Labels below are centred 11 px under the area and labels above 10 px over it. Left labels
    // are right-aligned in a 100 px box that ends 10 px before the area.
    switch (label->side)
    {
        case Side::below: drawText (g, font, label->text, { area.getCentreX(), area.getBottom() + 11.0f }, ink); break;
        case Side::above: drawText (g, font, label->text, { area.getCentreX(), area.getY() - 10.0f }, ink); break;
        case Side::left:
        {
            g.setFont (font);
            g.setColour (ink);
            g.drawText (label->text, R (area.getX() - 110.0f, area.getY(), 100.0f, area.getHeight()), juce::Justification::centredRight, false);
            break;
        }
    }
}

void drawKnob (juce::Graphics& g, const Fonts& fonts, const ControlSpec& spec)
{
    const auto c = knobCentre (spec);
    const auto radius = knobRadius (spec);
    const auto large = spec.has (ControlFlags::largeKnob);

    // Position switches get no scale. Large knobs get 21 ticks of 4 px and others 11 ticks of 3
    // px. The label area is the body expanded vertically by 5 or 3 px, which moves the label away
    // from the knob.
    if (! spec.has (ControlFlags::positionSwitch))
        drawKnobScale (g, c, radius, large ? 21 : 11, large ? 4.0f : 3.0f);

    drawKnobBody (g, c, radius);
    drawLabelFor (g, fonts, spec, R (2.0f * radius, 2.0f * radius).withCentre (c).expanded (0.0f, large ? 5.0f : 3.0f));
}

void drawClockMultiplierMarks (juce::Graphics& g, const Fonts& fonts)
{
    const auto centre = PanelGeometry::clockMultCentre;

    for (size_t i = 0; i < PanelGeometry::clockMultPositions.size(); ++i)
    {
        const auto lamp = PanelGeometry::clockMultPositions[i];
        // A unit vector from the ring's centre to the lamp. Labels are pushed 22 px horizontally
        // and 15 px vertically along it, so they sit outside the ring and farther out at the
        // sides.
        const auto direction = (lamp - centre) / (lamp - centre).getDistanceFromOrigin();
        drawLampWindow (g, lamp);
        drawText (g, fonts.bold (11.0f, 0.02f), PanelGeometry::clockMultLabels[i],
                  lamp + P (direction.x * 22.0f, direction.y * 15.0f), ink);
    }
}

void drawStepSequencerPrint (juce::Graphics& g, const Fonts& fonts)
{
    for (size_t column = 0; column < PanelGeometry::stepLamps.size(); ++column)
    {
        const auto lamp = PanelGeometry::stepLamps[column];
        // Step numbers are one-based and printed 19 px above each lamp.
        drawText (g, fonts.bold (16.0f, 0.0f), juce::String ((int) column + 1), lamp.translated (0.0f, -19.0f), ink);
        drawLampWindow (g, lamp);

        // Groups of four, as a drummer counts them.
        if (column == 3)
        {
            g.setColour (ink.withAlpha (0.35f));
            // The divider sits halfway between the fourth and fifth lamps and runs from y 545 to
            // 800.
            const auto x = (lamp.x + PanelGeometry::stepLamps[column + 1].x) / 2.0f;
            g.fillRect (R (x - 0.6f, 545.0f, 1.2f, 255.0f));
        }
    }

    for (int lane = 0; lane < numStepLanes; ++lane)
    {
        for (int step = 0; step < 8; ++step)
        {
            // Eight columns per lane, with the radius matching knobRadius for the step style.
            // Three ticks make both ends and the middle, all major.
            const auto c = P (PanelGeometry::stepPointerColumns[(size_t) step], PanelGeometry::stepPointerLanes[(size_t) lane]);
            const auto radius = (stepKnobSize - 2.0f) / 2.0f;
            drawKnobScale (g, c, radius, 3, 2.5f);
            drawKnobBody (g, c, radius);
        }
    }
}

void drawControl (juce::Graphics& g, const Fonts& fonts, const ControlSpec& spec)
{
    if (! spec.placement.isPlaced())
        return;

    const auto area = spec.placement.getCanvasRect();

    switch (spec.kind)
    {
        case ControlKind::knob:
            drawKnob (g, fonts, spec);
            break;

        case ControlKind::toggleSwitch:
            // A toggle is drawn only through its slideSwitches entry, matched by parameter ID,
            // with its label placed against the slot rather than the control's own area. With no
            // entry, nothing is drawn.
            for (const auto& slide : PanelGeometry::slideSwitches)
            {
                if (juce::String (slide.parameterId) == spec.parameterId)
                {
                    drawSwitchSlot (g, slide.slot);
                    drawLampWindow (g, slide.lamp);
                    drawLabelFor (g, fonts, spec, slide.slot);
                }
            }
            break;

        case ControlKind::box:
            // Style 2 boxes and the two destination boxes get a display window, and other boxes
            // get only their label. The label area is widened by 4 px, the bezel's margin.
            if (spec.style == 2 || spec.items == BoxItems::modDestinations || spec.items == BoxItems::lfoDestinations)
                drawDisplayWindow (g, area);
            drawLabelFor (g, fonts, spec, area.expanded (4.0f));
            break;

        case ControlKind::button:
            if (spec.has (ControlFlags::visible))
                break;

            // A placement y over 840 is taken as the preset bar. Its keys are 9 px shorter and
            // print their text only when it starts with < or >.
            if (spec.placement.y > 840.0f)
            {
                // The preset bar's keys leave room for their flash lamps below them.
                drawKey (g, area.withHeight (area.getHeight() - 9.0f));
                drawText (g, fonts.bold (14.0f, 0.0f), spec.text[0] == '<' || spec.text[0] == '>' ? spec.text : "",
                          area.withHeight (area.getHeight() - 9.0f).getCentre(), creamLight);
            }
            else
            {
                drawKey (g, area);
            }

            drawLabelFor (g, fonts, spec, area);
            break;

        // Selector keys are painted by drawSelectors from their own list.
        case ControlKind::selector:
            break;
    }
}

void drawSelectors (juce::Graphics& g, const Fonts& fonts)
{
    for (const auto& selector : selectorButtonSpecs)
    {
        const auto key = selector.placement.getCanvasRect();
        drawKey (g, key);

        // An empty box member marks the key printed ZERO above and VELOCITY to its left, in the
        // same layout as Side::left labels.
        if (*selector.boxMember == 0)
        {
            drawText (g, fonts.bold (11.5f, 0.08f), "ZERO", { key.getCentreX(), key.getY() - 10.0f }, ink);
            g.setFont (fonts.bold (11.5f, 0.08f));
            g.setColour (ink);
            g.drawText ("VELOCITY", R (key.getX() - 110.0f, key.getY(), 100.0f, key.getHeight()), juce::Justification::centredRight, false);
            continue;
        }

        // Item IDs are one-based, so itemId 1 takes the box's first item text. Wave boxes, found
        // by Wave in the parameter ID, get smaller text and a symbol 22 px above the key.
        const auto& box = *findControlSpec (selector.boxMember);
        const auto text = getBoxItemTexts (box)[selector.itemId - 1];
        const auto isWave = juce::String (box.parameterId).contains ("Wave");

        drawText (g, fonts.bold (isWave ? 10.0f : 11.5f, 0.06f), text, { key.getCentreX(), key.getY() - 8.5f }, ink);

        if (isWave)
            drawWaveSymbol (g, text, { key.getCentreX(), key.getY() - 22.0f });
    }
}

void drawLampWindows (juce::Graphics& g)
{
    // Only the first numLamps entries of each choice row are drawn.
    for (const auto& row : PanelGeometry::choiceLampRows)
        for (int i = 0; i < row.numLamps; ++i)
            drawLampWindow (g, row.lamps[(size_t) i]);

    for (const auto lamp : PanelGeometry::patternLamps)
        drawLampWindow (g, lamp);

    for (const auto lamp : PanelGeometry::presetButtonLamps)
        drawLampWindow (g, lamp);

    for (const auto lamp : { PanelGeometry::zeroLamp, PanelGeometry::runLamp, PanelGeometry::triggerLamp, PanelGeometry::resetLamp })
        drawLampWindow (g, lamp);
}

void drawMaker (juce::Graphics& g, const Fonts& fonts)
{
    const auto font = fonts.bold (30.0f, 0.14f);
    const juce::String maker ("VESTRABOL"), dsp (" DSP");
    // The suffix is measured so both parts meet at right minus its width. The name is
    // right-aligned in a 400 px box ending there and the suffix left-aligned after it, in the band
    // from y 851 to 900.
    const auto right = 1612.0f;
    const auto dspWidth = font.getStringWidthFloat (dsp);
    const R line (0, 851, 0, 49);

    g.setFont (font);
    g.setColour (ink);
    g.drawText (maker, line.withLeft (right - dspWidth - 400.0f).withRight (right - dspWidth), juce::Justification::centredRight, false);
    g.setColour (accent);
    g.drawText (dsp, line.withLeft (right - dspWidth).withRight (right + 4.0f), juce::Justification::centredLeft, false);
}
} // namespace

juce::Image paintPanelArtwork()
{
    // The RGB image is not cleared, so drawBackground must paint first: it fills the whole canvas
    // and covers whatever the pixels held.
    juce::Image image (juce::Image::RGB, DesignCanvas::width, DesignCanvas::height, false);
    juce::Graphics g (image);
    const Fonts fonts;

    drawBackground (g);
    drawHeader (g, fonts);

    for (const auto& section : sections)
        drawSection (g, fonts, section);

    for (const auto& heading : headings)
        drawHeading (g, fonts, heading);

    drawStepSequencerPrint (g, fonts);
    drawClockMultiplierMarks (g, fonts);

    for (const auto& spec : controlInventory)
        drawControl (g, fonts, spec);

    drawSelectors (g, fonts);
    drawLampWindows (g);
    drawMaker (g, fonts);

    return image;
}

} // namespace zantor
