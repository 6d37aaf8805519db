/*
 * Maps positions on the fixed design canvas into a window rectangle. x and widths scale by the
 * bounds width over the canvas width, and y and heights by the bounds height over the canvas
 * height, each on its own. The centred and square forms move the centre to the top-left corner and
 * then reduce to scaleCanvasRect.
 */
#include "editor/DesignCanvas.h"

namespace zantor
{

namespace
{
float horizontalScale (juce::Rectangle<int> bounds)
{
    return (float) bounds.getWidth() / (float) DesignCanvas::width;
}

float verticalScale (juce::Rectangle<int> bounds)
{
    return (float) bounds.getHeight() / (float) DesignCanvas::height;
}
} // namespace

juce::Rectangle<int> scaleCanvasRect (juce::Rectangle<int> bounds, float x, float y, float w, float h)
{
    const auto sx = horizontalScale (bounds);
    const auto sy = verticalScale (bounds);

    // Single-precision products, rounded by roundToInt, which rounds halves to even.
    return { bounds.getX() + juce::roundToInt (sx * x),
             bounds.getY() + juce::roundToInt (sy * y),
             juce::roundToInt (sx * w),
             juce::roundToInt (sy * h) };
}

juce::Rectangle<int> scaleCanvasRectCentred (juce::Rectangle<int> bounds, float cx, float cy, float w, float h)
{
    // Example: a 10 x 10 square centred at canvas (100, 50) becomes the rectangle whose top-left
    // is (95, 45), before scaling.
    return scaleCanvasRect (bounds, cx - w / 2.0f, cy - h / 2.0f, w, h);
}

juce::Rectangle<int> scaleCanvasSquareCentred (juce::Rectangle<int> bounds, float cx, float cy, float d)
{
    return scaleCanvasRectCentred (bounds, cx, cy, d, d);
}

// Unlike the rectangle forms, this keeps the fractional position after scaling.
juce::Point<float> scaleCanvasPoint (juce::Rectangle<int> bounds, float x, float y)
{
    return { (float) bounds.getX() + horizontalScale (bounds) * x,
             (float) bounds.getY() + verticalScale (bounds) * y };
}

} // namespace zantor
