/*
 * Places a value readout box beside a knob. Four diagonal spots are tried in turn, and the first
 * whose box lies inside the window less a margin is used. The result is then clamped into that
 * area.
 */
#include "editor/ValueReadout.h"

namespace zantor
{

juce::Rectangle<float> placeValueReadout (juce::Rectangle<int> knobBounds, juce::Rectangle<int> editorBounds,
                                          float textWidth, float sx)
{
    // Five scaled pixels of padding on top of the text width, and a fixed scaled height.
    const auto bw = textWidth + 5.0f * sx;
    const auto bh = 30.0f * sx;
    const auto centre = knobBounds.toFloat().getCentre();
    // Half the knob's smaller side plus 11 scaled pixels: a 60-pixel knob at sx 1 gives 41.
    const auto distance = (float) juce::jmin (knobBounds.getWidth(), knobBounds.getHeight()) / 2.0f + 11.0f * sx;
    const auto margin = 3.0f * sx;

    const auto editor = editorBounds.toFloat();
    const juce::Rectangle<float> allowed { editor.getX() + margin, editor.getY() + margin,
                                           juce::jmax (0.0f, editor.getWidth() - 2.0f * margin),
                                           juce::jmax (0.0f, editor.getHeight() - 2.0f * margin) };

    auto candidate = [&] (float h, float v)
    {
        // Scales by cos 45 degrees, so the spot lies on the knob's diagonal at that distance.
        const auto qx = centre.x + h * distance * 0.70710677f;
        const auto qy = centre.y + v * distance * 0.70710677f;
        // A box to the right starts at the spot, a box to the left ends there, and both are
        // centred on it vertically.
        return juce::Rectangle<float> (h > 0.0f ? qx : qx - bw, qy - bh / 2.0f, bw, bh);
    };

    const std::pair<float, float> order[] { { 1.0f, -1.0f }, { -1.0f, -1.0f }, { 1.0f, 1.0f }, { -1.0f, 1.0f } };

    // Up-right is kept when no spot fits.
    auto box = candidate (1.0f, -1.0f);
    for (const auto& [h, v] : order)
    {
        if (const auto c = candidate (h, v); allowed.contains (c))
        {
            box = c;
            break;
        }
    }

    // A box larger than the area sits at its top-left corner.
    const auto left = juce::jmax (allowed.getX(), juce::jmin (box.getX(), allowed.getRight() - bw));
    // Clamps the top the same way the left is clamped.
    const auto top = juce::jmax (allowed.getY(), juce::jmin (box.getY(), allowed.getBottom() - bh));
    return box.withPosition (left, top);
}

} // namespace zantor
