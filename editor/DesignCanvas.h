#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zantor
{

/** The panel is designed on a fixed canvas, the pixel size of the panel image; every
    position in the window is given on it and scaled to the window. x and widths scale
    by width / 1662, y and heights by height / 946, separately. */
namespace DesignCanvas
{
constexpr int width = 1662;
constexpr int height = 946;
} // namespace DesignCanvas

/** A canvas rectangle by its top-left corner, scaled into bounds. Position and size
    are rounded separately (halves to even), so the right edge is
    left + round (sx * w), not round (sx * (x + w)). */
juce::Rectangle<int> scaleCanvasRect (juce::Rectangle<int> bounds, float x, float y, float w, float h);

/** A w x h canvas rectangle centred on (cx, cy), scaled into bounds. */
juce::Rectangle<int> scaleCanvasRectCentred (juce::Rectangle<int> bounds, float cx, float cy, float w, float h);

/** A d x d canvas square centred on (cx, cy), scaled into bounds. */
juce::Rectangle<int> scaleCanvasSquareCentred (juce::Rectangle<int> bounds, float cx, float cy, float d);

/** A canvas point scaled into bounds, not rounded. */
juce::Point<float> scaleCanvasPoint (juce::Rectangle<int> bounds, float x, float y);

} // namespace zantor
