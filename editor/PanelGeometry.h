#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace zantor
{

/** Where the panel drawing puts what changes with the state: lamps, slide switches,
    displays and knob pointers, on the design canvas. The panel artwork prints its lamp
    windows, switch slots, display windows and knob bodies at the same places. */
namespace PanelGeometry
{

/** A row of lamps showing a choice parameter: lamp i is lit while the choice index is i. */
struct ChoiceLampRow
{
    const char* parameterId;
    int numLamps;
    std::array<juce::Point<float>, 4> lamps;
};

/** vco1Wave, vco2Wave, vcoEgShape, vcfMode, lfoWave, seqPitchMod. */
constexpr int numChoiceLampRows = 6;
extern const std::array<ChoiceLampRow, numChoiceLampRows> choiceLampRows;

/** A slide switch: its slot, and the lamp lit while it is on. */
struct SlideSwitch
{
    const char* parameterId;
    juce::Rectangle<float> slot;
    juce::Point<float> lamp;
};

/** hardSync, noiseVcfBypass, clickVcfBypass, lfoSync, lfoRetrig. */
constexpr int numSlideSwitches = 5;
extern const std::array<SlideSwitch, numSlideSwitches> slideSwitches;

/** PATTERN A, PATTERN B, A + B. */
extern const std::array<juce::Point<float>, 3> patternLamps;

extern const juce::Point<float> zeroLamp;
extern const juce::Point<float> runLamp;
extern const juce::Point<float> triggerLamp;
extern const juce::Point<float> resetLamp;

/** PREV, NEXT, SAVE, DELETE, INIT. */
extern const std::array<juce::Point<float>, 5> presetButtonLamps;

/** The step lamps of the eight columns. */
extern const std::array<juce::Point<float>, 8> stepLamps;

/** A display window and the height of its lettering on the canvas. */
struct Display
{
    juce::Rectangle<int> window;
    float fontHeight;
};

extern const Display presetDisplay;
/** lfoDest, modADest, modBDest. */
extern const std::array<Display, 3> destinationDisplays;
/** pitch, velocity, mod A, mod B step counts: these have no printed window. */
extern const std::array<Display, 4> stepCountDisplays;

/** The nine positions of the clock-multiplier switch with their labels. */
constexpr int numClockMultPositions = 9;
extern const juce::Point<float> clockMultCentre;
extern const std::array<juce::Point<float>, numClockMultPositions> clockMultPositions;
extern const std::array<const char*, numClockMultPositions> clockMultLabels;

/** How a knob's pointer is drawn: from its own centre table, or (large knobs) from the
    centre of its bounds moved by canvasOffsetY. */
struct KnobPointerPlace
{
    bool large = false;
    juce::Point<float> centre;  // canvas, when not large
    float canvasOffsetY = 0.0f; // when large
};

/** The place of the pointer of the knob of this parameter ID ("stepPitch3" and the like
    for step knobs); false when the knob has no painted pointer. */
bool findKnobPointerPlace (const juce::String& parameterId, KnobPointerPlace& place);

/** Canvas centres of the step knobs' pointers: the eight columns and the four lanes. */
extern const std::array<float, 8> stepPointerColumns;
extern const std::array<float, 4> stepPointerLanes;

/** The lamp size S for a window width; lamp pictures are drawn at the scale S / 5. */
float lampSize (int width);

} // namespace PanelGeometry
} // namespace zantor
