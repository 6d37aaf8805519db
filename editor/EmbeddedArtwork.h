#pragma once

#include <juce_graphics/juce_graphics.h>

namespace zantor
{

/** The artwork compiled into the plug-in (made by the artwork generator in tools/). */
namespace EmbeddedArtwork
{
constexpr const char* panelFileName = "kobl_qv_panel.png";
constexpr const char* lampFileName = "zantor16_red_panel_on_48.png";

/** The front panel, 1662 x 946; invalid when it is missing or cannot be decoded. */
juce::Image loadPanelImage();

/** The lit red lamp, 48 x 48 with alpha; invalid when it is missing or cannot be decoded. */
juce::Image loadLampImage();
} // namespace EmbeddedArtwork

} // namespace zantor
