/*
 * Checks the MIDI controller map. It covers which parameter id each controller number 0 to 127
 * names, and how a 0 to 127 controller value becomes a normalised value for stepped and continuous
 * parameters. It also checks how many divisions each parameter kind gets, and that
 * buildControllerMap links each named controller to that parameter in a real processor's tree. The
 * fixture builds a QVProcessor under JUCE's GUI initialiser.
 */
#include "processor/ControllerMap.h"
#include "processor/QVProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
TEST (ControllerMap, NumbersTheParametersConsecutivelyFrom20)
{
    // Consecutive numbering: 16 step pitches run 37 to 52, velocities 53 to 68 and so on; 110 is a
    // gap between clickLevel and postDrive.
    const std::pair<int, const char*> landmarks[] = {
        { 20, "vcoDecay" }, { 28, "volume" }, { 29, "fmAmount" }, { 36, "vcaDecay" },
        { 37, "stepPitch0" }, { 52, "stepPitch15" }, { 53, "stepVel0" }, { 68, "stepVel15" },
        { 69, "stepModA0" }, { 84, "stepModA15" }, { 85, "stepModB0" }, { 100, "stepModB15" },
        { 101, "seqPitchMod" }, { 106, "clockMult" }, { 109, "clickLevel" }, { 111, "postDrive" },
        { 117, "lfoAmt" },
    };

    for (auto [controller, id] : landmarks)
    {
        // ASSERT ends the test at the first landmark with no parameter id.
        ASSERT_NE (zantor::getControllerParameterId (controller), nullptr) << controller;
        EXPECT_STREQ (zantor::getControllerParameterId (controller), id) << controller;
    }

    for (int controller : { 16, 19, 110, 118, 119, 127, -1 })
        EXPECT_EQ (zantor::getControllerParameterId (controller), nullptr) << controller;
}

TEST (ControllerMap, EveryMappedParameterIsDistinctAndPreDriveHasNone)
{
    std::set<std::string> ids;
    for (int controller = 0; controller < 128; ++controller)
    {
        if (const auto* id = zantor::getControllerParameterId (controller))
        {
            EXPECT_TRUE (ids.insert (id).second) << id;
        }
    }

    // One fewer distinct id than numControllerMappings, and preDrive must not be among them.
    EXPECT_EQ (ids.size(), (size_t) zantor::numControllerMappings - 1);
    EXPECT_EQ (ids.count ("preDrive"), 0u);
}

TEST (ControllerMap, SteppedParametersLandOnTheNearestStep)
{
    struct Case
    {
        int divisions, value;
        float expected;
    };

    // Stepped values become divisions x value / 127 rounded to the nearest step, then divided by
    // divisions: 8 x 64 / 127 = 4.03 gives step 4, so 0.5. Continuous ones take value / 127, and
    // values outside 0 to 127 clamp to the ends.
    const Case cases[] = {
        { 8, 64, 4.0f / 8.0f },  // clockMult: 8 x 64/127 = 4.03 gives "1x"
        { 8, 127, 1.0f },        // "6x"
        { 8, 0, 0.0f },
        { 1, 63, 0.0f },         // a switch: 63/127 = 0.496 is off
        { 1, 64, 1.0f },
        { 2, 32, 0.5f },         // three choices: 2 x 32/127 = 0.504
        { 0, 64, 64.0f / 127.0f }, // continuous: the whole normalised travel
        { 0, 127, 1.0f },
        { 0, 200, 1.0f },
        { 8, -5, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (zantor::controllerValueToNormalised (c.value, c.divisions), c.expected)
            << c.divisions << " divisions, value " << c.value;
}

struct ControllerMapParameters : ::testing::Test
{
    // Declared before the processor, so GUI support is up while it is built and torn down only
    // after it.
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
};

TEST_F (ControllerMapParameters, DivisionsFollowTheParameterKind)
{
    // As the value cases use them: 1 division for a switch, 2 for three choices, 0 for a
    // continuous parameter.
    const std::pair<const char*, int> cases[] = {
        { "clockMult", 8 }, { "seqPitchMod", 2 }, { "vcfMode", 1 }, { "hardSync", 1 },
        { "lfoDest", 28 }, { "cutoff", 0 }, { "stepPitch3", 0 },
    };

    for (auto [id, divisions] : cases)
        EXPECT_EQ (zantor::getControllerDivisions (*tree.getParameter (id)), divisions) << id;
}

TEST_F (ControllerMapParameters, EverySlotButTheStartControlFindsItsParameter)
{
    const auto map = zantor::buildControllerMap (tree);

    for (int controller = 0; controller < 128; ++controller)
    {
        const auto* mapping = zantor::findControllerMapping (map, controller);
        const auto* id = zantor::getControllerParameterId (controller);

        if (id == nullptr)
        {
            // A controller naming no parameter must find no mapping either.
            EXPECT_EQ (mapping, nullptr) << controller;
            continue;
        }

        ASSERT_NE (mapping, nullptr) << controller;
        EXPECT_EQ (mapping->ccNumber, controller);
        // The mapping holds the tree's own parameter object, compared by pointer.
        EXPECT_EQ (mapping->parameter, tree.getParameter (id)) << controller;
    }
}
} // namespace
