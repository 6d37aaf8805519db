/*
 * Holds the canvas coordinates where the painter draws lamps, switches, displays and knob
 * pointers. It also resolves a parameter ID to the place of its knob pointer. findKnobPointerPlace
 * searches the large knobs first, then the fixed pointer centres, then the four step-knob lanes by
 * prefix. Each entry is matched by exact string.
 */
#include "editor/PanelGeometry.h"

#include "editor/DesignCanvas.h"

namespace zantor
{
namespace PanelGeometry
{
namespace
{
using P = juce::Point<float>;

// Pairs a parameter ID with the canvas point its pointer pivots on.
struct PointerCentre
{
    const char* parameterId;
    P centre;
};

// These knobs pivot on a fixed canvas point rather than on the centre of their component bounds.
const PointerCentre pointerCentres[] = {
    { "vco1Level", { 73.0f, 207.2f } },     { "vco1EgAmt", { 513.5f, 173.7f } },   { "vcoDecay", { 513.5f, 248.7f } },
    { "vco2Level", { 73.0f, 347.7f } },     { "vco2EgAmt", { 513.5f, 329.7f } },   { "vco2Decay", { 513.5f, 398.7f } },
    { "fmAmount", { 294.0f, 458.2f } },     { "untz", { 394.5f, 458.7f } },        { "noiseLevel", { 612.5f, 197.2f } },
    { "noiseColor", { 690.0f, 197.2f } },   { "noiseDecay", { 764.5f, 197.2f } },  { "clickLevel", { 612.5f, 375.7f } },
    { "clickTune", { 690.5f, 376.2f } },    { "clickDecay", { 764.5f, 376.2f } },  { "vcfDecay", { 867.0f, 428.2f } },
    { "vcfEgAmt", { 955.0f, 427.7f } },     { "noiseVcfMod", { 1044.0f, 428.7f } }, { "vcaEg", { 1178.0f, 177.7f } },
    { "vcaDecay", { 1297.5f, 177.7f } },    { "preDrive", { 1179.0f, 428.2f } },   { "postDrive", { 1284.0f, 428.2f } },
    { "lfoRate", { 1436.0f, 177.7f } },     { "lfoAmt", { 1559.5f, 177.7f } },     { "swing", { 1495.4f, 720.0f } },
};

// These knobs pivot on the centre of their own bounds, shifted vertically.
struct LargeKnob
{
    const char* parameterId;
    float k; // the pointer centre sits k - 3 canvas units below the centre of the knob
};

// With k = -7 the pivot lies 10 canvas units above the bounds centre; with -4 it lies 7 units
// above.
const LargeKnob largeKnobs[] = {
    { "vco1Freq", -7.0f }, { "vco2Freq", -4.0f }, { "cutoff", -5.0f }, { "resonance", -5.0f }, { "volume", -5.0f },
};

// Indexed in step with stepPointerLanes, so lane i of the step knobs uses prefix i.
const char* const stepLanePrefixes[] = { "stepPitch", "stepVel", "stepModA", "stepModB" };
} // namespace

// Unused lamp slots hold a default point. numLamps keeps them from being drawn.
const std::array<ChoiceLampRow, numChoiceLampRows> choiceLampRows { {
    { "vco1Wave", 4, { P { 144.4f, 227.0f }, P { 193.0f, 226.7f }, P { 241.4f, 227.1f }, P { 289.0f, 226.7f } } },
    { "vco2Wave", 3, { P { 144.2f, 366.5f }, P { 193.0f, 366.6f }, P { 241.4f, 366.5f }, P {} } },
    { "vcoEgShape", 3, { P { 122.4f, 496.9f }, P { 72.6f, 496.8f }, P { 172.0f, 496.9f }, P {} } },
    { "vcfMode", 2, { P { 919.4f, 194.4f }, P { 1011.0f, 194.4f }, P {}, P {} } },
    { "lfoWave", 4, { P { 1416.5f, 283.3f }, P { 1520.6f, 283.1f }, P { 1468.6f, 283.2f }, P { 1573.9f, 283.3f } } },
    { "seqPitchMod", 3, { P { 122.4f, 620.2f }, P { 224.9f, 620.2f }, P { 320.4f, 620.3f }, P {} } },
} };

// Each slot is x, y, width and height on the canvas; each lamp sits to the right of its slot.
const std::array<SlideSwitch, numSlideSwitches> slideSwitches { {
    { "hardSync", { 481.0f, 465.0f, 41.0f, 22.0f }, { 537.0f, 474.8f } },
    { "noiseVcfBypass", { 665.0f, 266.0f, 44.0f, 24.0f }, { 765.4f, 275.3f } },
    { "clickVcfBypass", { 663.0f, 442.0f, 46.0f, 24.0f }, { 765.4f, 452.0f } },
    { "lfoSync", { 1408.0f, 452.0f, 45.0f, 23.0f }, { 1468.9f, 462.8f } },
    { "lfoRetrig", { 1527.0f, 452.0f, 45.0f, 24.0f }, { 1590.4f, 462.8f } },
} };

const std::array<juce::Point<float>, 3> patternLamps { P { 122.5f, 553.6f }, P { 225.6f, 553.7f }, P { 320.5f, 553.6f } };

const juce::Point<float> zeroLamp { 226.4f, 675.4f };
const juce::Point<float> runLamp { 1407.9f, 807.7f };
const juce::Point<float> triggerLamp { 1495.1f, 807.7f };
const juce::Point<float> resetLamp { 1583.0f, 807.7f };

const std::array<juce::Point<float>, 5> presetButtonLamps {
    P { 808.8f, 893.6f }, P { 914.5f, 893.6f }, P { 1013.6f, 893.5f }, P { 1112.0f, 893.6f }, P { 1213.0f, 893.5f }
};

const std::array<juce::Point<float>, 8> stepLamps {
    P { 429.2f, 568.1f }, P { 555.3f, 568.0f }, P { 682.0f, 568.0f }, P { 808.2f, 567.9f },
    P { 933.4f, 567.9f }, P { 1058.1f, 568.0f }, P { 1184.9f, 568.1f }, P { 1311.0f, 568.1f }
};

// Window positions are in whole canvas units. The painter scales the font height by the horizontal
// factor only.
const Display presetDisplay { { 245, 851, 443, 49 }, 23.0f };

const std::array<Display, 3> destinationDisplays { {
    { { 1422, 318, 149, 48 }, 19.0f },
    { { 165, 703, 148, 38 }, 19.0f },
    { { 165, 760, 148, 38 }, 19.0f },
} };

const std::array<Display, 4> stepCountDisplays { {
    { { 366, 589, 38, 28 }, 19.0f },
    { { 366, 649, 38, 28 }, 19.0f },
    { { 366, 707, 38, 28 }, 19.0f },
    { { 366, 763, 38, 28 }, 19.0f },
} };

const juce::Point<float> clockMultCentre { 1495.6f, 612.6f };

// Ordered as clockMultLabels, so position i shows label i. The painter clamps the index to 0
// through 8.
const std::array<juce::Point<float>, numClockMultPositions> clockMultPositions {
    P { 1464.2f, 669.9f }, P { 1451.9f, 643.5f }, P { 1448.7f, 613.3f }, P { 1452.2f, 581.3f }, P { 1495.5f, 581.7f },
    P { 1536.7f, 581.4f }, P { 1540.9f, 613.5f }, P { 1537.6f, 643.6f }, P { 1526.5f, 670.0f }
};

const std::array<const char*, numClockMultPositions> clockMultLabels { "1/5", "1/4", "1/3", "1/2", "1x", "2x", "3x", "4x", "6x" };

// Step n uses column n % 8, so steps 3 and 11 share a column.
const std::array<float, 8> stepPointerColumns { 430.2f, 556.7f, 682.9f, 808.6f, 934.4f, 1059.5f, 1185.6f, 1312.2f };
const std::array<float, 4> stepPointerLanes { 599.3f, 660.3f, 717.5f, 774.3f };

bool findKnobPointerPlace (const juce::String& parameterId, KnobPointerPlace& place)
{
    for (const auto& knob : largeKnobs)
    {
        if (parameterId == knob.parameterId)
        {
            // A large knob's place carries only the offset; its centre comes from the knob bounds
            // when it is drawn.
            place = { true, {}, knob.k - 3.0f };
            return true;
        }
    }

    for (const auto& knob : pointerCentres)
    {
        if (parameterId == knob.parameterId)
        {
            place = { false, knob.centre, 0.0f };
            return true;
        }
    }

    for (size_t lane = 0; lane < stepPointerLanes.size(); ++lane)
    {
        const juce::String prefix (stepLanePrefixes[lane]);

        if (parameterId.startsWith (prefix))
        {
            const auto number = parameterId.substring (prefix.length());

            // An ID that starts with a lane prefix but has no digits, or has other characters
            // after them, gets no pointer. The search does not go on to the other lanes.
            if (number.isEmpty() || ! number.containsOnly ("0123456789"))
                return false;

            const auto step = number.getIntValue();
            // Only steps 0 to 15 are placed. For example, "stepVel11" gives column 3 of lane 1, at
            // (808.6, 660.3).
            if (step < 0 || step >= 16)
                return false;

            place = { false, { stepPointerColumns[(size_t) (step % 8)], stepPointerLanes[lane] }, 0.0f };
            return true;
        }
    }

    return false;
}

float lampSize (int width)
{
    // At the canvas width of 1662 the lamp size is 3.8; at 831 it is 1.9.
    return 3.8f * (float) width / (float) DesignCanvas::width;
}

} // namespace PanelGeometry
} // namespace zantor
