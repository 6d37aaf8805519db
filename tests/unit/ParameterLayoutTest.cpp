/*
 * Checks the parameter set that QVProcessor registers: its order, flags, names, ranges, defaults,
 * skew centres, choice lists and switch rounding, plus the helpers that build parameter IDs. The
 * fixture owns one processor per test and looks parameters up by ID through its parameter tree.
 */
#include "processor/ParameterLayout.h"
#include "processor/QVProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ProcessorFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;

    // Looks a parameter up in the processor's tree by ID and records a failure naming the ID when
    // it is missing.
    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.getParameterTree().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }
};

using ParameterLayout = ProcessorFixture;

TEST_F (ParameterLayout, RegistersAllParametersInTheirFixedOrder)
{
    const auto& all = processor.getParameters();
    // The anchors below pin chosen indices, so inserting a parameter earlier in the layout shifts
    // them and fails here.
    ASSERT_EQ (all.size(), zantor::numParameters);

    // Step parameters are interleaved, four per step, from index 30: stepPitch0 is 30, stepVel0 31
    // and stepPitch1 34. Step 15's last one, stepModB15, is 30 + 15 * 4 + 3 = 93. The sixteen
    // stepActive switches run from 111 to 126.
    const std::pair<int, const char*> anchors[] = {
        { 0, "vcoDecay" }, { 11, "cutoff" }, { 22, "untz" }, { 23, "modADest" }, { 24, "modBDest" },
        { 25, "clockMult" }, { 29, "modBSteps" }, { 30, "stepPitch0" }, { 31, "stepVel0" }, { 34, "stepPitch1" },
        { 93, "stepModB15" }, { 94, "seqPitchMod" }, { 105, "lfoRate" }, { 110, "lfoAmt" }, { 111, "stepActive0" },
        { 126, "stepActive15" }, { 127, "seqRun" }, { 128, "tempo" }, { 133, "seqResetOnStart" }
    };

    for (auto [index, id] : anchors)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (all[index])->paramID, id) << index;
}

TEST_F (ParameterLayout, EveryParameterIsAutomatableGenericAndUnlabelled)
{
    for (auto* p : processor.getParameters())
    {
        // The cast has to succeed for every parameter so that its paramID can tag each failure.
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);
        EXPECT_TRUE (p->isAutomatable()) << ranged->paramID;
        EXPECT_FALSE (p->isMetaParameter()) << ranged->paramID;
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter) << ranged->paramID;
        EXPECT_TRUE (p->getLabel().isEmpty()) << ranged->paramID;
        EXPECT_EQ (ranged->getVersionHint(), 0) << ranged->paramID;
    }
}

TEST_F (ParameterLayout, NamesRangesAndDefaults)
{
    struct Row
    {
        const char* id;
        const char* name;
        float start, end, defaultValue;
    };

    const Row rows[] = {
        { "vcoDecay", "VCO Decay", 0.01f, 2.0f, 0.3f },
        { "vco1Freq", "VCO 1 Freq", 1.0f, 8000.0f, 75.85f },
        { "cutoff", "Cutoff", 20.0f, 20000.0f, 5515.448f },
        { "vcfDecay", "VCF Decay", 0.01f, 10.0f, 0.3f },
        { "vcaDecay", "VCA Decay", 0.01f, 2.0f, 0.04335182f },
        { "preTrim", "Pre Trim", 0.1f, 2.0f, 0.84f },
        { "velVcfDecaySens", "Vel VCF Decay", 0.0f, 1.0f, 0.5f },
        { "untz", "UNTZ", -1.0f, 1.0f, 0.0f },
        { "stepPitch15", "Step Pitch 16", 0.0f, 120.0f, 60.0f },
        { "stepVel3", "Step Velocity 4", 0.0f, 1.0f, 0.8f },
        { "clickDecay", "Click Decay", 0.005f, 0.2f, 0.015f },
        { "vcaAttack", "VCA Attack", 0.001f, 0.5f, 0.001f },
        { "lfoRate", "LFO Rate", 0.01f, 20.0f, 1.0f },
        { "tempo", "Tempo", 30.0f, 300.0f, 120.0f },
        { "swing", "Swing", 0.0f, 0.5f, 0.0f },
        { "noiseDecay", "Noise Decay", 0.005f, 2.0f, 0.04101524f },
    };

    for (const auto& row : rows)
    {
        auto& p = parameter (row.id);
        // A limit of 100 characters lets names be compared without truncation.
        EXPECT_EQ (p.getName (100), row.name);
        EXPECT_FLOAT_EQ (p.getNormalisableRange().start, row.start) << row.id;
        EXPECT_FLOAT_EQ (p.getNormalisableRange().end, row.end) << row.id;
        // The default is stored normalised, so it is converted back to the plain range before
        // comparing.
        EXPECT_FLOAT_EQ (p.convertFrom0to1 (p.getDefaultValue()), row.defaultValue) << row.id;
    }
}

