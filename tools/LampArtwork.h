#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zantor
{

/** The 48 x 48 picture of a lit red lamp, with alpha: a hot core, the dark rim of its
    window at radius 6.6, and a red glow fading out around it. */
juce::Image paintLampArtwork();

} // namespace zantor
