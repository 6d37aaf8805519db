/*
 * Fixed palette for the preset browser's drawing; the browser button fills toggled or pressed
 * buttons with selection and writes light text on them, dark text elsewhere.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The preset browser's palette. */
namespace zantor::PresetBrowserColours
{
inline const juce::Colour light { 0xfff4f1eb };
inline const juce::Colour dark { 0xff292826 };
inline const juce::Colour grey { 0xffaaa69f };
inline const juce::Colour selection { 0xff343331 };
inline const juce::Colour currentMark { 0xff111110 };
inline const juce::Colour backdrop { 0x99050403 };
} // namespace zantor::PresetBrowserColours
