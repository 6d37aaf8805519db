#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace zantor
{

/** What the panel drawing shows of the editor's state at one paint. The editor fills it
    from its controls, its counters and the processor; the painter only reads it. */
struct PanelView
{
    /** hardSync, noiseVcfBypass, clickVcfBypass, lfoSync, lfoRetrig: lever right and lamp lit when on. */
    std::array<bool, 5> switchesOn {};

    juce::String presetText;
    /** lfoDest, modADest, modBDest (see PanelPainter::getChoiceDisplayText). */
    std::array<juce::String, 3> destinationTexts;
    /** Selected ids of the pitch, velocity, mod A and mod B step-count boxes. */
    std::array<int, 4> stepCountIds {};
    /** The A + B button: step counts go up to 16 instead of 8. */
    bool chainOn = false;

    /** The choice index of vco1Wave, vco2Wave, vcoEgShape, vcfMode, lfoWave and seqPitchMod,
        rounded; 0 for a parameter the tree does not know. */
    std::array<int, 6> choiceIndices {};
    /** PATTERN A, PATTERN B, A + B. */
    std::array<bool, 3> patternLampsOn {};

    bool zeroFlash = false;
    bool triggerFlash = false;
    /** PREV, NEXT, SAVE, DELETE, INIT. */
    std::array<bool, 5> presetButtonFlashes {};

    bool sequencerSwitchedIn = false;
    bool sequencerPlaying = false;
    int blinkPhase = 0; // 0 to 23
    bool resetOnStart = false;
    bool resetFlash = false;

    int shownStep = -1; // -1 for none
    int shownPage = 0;
};

/** One knob pointer: the knob's parameter ID (its component name), its bounds in the
    editor, its style and the proportion of its value along its travel. */
struct KnobPointer
{
    juce::String parameterId;
    juce::Rectangle<int> bounds;
    int knobStyle = 0;
    double proportion = 0.0;
};

/** What is drawn over the transparent controls. */
struct PointerView
{
    /** The visible panel knobs, then the visible step knobs, in drawing order. */
    std::vector<KnobPointer> knobs;
    int clockMultIndex = 4;
    juce::Rectangle<int> clockMultBounds;
};

} // namespace zantor