TEST_F (ParameterLayout, CentredRangesPutTheCentreAtHalfTravel)
{
    const std::pair<const char*, float> centres[] = {
        { "cutoff", 800.0f }, { "tempo", 120.0f }, { "lfoRate", 2.0f }, { "clickDecay", 0.035f },
        { "vcoDecay", 0.4f }, { "preDrive", 2.5f }, { "swing", 0.25f }, { "stepPitch0", 60.0f }
    };

    // Each listed value must sit at half travel, within a relative error of 1e-5. Cutoff spans 20
    // to 20000 yet reads 800 at 0.5. Tempo's 120 is not the 165 midpoint of 30 to 300 either, so
    // both ranges are skewed.
    for (auto [id, centre] : centres)
        EXPECT_NEAR (parameter (id).convertFrom0to1 (0.5f), centre, centre * 1e-5f) << id;

    // vco1Freq snaps to steps of 0.01; cutoff and clickTune have interval 0 and so are continuous.
    EXPECT_FLOAT_EQ (parameter ("vco1Freq").getNormalisableRange().interval, 0.01f);
    EXPECT_FLOAT_EQ (parameter ("cutoff").getNormalisableRange().interval, 0.0f);
    EXPECT_FLOAT_EQ (parameter ("clickTune").getNormalisableRange().interval, 0.0f);
}

TEST_F (ParameterLayout, ChoicesAndTheirDefaults)
{
    struct Row
    {
        const char* id;
        int numChoices;
        const char* defaultChoice;
    };

    const Row rows[] = {
        { "vcoEgShape", 3, "LIN" }, { "modADest", 26, "OFF" }, { "modBDest", 26, "OFF" }, { "clockMult", 9, "1x" },
        { "pitchSteps", 16, "16" }, { "modBSteps", 16, "16" }, { "seqPitchMod", 3, "VCO 1+2" }, { "vco1Wave", 4, "Square" },
        { "vco2Wave", 3, "Square" }, { "vcfMode", 2, "LP" }, { "lfoWave", 4, "TRI" }, { "lfoDest", 29, "OFF" },
    };

    for (const auto& row : rows)
    {
        // The cast fails for a parameter that is not a choice, which stops that row.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter (row.id));
        ASSERT_NE (choice, nullptr) << row.id;
        EXPECT_EQ (choice->choices.size(), row.numChoices) << row.id;
        EXPECT_EQ (choice->getCurrentChoiceName(), row.defaultChoice) << row.id;
    }

    // Index 20 of the mod-destination names and index 18 of the LFO names are both PAN. Index 28
    // is the last of lfoDest's 29 choices.
    EXPECT_EQ (zantor::getModDestinationNames()[20], "PAN");
    EXPECT_EQ (zantor::getLfoDestinationNames()[18], "PAN");
    EXPECT_EQ (zantor::getLfoDestinationNames()[28], "VCO2 PITCH EG");
}

TEST_F (ParameterLayout, SwitchesReadExactlyZeroOrOne)
{
    auto& hardSync = parameter ("hardSync");
    EXPECT_EQ (hardSync.getValue(), 0.0f);

    // The normalised value rounds at 0.5, so 0.49 reads 0 and 0.5 reads 1. This holds for both the
    // parameter and the tree's raw value.
    hardSync.setValueNotifyingHost (0.49f);
    EXPECT_EQ (hardSync.getValue(), 0.0f);
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue ("hardSync")->load(), 0.0f);

    hardSync.setValueNotifyingHost (0.5f);
    EXPECT_EQ (hardSync.getValue(), 1.0f);
    EXPECT_EQ (processor.getParameterTree().getRawParameterValue ("hardSync")->load(), 1.0f);

    // seqRun and the step-active switches default to on.
    EXPECT_EQ (parameter ("seqRun").getValue(), 1.0f);
    EXPECT_EQ (parameter ("stepActive7").getValue(), 1.0f);
}

TEST (ParameterIds, Builders)
{
    // Index 0 gives modADest and index 1 gives modBDest. makeIndexedParamID appends the index with
    // no separator.
    EXPECT_EQ (zantor::getModDestinationParamID (0), "modADest");
    EXPECT_EQ (zantor::getModDestinationParamID (1), "modBDest");
    EXPECT_EQ (zantor::makeIndexedParamID ("stepVel", 15), "stepVel15");
}
} // namespace
