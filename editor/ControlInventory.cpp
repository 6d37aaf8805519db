/*
 * Holds the panel's control table and the helpers that read it. The constexpr builders `knob`,
 * `toggleSwitch`, `box` and `button` fill each `ControlSpec` row, so the kind, flags and unused
 * text fields always match. Placement methods turn a row's canvas coordinates into canvas
 * rectangles or window bounds. Lookups return a row by member name or a box's item texts. The
 * step-knob and selector tables share the same `R`/`C` placement form, and every table is const
 * and built before use.
 */
#include "editor/ControlInventory.h"

#include "processor/ParameterLayout.h"

namespace zantor
{

// For the centred form, x and y are the centre, so `C (514, 254.5f, 43)` becomes the rectangle at
// (492.5, 233) sized 43 x 43. An unplaced row falls through to an empty rectangle at the origin.
juce::Rectangle<float> CanvasPlacement::getCanvasRect() const noexcept
{
    switch (form)
    {
        case PlacementForm::rect:    return { x, y, w, h };
        case PlacementForm::centred: return { x - w / 2.0f, y - h / 2.0f, w, h };
        case PlacementForm::none:    break;
    }

    return {};
}

// Derived from `getCanvasRect`, so an unplaced control reports the centre of an empty rectangle,
// (0, 0), not a missing value.
juce::Point<float> CanvasPlacement::getCanvasCentre() const noexcept
{
    return getCanvasRect().getCentre();
}

// A centred placement passes only its width as the square's size, since `C` always stores `w ==
// h`. The rect form passes all four values. An unplaced row yields an empty rectangle, which
// callers can test with `isPlaced` before asking.
juce::Rectangle<int> CanvasPlacement::scaledTo (juce::Rectangle<int> bounds) const
{
    switch (form)
    {
        case PlacementForm::rect:    return scaleCanvasRect (bounds, x, y, w, h);
        case PlacementForm::centred: return scaleCanvasSquareCentred (bounds, x, y, w);
        case PlacementForm::none:    break;
    }

    return {};
}

namespace
{
using namespace ControlFlags;

// Tooltips live as static string literals so the constexpr table can point at them for the whole
// program.
constexpr const char* runStopTip = "Click to switch the sequencer in and out. Double-click to run it without the DAW transport";
constexpr const char* resetTip = "Reset sequencer now. Press while stopped to toggle the lamp: lamp on also resets to step 1 whenever playback starts";
constexpr const char* remoteTip = "Choose the MIDI connection used by the iPad remote. Shared by ZR16 instances in this host.";

// Fills every `ControlSpec` field in declaration order. A knob carries no text, item list or
// tooltip. `resetValue` is only meaningful when `reset` is `KnobReset::fixedValue`, as with the
// clock multiplier's 4.0.
constexpr ControlSpec knob (const char* member, int style, const char* parameterId, CanvasPlacement placement,
                            unsigned flags = none, KnobReset reset = KnobReset::parameterDefault, float resetValue = 0.0f)
{
    return { member, ControlKind::knob, style, parameterId, "", placement, BoxItems::none, "", reset, resetValue, flags, "" };
}

// Every switch gets style 0 and both mouse-down triggering and click toggling. Callers therefore
// cannot build a switch that lacks either behaviour.
constexpr ControlSpec toggleSwitch (const char* member, const char* parameterId, CanvasPlacement placement)
{
    return { member, ControlKind::toggleSwitch, 0, parameterId, "", placement, BoxItems::none, "",
             KnobReset::parameterDefault, 0.0f, triggeredOnMouseDown | togglesOnClick, "" };
}

// A box never carries flags. `itemTexts` matters only when `items` is `BoxItems::fixedList`, where
// it is split on '|'.
constexpr ControlSpec box (const char* member, int scheme, const char* parameterId, CanvasPlacement placement,
                           BoxItems items, const char* itemTexts = "")
{
    return { member, ControlKind::box, scheme, parameterId, "", placement, items, itemTexts,
             KnobReset::parameterDefault, 0.0f, none, "" };
}

// A button carries no parameter id, so the editor gives it no parameter attachment. Its look comes
// from `style` and `text`.
constexpr ControlSpec button (const char* member, int style, const char* text, CanvasPlacement placement,
                              unsigned flags = none, const char* tooltip = "")
{
    return { member, ControlKind::button, style, "", text, placement, BoxItems::none, "",
             KnobReset::parameterDefault, 0.0f, flags, tooltip };
}

// Shorthands for the flag sets repeated below: plain presses act on mouse-down, and the pattern
// buttons also toggle.
constexpr auto onPress = triggeredOnMouseDown;
constexpr auto patternButton = triggeredOnMouseDown | togglesOnClick;
} // namespace

// Rows follow the editor's member declaration order. Listing more than `numInventoryControls` rows
// fails to compile, while a shorter list would leave trailing value-initialised rows with a null
// member. Boxes placed with `unplaced` are never shown; their items are picked through the
// selector buttons.
const std::array<ControlSpec, numInventoryControls> controlInventory { {
    button ("remotePortButton", 1, "iPad MIDI", R (1410, 40, 200, 38), visible, remoteTip),
    box ("presetBox", 2, "", R (245, 851, 443, 49), BoxItems::presetMenu),
    button ("prevButton", 1, "<", R (789, 855, 40, 36), onPress),
    button ("nextButton", 1, ">", R (894.5f, 855, 40, 36), onPress),
    button ("saveButton", 1, "SAVE", R (993.5f, 855, 40, 36), onPress),
    button ("deleteButton", 1, "DELETE", R (1092, 854.5f, 40, 36), onPress),
    button ("initButton", 1, "INIT", R (1194, 854.5f, 38, 36), onPress),
    knob ("vcoDecayKnob", 0, "vcoDecay", C (514, 254.5f, 43)),
    knob ("vco1EgAmtKnob", 0, "vco1EgAmt", C (514, 178.5f, 43), none, KnobReset::zero),
    knob ("vco1FreqKnob", 0, "vco1Freq", C (389.5f, 214, 101), largeKnob),
    knob ("fmAmountKnob", 0, "fmAmount", C (294, 463.5f, 43)),
    knob ("vco2EgAmtKnob", 0, "vco2EgAmt", C (514, 335.5f, 43), none, KnobReset::zero),
    knob ("vco2FreqKnob", 0, "vco2Freq", C (389.5f, 358, 101), largeKnob),
    knob ("vco1LevelKnob", 0, "vco1Level", C (73, 212.5f, 43)),
    knob ("vco2LevelKnob", 0, "vco2Level", C (73, 353.5f, 43)),
    knob ("noiseLevelKnob", 0, "noiseLevel", R (591, 181.5f, 43, 43)),
    knob ("vco2DecayKnob", 0, "vco2Decay", C (514.5f, 405, 43)),
    box ("vcoEgShapeBox", 0, "vcoEgShape", unplaced, BoxItems::fixedList, "EXP|LIN|LOG"),
    knob ("clickTuneKnob", 0, "clickTune", C (690.5f, 381, 43)),
    knob ("clickDecayKnob", 0, "clickDecay", C (764.5f, 381.5f, 43)),
    knob ("clickLevelKnob", 0, "clickLevel", C (613, 381.5f, 43)),
    knob ("noiseColorKnob", 0, "noiseColor", C (690.5f, 203.5f, 43)),
    knob ("noiseDecayKnob", 0, "noiseDecay", C (764.5f, 203, 43)),
    toggleSwitch ("noiseVcfBypassButton", "noiseVcfBypass", R (665, 266, 110, 25)),
    toggleSwitch ("clickVcfBypassButton", "clickVcfBypass", R (663, 442, 112, 25)),
    knob ("untzKnob", 0, "untz", C (394.5f, 463.5f, 43)),
    knob ("cutoffKnob", 1, "cutoff", C (894.5f, 291.5f, 101), largeKnob),
    knob ("resonanceKnob", 1, "resonance", C (1035.5f, 291.5f, 101), largeKnob),
    knob ("vcfDecayKnob", 1, "vcfDecay", C (867.5f, 434.5f, 43)),
    knob ("vcfEgAmtKnob", 1, "vcfEgAmt", C (955, 435, 43), none, KnobReset::zero),
    knob ("noiseVcfModKnob", 1, "noiseVcfMod", C (1044, 434.5f, 43)),
    knob ("vcaDecayKnob", 1, "vcaDecay", C (1297.5f, 185.5f, 43)),
    knob ("vcaEgKnob", 1, "vcaEg", C (1178, 186, 43)),
    knob ("volumeKnob", 1, "volume", C (1239, 294.5f, 101), largeKnob),
    knob ("preDriveKnob", 1, "preDrive", C (1179, 435, 43)),
    knob ("postDriveKnob", 1, "postDrive", R (1262, 413.5f, 43, 43)),
    box ("modADestBox", 0, "modADest", R (165, 703, 148, 38), BoxItems::modDestinations),
    box ("modBDestBox", 0, "modBDest", R (165, 760, 148, 38), BoxItems::modDestinations),
    knob ("lfoRateKnob", 1, "lfoRate", R (1414.5f, 163, 43, 43), syncModeHook),
    knob ("lfoAmtKnob", 1, "lfoAmt", R (1538, 162.5f, 43, 43)),
    box ("lfoWaveBox", 0, "lfoWave", unplaced, BoxItems::fixedList, "TRI|SAW|SQR|SH"),
    toggleSwitch ("lfoSyncButton", "lfoSync", R (1408, 452, 66, 24)),
    toggleSwitch ("lfoRetrigButton", "lfoRetrig", R (1527, 452, 69, 25)),
    box ("lfoDestBox", 0, "lfoDest", R (1422, 318, 149, 48), BoxItems::lfoDestinations),
    knob ("swingKnob", 0, "swing", R (1473, 702, 45, 45)),
    button ("runStopButton", 1, "RUN/STOP", R (1389, 775, 41, 40), onPress, runStopTip),
    button ("triggerButton", 0, "", R (1476, 775, 42, 40), onPress),
    button ("resetButton", 2, "", R (1564, 775, 41, 40), onPress, resetTip),
    button ("patternAButton", 1, "PATTERN A", R (67, 543, 66, 25), patternButton),
    button ("patternBButton", 1, "PATTERN B", R (167, 543, 68, 25), patternButton),
    button ("chainButton", 1, "A + B", R (268, 543, 58, 25), patternButton),
    box ("seqPitchModBox", 0, "seqPitchMod", unplaced, BoxItems::fixedList, "VCO 1+2|OFF|VCO 2"),
    toggleSwitch ("hardSyncButton", "hardSync", R (481, 465, 64, 24)),
    box ("vco1WaveBox", 0, "vco1Wave", unplaced, BoxItems::fixedList, "SQUARE|TRIANGLE|METAL|SINE"),
    box ("vco2WaveBox", 0, "vco2Wave", unplaced, BoxItems::fixedList, "SQUARE|TRIANGLE|SINE"),
    box ("vcfModeBox", 0, "vcfMode", unplaced, BoxItems::fixedList, "LP|HP"),
    knob ("clockMultKnob", 1, "clockMult", R (1472.5f, 592.5f, 47, 47), positionSwitch, KnobReset::fixedValue, 4.0f),
    box ("pitchStepsBox", 0, "pitchSteps", R (366, 589, 38, 28), BoxItems::stepCounts),
    box ("velStepsBox", 0, "velSteps", R (366, 649, 38, 28), BoxItems::stepCounts),
    box ("modAStepsBox", 0, "modASteps", R (366, 707, 38, 28), BoxItems::stepCounts),
    box ("modBStepsBox", 0, "modBSteps", R (366, 763, 38, 28), BoxItems::stepCounts),
} };

// A linear scan over the 61 rows that compares string contents and returns the first match. The
// pointer refers into the static table, so it stays valid for the program's lifetime. A name that
// is absent yields nullptr.
const ControlSpec* findControlSpec (const juce::String& member)
{
    for (const auto& spec : controlInventory)
        if (member == spec.member)
            return &spec;

    return nullptr;
}

// A fixed list splits on '|' with no quote characters, so "EXP|LIN|LOG" gives three items, ids 1
// to 3. Step counts run "1" to `numSteps`. The preset menu and `none` return an empty array
// because these sources depend on the editor.
juce::StringArray getBoxItemTexts (const ControlSpec& spec)
{
    switch (spec.items)
    {
        case BoxItems::fixedList:       return juce::StringArray::fromTokens (spec.itemTexts, "|", "");
        case BoxItems::modDestinations: return getModDestinationNames();
        case BoxItems::lfoDestinations: return getLfoDestinationNames();
        case BoxItems::stepCounts:
        {
            juce::StringArray counts;
            for (int i = 1; i <= numSteps; ++i)
                counts.add (juce::String (i));
            return counts;
        }
        case BoxItems::presetMenu:
        case BoxItems::none:            break;
    }

    return {};
}

//==============================================================================
const std::array<StepLaneSpec, numStepLanes> stepLanes { {
    { "stepPitchKnobs", "stepPitch", 580.5f, 1.0, false },
    { "stepVelKnobs", "stepVel", 641.0f, 0.05, true },
    { "stepModAKnobs", "stepModA", 698.2f, 0.05, true },
    { "stepModBKnobs", "stepModB", 754.8f, 0.05, true },
} };

// Canvas x of each column's centre, left to right. Steps s and s + 8 reuse the same column.
const std::array<float, 8> stepColumnCentres { 430.2f, 557.0f, 683.2f, 808.9f, 934.5f, 1059.6f, 1185.9f, 1310.7f };

// The column is the step modulo `stepsPerPage`, and the row comes from the lane's top; `lane` must
// lie in 0 to 3. Tracing lane 1 and step 11 through the code: column 3 gives x = 808.9 - 22.5 =
// 786.4 and y = 641, so the result is `R (786.4, 641, 45, 45)`.
CanvasPlacement getStepKnobPlacement (int lane, int step) noexcept
{
    const auto column = (size_t) (step % stepsPerPage);
    return R (stepColumnCentres[column] - stepKnobSize / 2.0f, stepLanes[(size_t) lane].top, stepKnobSize, stepKnobSize);
}

//==============================================================================
const std::array<SelectorSpec, numSelectorButtons> selectorButtonSpecs { {
    { "vco1WaveBox", 1, R (130, 193, 30, 40) },
    { "vco1WaveBox", 2, R (178, 193, 30, 40) },
    { "vco1WaveBox", 3, R (227, 193, 30, 40) },
    { "vco1WaveBox", 4, R (275, 193, 30, 40) },
    { "vco2WaveBox", 1, R (129, 332, 30, 40) },
    { "vco2WaveBox", 2, R (178, 332, 30, 40) },
    { "vco2WaveBox", 3, R (227, 332, 30, 40) },
    { "vcoEgShapeBox", 2, R (58, 465, 30, 38) },
    { "vcoEgShapeBox", 1, R (108, 465, 30, 38) },
    { "vcoEgShapeBox", 3, R (157, 465, 30, 38) },
    { "vcfModeBox", 1, R (900, 159, 40, 42) },
    { "vcfModeBox", 2, R (991, 159, 40, 42) },
    { "lfoWaveBox", 1, R (1402, 250, 30, 40) },
    { "lfoWaveBox", 3, R (1454, 250, 30, 40) },
    { "lfoWaveBox", 2, R (1506, 250, 30, 40) },
    { "lfoWaveBox", 4, R (1559, 250, 30, 40) },
    { "seqPitchModBox", 1, R (67, 609, 62, 25) },
    { "seqPitchModBox", 2, R (167, 609, 62, 25) },
    { "seqPitchModBox", 3, R (267, 609, 62, 25) },
    { "", 0, R (167, 665, 65, 25) },
} };

} // namespace zantor
