#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zantor
{

/** The front panel, 1662 x 946 RGB, painted from the control inventory and the panel
    geometry that the editor lays out and draws with, so every printed knob, key, slot,
    lamp window and display window lies under its control. */
juce::Image paintPanelArtwork();

} // namespace zantor
