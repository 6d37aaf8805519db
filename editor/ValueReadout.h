#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zantor
{

/** The box of the value readout beside a dragged knob: tried up-right, up-left,
    down-right and down-left of the knob, the first that fits inside the window less a
    margin wins (up-right when none does), then clamped into that area.
    sx is the window's horizontal canvas scale; textWidth the text's width in pixels. */
juce::Rectangle<float> placeValueReadout (juce::Rectangle<int> knobBounds, juce::Rectangle<int> editorBounds,
                                          float textWidth, float sx);

/** The readout's font height for the horizontal canvas scale. */
inline float getValueReadoutFontHeight (float sx) noexcept { return 23.0f * sx; }

} // namespace zantor
