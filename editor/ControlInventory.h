#pragma once

#include "editor/DesignCanvas.h"

#include <array>

namespace zantor
{

/** What a panel control is, which decides its class and how the editor sets it up:
    knob = QVSlider with a KnobStyle, bound by a slider attachment;
    toggleSwitch = QVTextButton with empty text and ButtonStyle 0 that toggles on
    click, bound by a button attachment and bracketed by undo hooks;
    box = QVComboBox with a ComboColourScheme, bound by a combo-box attachment;
    button = QVTextButton with its text and ButtonStyle;
    selector = plain juce::TextButton with empty text. */
enum class ControlKind
{
    knob,
    toggleSwitch,
    box,
    button,
    selector
};

enum class PlacementForm
{
    none,    // never placed, never added to the window
    rect,    // R (x, y, w, h): by the top-left corner
    centred  // C (cx, cy, d): a d x d square centred on (cx, cy)
};

/** A control's place on the design canvas. For the centred form x and y are the
    centre and w = h = d. Coordinates may be half units. */
struct CanvasPlacement
{
    PlacementForm form = PlacementForm::none;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;

    bool isPlaced() const noexcept { return form != PlacementForm::none; }

    /** The placement as a top-left canvas rectangle; empty when unplaced. */
    juce::Rectangle<float> getCanvasRect() const noexcept;
    juce::Point<float> getCanvasCentre() const noexcept;

    /** The placement scaled into bounds (the editor's local bounds); empty when unplaced. */
    juce::Rectangle<int> scaledTo (juce::Rectangle<int> bounds) const;
};

constexpr CanvasPlacement R (float x, float y, float w, float h) noexcept { return { PlacementForm::rect, x, y, w, h }; }
constexpr CanvasPlacement C (float cx, float cy, float d) noexcept { return { PlacementForm::centred, cx, cy, d, d }; }
constexpr CanvasPlacement unplaced {};

/** Where a box's items come from. Item ids count from 1 in the order given. */
enum class BoxItems
{
    none,
    presetMenu,       // built by the preset bar
    fixedList,        // itemTexts, '|' between items
    modDestinations,  // getModDestinationNames
    lfoDestinations,  // getLfoDestinationNames
    stepCounts        // "1" to "16"; items 9 to 16 enabled only in chain mode
};

/** The value a knob returns to on double-click, Alt-click and ctrl-click. */
enum class KnobReset
{
    parameterDefault,
    zero,
    fixedValue  // ControlSpec::resetValue
};

/** Setup of a control beyond its kind. */
namespace ControlFlags
{
enum : unsigned
{
    none = 0,
    visible = 1u << 0,               // drawn by itself; every other control is transparent
    largeKnob = 1u << 1,             // one of the five large knobs
    syncModeHook = 1u << 2,          // works in tempo divisions while lfoSync > 0.5
    triggeredOnMouseDown = 1u << 3,
    togglesOnClick = 1u << 4,
    positionSwitch = 1u << 5         // the nine-position clock multiplier: range 0..8, interval 1,
                                     // drag sensitivity 180 pixels, not bound by bindKnobToParameter
};
} // namespace ControlFlags

/** One control of the window, in the editor's declaration order. */
struct ControlSpec
{
    const char* member;       // the QVEditor member
    ControlKind kind;
    int style;                // KnobStyle, ButtonStyle or ComboColourScheme
    const char* parameterId;  // "" when the control carries no parameter
    const char* text;         // button text, "" for none
    CanvasPlacement placement;
    BoxItems items = BoxItems::none;
    const char* itemTexts = "";  // fixed lists only
    KnobReset reset = KnobReset::parameterDefault;
    float resetValue = 0.0f;
    unsigned flags = ControlFlags::none;
    const char* tooltip = "";

    bool has (unsigned flag) const noexcept { return (flags & flag) != 0; }
};

constexpr int numInventoryControls = 61;

/** The panel's controls: what each is bound to, its look and its place. The panel
    artwork, the drawing and the editor's layout all read this one table. */
extern const std::array<ControlSpec, numInventoryControls> controlInventory;

/** The row of a member, or nullptr. */
const ControlSpec* findControlSpec (const juce::String& member);

/** The item texts of a box, for the sources that do not depend on the editor. */
juce::StringArray getBoxItemTexts (const ControlSpec& spec);

//==============================================================================
/** The 64 sequencer step knobs: four lanes of 16 steps, KnobStyle 2. Steps s and
    s + 8 share a place; one page shows at a time. */
struct StepLaneSpec
{
    const char* member;          // the QVEditor array of 16 knobs
    const char* parameterPrefix; // + the zero-based step number
    float top;                   // canvas y of the knob row
    double stepSize;             // keyboard step
    bool stepInProportion;       // the step is a fraction of the travel, else parameter units
};

constexpr int numStepLanes = 4;
constexpr int stepKnobStyle = 2;
constexpr float stepKnobSize = 45.0f;

extern const std::array<StepLaneSpec, numStepLanes> stepLanes;  // pitch, velocity, mod A, mod B
extern const std::array<float, 8> stepColumnCentres;           // canvas x of the eight columns

/** R (X[step mod 8] - 22.5, Y[lane], 45, 45). */
CanvasPlacement getStepKnobPlacement (int lane, int step) noexcept;

//==============================================================================
/** The selector rows: plain transparent buttons over the panel's selector keys. Each
    selects one item of its (unplaced) box as one undo step; the last one is ZERO,
    which sets every step velocity to its minimum. */
struct SelectorSpec
{
    const char* boxMember;  // "" for ZERO
    int itemId;             // 0 for ZERO
    CanvasPlacement placement;
};

constexpr int numSelectorButtons = 20;
constexpr int zeroSelectorIndex = 19;

extern const std::array<SelectorSpec, numSelectorButtons> selectorButtonSpecs;

} // namespace zantor
