#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zantor
{

/** A copy of a lamp picture with its dark rim ring drawn towards a colour: the weight is a
    Gaussian ring of radius 6.6 and width 1.25 pixels around the image centre, times 0.56,
    times how dark the pixel's red is (full at red 105 and below, none at 190 and above). */
juce::Image tintLedRing (const juce::Image& image, juce::Colour colour);

/** A copy of a picture whose alpha falls smoothly from full inside the inner radius to 12%
    at the outer radius and beyond; colours are kept. */
juce::Image fadeImageRadially (const juce::Image& image, float innerRadius, float outerRadius);

} // namespace zantor
