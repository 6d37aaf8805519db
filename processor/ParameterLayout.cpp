/*
 * Builds the plug-in's parameter set, along with the name lists and ID helpers that other code
 * uses to address it. Each factory binds ValueText conversion functions to a fresh parameter cell
 * before the parameter exists, then stores the new parameter's pointer in that cell, so parsing
 * text can reach the finished parameter. createParameterLayout pushes every parameter in a fixed
 * order, checks the count against numParameters and moves them into the layout. Inserting or
 * moving one parameter shifts the position of every later one.
 */
#include "processor/ParameterLayout.h"

#include "processor/ValueText.h"

namespace zantor
{

// get() turns the stored normalised value into a bool at AudioParameterBool's 0.5 threshold, so a
// host that writes 0.7 reads back 1.0 here.
float SwitchParameter::getValue() const
{
    return get() ? 1.0f : 0.0f;
}

const juce::StringArray& getModDestinationNames()
{
    // Built once, on the first call, and shared by both mod lanes. A choice parameter's value is
    // its position in this list, so reordering entries changes which destination a stored index
    // selects. Index 0, OFF, is the default.
    static const juce::StringArray names {
        "OFF", "CUTOFF", "RESONANCE", "VCF EG", "NOISE VCF", "FM AMT", "VCO1 PITCH", "VCO2 PITCH",
        "NOISE", "NOISE COL", "CLICK LVL", "VCO DEC", "VCO2 DEC", "VCF DEC", "VCA DEC", "VCA EG",
        "PRE DRV", "POST DRV", "LFO RATE", "LFO AMT", "PAN", "UNTZ", "VCO1 LVL", "VCO2 LVL",
        "VCO1 PITCH EG", "VCO2 PITCH EG"
    };
    return names;
}

const juce::StringArray& getLfoDestinationNames()
{
    // Matches the mod list only up to index 17 (POST DRV). From 18 on the entries differ: 18 is
    // LFO RATE in the mod list but PAN here. An index from one list therefore names a different
    // destination in the other.
    static const juce::StringArray names {
        "OFF", "CUTOFF", "RESONANCE", "VCF EG", "NOISE VCF", "FM AMT", "VCO1 PITCH", "VCO2 PITCH",
        "NOISE", "NOISE COL", "CLICK LVL", "VCO DEC", "VCO2 DEC", "VCF DEC", "VCA DEC", "VCA EG",
        "PRE DRV", "POST DRV", "PAN", "UNTZ", "CLICK TUNE", "NOISE DEC", "CLICK DEC", "VEL", "PITCH",
        "VCO1 LVL", "VCO2 LVL", "VCO1 PITCH EG", "VCO2 PITCH EG"
    };
    return names;
}

juce::String getModDestinationParamID (int lane)
{
    // 'A' + lane gives the letter. Only lanes 0 and 1 are registered in createParameterLayout, so
    // lane 2 would give an ID that no parameter has.
    return juce::String ("mod") + juce::String::charToString ((juce::juce_wchar) ('A' + lane)) + "Dest";
}

juce::String makeIndexedParamID (const juce::String& prefix, int index)
{
    // IDs count from 0, while the display names built in createParameterLayout count from 1:
    // stepPitch0 is named Step Pitch 1.
    return prefix + juce::String (index);
}

namespace
{
using ParameterList = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;

juce::AudioProcessorParameter::Category genericCategory()
{
    return juce::AudioProcessorParameter::genericParameter;
}

// setSkewForCentre makes the normalised midpoint 0.5 map to centre. For the cutoff range 20 to
// 20000 with centre 800, half of a control's travel covers 20 to 800. An interval of 0 leaves
// values unquantised.
juce::NormalisableRange<float> centredRange (float start, float end, float centre, float interval = 0.0f)
{
    juce::NormalisableRange<float> range (start, end, interval);
    range.setSkewForCentre (centre);
    return range;
}

juce::NormalisableRange<float> linearRange (float start, float end)
{
    // Skew 1 keeps the mapping linear. The 0.01 interval snaps every value to hundredths, so a 0
    // to 1 range has 100 steps and the 0 to 120 step pitch range has 12000.
    return { start, end, 0.01f, 1.0f };
}

// The value kind is looked up from the ID. The text-to-value function is bound to the range, the
// default and this parameter's own cell; the value-to-text function is bound only to syncCell. The
// cell receives the new parameter's pointer right after construction, before the parameter is
// returned.
std::unique_ptr<juce::RangedAudioParameter> makeFloatParameter (const juce::String& id,
                                                                const juce::String& name,
                                                                juce::NormalisableRange<float> range,
                                                                float defaultValue,
                                                                ParameterCell syncCell = {})
{
    const auto kind = getValueTextKind (id);
    auto cell = makeParameterCell();

    auto attributes = juce::AudioParameterFloatAttributes()
                          .withCategory (genericCategory())
                          .withStringFromValueFunction (makeFloatValueToText (kind, syncCell))
                          .withValueFromStringFunction (makeFloatTextToValue (kind, syncCell, cell, range, defaultValue));

    auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
    *cell = parameter.get();
    return parameter;
}

std::unique_ptr<juce::RangedAudioParameter> makeLinearFloatParameter (const juce::String& id,
                                                                      const juce::String& name,
                                                                      float min,
                                                                      float max,
                                                                      float defaultValue)
{
    return makeFloatParameter (id, name, linearRange (min, max), defaultValue);
}

// Only text parsing is customised here; the displayed text stays AudioParameterChoice's own, the
// choice name.
std::unique_ptr<juce::RangedAudioParameter> makeChoiceParameter (const juce::String& id,
                                                                 const juce::String& name,
                                                                 const juce::StringArray& choices,
                                                                 int defaultIndex)
{
    auto cell = makeParameterCell();
    auto attributes = juce::AudioParameterChoiceAttributes()
                          .withCategory (genericCategory())
                          .withValueFromStringFunction (makeChoiceTextToIndex (choices, cell, defaultIndex));

    auto parameter = std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { id, 0 }, name, choices, defaultIndex, attributes);
    *cell = parameter.get();
    return parameter;
}

// Builds a SwitchParameter rather than a plain AudioParameterBool, so every switch reads back as 0
// or 1.
std::unique_ptr<juce::RangedAudioParameter> makeSwitchParameter (const juce::String& id, const juce::String& name, bool defaultOn)
{
    auto cell = makeParameterCell();
    auto attributes = juce::AudioParameterBoolAttributes()
                          .withCategory (genericCategory())
                          .withValueFromStringFunction (makeSwitchTextToValue (cell));

    auto parameter = std::make_unique<SwitchParameter> (juce::ParameterID { id, 0 }, name, defaultOn, attributes);
    *cell = parameter.get();
    return parameter;
}

// Choice i holds the text i + 1, running from "1" to "16". The default index 15 used below
// therefore selects 16 steps.
juce::StringArray stepCountChoices()
{
    juce::StringArray choices;
    for (int i = 1; i <= numSteps; ++i)
        choices.add (juce::String (i));
    return choices;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    ParameterList p;
    p.reserve (numParameters);

    // One range object backs every parameter of a kind, e.g. decayRange serves the VCO, VCO 2 and
    // VCA decays, so their skew stays identical.
    const auto decayRange = centredRange (0.01f, 2.0f, 0.4f);
    const auto vcfDecayRange = centredRange (0.01f, 10.0f, 1.5f);
    const auto vcoFreqRange = centredRange (1.0f, 8000.0f, 600.0f, 0.01f);
    const auto cutoffRange = centredRange (20.0f, 20000.0f, 800.0f);

    p.push_back (makeFloatParameter ("vcoDecay", "VCO Decay", decayRange, 0.3f));
    p.push_back (makeFloatParameter ("vco1Freq", "VCO 1 Freq", vcoFreqRange, 75.85f));
    p.push_back (makeLinearFloatParameter ("vco1EgAmt", "VCO 1 EG Amt", -60.0f, 60.0f, 0.0f));
    p.push_back (makeLinearFloatParameter ("fmAmount", "FM Amount", 0.0f, 1.0f, 0.0f));
    p.push_back (makeFloatParameter ("vco2Freq", "VCO 2 Freq", vcoFreqRange, 330.0f));
    p.push_back (makeLinearFloatParameter ("vco2EgAmt", "VCO 2 EG Amt", -60.0f, 60.0f, 0.0f));
    p.push_back (makeLinearFloatParameter ("noiseLevel", "Noise Level", 0.0f, 1.0f, 0.0f));
    p.push_back (makeLinearFloatParameter ("vco1Level", "VCO 1 Level", 0.0f, 1.0f, 0.6f));
    p.push_back (makeLinearFloatParameter ("vco2Level", "VCO 2 Level", 0.0f, 1.0f, 0.0f));
    p.push_back (makeFloatParameter ("vco2Decay", "VCO 2 Decay", decayRange, 0.3f));
    p.push_back (makeChoiceParameter ("vcoEgShape", "VCO EG Shape", { "EXP", "LIN", "LOG" }, 1));
    p.push_back (makeFloatParameter ("cutoff", "Cutoff", cutoffRange, 5515.448f));
    p.push_back (makeLinearFloatParameter ("resonance", "Resonance", 0.0f, 1.0f, 0.0f));
    p.push_back (makeFloatParameter ("vcfDecay", "VCF Decay", vcfDecayRange, 0.3f));
    p.push_back (makeLinearFloatParameter ("vcfEgAmt", "VCF EG Amt", -1.0f, 1.0f, 0.0f));
    p.push_back (makeLinearFloatParameter ("noiseVcfMod", "Noise VCF Mod", 0.0f, 1.0f, 0.0f));
    p.push_back (makeFloatParameter ("vcaDecay", "VCA Decay", decayRange, 0.04335182f));
    p.push_back (makeLinearFloatParameter ("vcaEg", "VCA EG", 0.0f, 1.0f, 0.0f));
    p.push_back (makeLinearFloatParameter ("preTrim", "Pre Trim", 0.1f, 2.0f, 0.84f));
    p.push_back (makeLinearFloatParameter ("volume", "Volume", 0.0f, 1.0f, 0.8f));
    p.push_back (makeLinearFloatParameter ("noiseColor", "Noise Color", -1.0f, 1.0f, 0.0f));
    p.push_back (makeLinearFloatParameter ("velVcfDecaySens", "Vel VCF Decay", 0.0f, 1.0f, 0.5f));
    p.push_back (makeLinearFloatParameter ("untz", "UNTZ", -1.0f, 1.0f, 0.0f));

    // Two lanes, Mod A and Mod B, both start on OFF. Their IDs come from getModDestinationParamID,
    // so lookups elsewhere build the same strings.
    for (int lane = 0; lane < 2; ++lane)
        p.push_back (makeChoiceParameter (getModDestinationParamID (lane),
                                          juce::String ("Mod ") + juce::String::charToString ((juce::juce_wchar) ('A' + lane)) + " Destination",
                                          getModDestinationNames(),
                                          0));

    // Default index 4 is 1x.
    p.push_back (makeChoiceParameter ("clockMult", "Clock Multiplier", { "1/5", "1/4", "1/3", "1/2", "1x", "2x", "3x", "4x", "6x" }, 4));

    const auto stepCounts = stepCountChoices();
    p.push_back (makeChoiceParameter ("pitchSteps", "Pitch Steps", stepCounts, 15));
    p.push_back (makeChoiceParameter ("velSteps", "Velocity Steps", stepCounts, 15));
    p.push_back (makeChoiceParameter ("modASteps", "Mod A Steps", stepCounts, 15));
    p.push_back (makeChoiceParameter ("modBSteps", "Mod B Steps", stepCounts, 15));

    // Four parameters per step, interleaved. Thirty parameters precede the loop, so step n's pitch
    // sits at position 30 + 4n and its Mod B at 33 + 4n; step 15's pitch is at 90, and the loop
    // ends at position 94.
    for (int n = 0; n < numSteps; ++n)
    {
        const auto number = juce::String (n + 1);
        p.push_back (makeLinearFloatParameter (makeIndexedParamID ("stepPitch", n), "Step Pitch " + number, 0.0f, 120.0f, 60.0f));
        p.push_back (makeLinearFloatParameter (makeIndexedParamID ("stepVel", n), "Step Velocity " + number, 0.0f, 1.0f, 0.8f));
        p.push_back (makeLinearFloatParameter (makeIndexedParamID ("stepModA", n), "Step Mod A " + number, 0.0f, 1.0f, 0.5f));
        p.push_back (makeLinearFloatParameter (makeIndexedParamID ("stepModB", n), "Step Mod B " + number, 0.0f, 1.0f, 0.5f));
    }

    p.push_back (makeChoiceParameter ("seqPitchMod", "SEQ Pitch Mod", { "VCO 1+2", "OFF", "VCO 2" }, 0));
    p.push_back (makeSwitchParameter ("hardSync", "Hard Sync", false));
    // The two wave lists differ, so index 2 is Metal for VCO 1 but Sine for VCO 2.
    p.push_back (makeChoiceParameter ("vco1Wave", "VCO 1 Wave", { "Square", "Triangle", "Metal", "Sine" }, 0));
    p.push_back (makeChoiceParameter ("vco2Wave", "VCO 2 Wave", { "Square", "Triangle", "Sine" }, 0));
    p.push_back (makeChoiceParameter ("vcfMode", "VCF Mode", { "LP", "HP" }, 0));
    p.push_back (makeFloatParameter ("clickTune", "Click Tune", centredRange (20.0f, 8000.0f, 600.0f), 800.0f));
    p.push_back (makeFloatParameter ("clickDecay", "Click Decay", centredRange (0.005f, 0.2f, 0.035f), 0.015f));
    p.push_back (makeLinearFloatParameter ("clickLevel", "Click Level", 0.0f, 1.0f, 0.0f));
    p.push_back (makeFloatParameter ("vcaAttack", "VCA Attack", centredRange (0.001f, 0.5f, 0.02f), 0.001f));

    // Both drives share this range, and their default of 1 is its lower end.
    const auto driveRange = centredRange (1.0f, 10.0f, 2.5f);
    p.push_back (makeFloatParameter ("preDrive", "Pre Drive", driveRange, 1.0f));
    p.push_back (makeFloatParameter ("postDrive", "Post Drive", driveRange, 1.0f));

    // lfoRate reads the lfoSync switch through this cell, filled once lfoSync exists.
    auto lfoSyncCell = makeParameterCell();
    p.push_back (makeFloatParameter ("lfoRate", "LFO Rate", centredRange (0.01f, 20.0f, 2.0f), 1.0f, lfoSyncCell));
    p.push_back (makeChoiceParameter ("lfoWave", "LFO Wave", { "TRI", "SAW", "SQR", "SH" }, 0));
    // The line after this push takes p.back(), which at that moment is this switch. Any push
    // placed between them would put another parameter in the cell that lfoRate reads.
    p.push_back (makeSwitchParameter ("lfoSync", "LFO Sync", false));
    *lfoSyncCell = p.back().get();
    p.push_back (makeSwitchParameter ("lfoRetrig", "LFO Retrig", false));
    p.push_back (makeChoiceParameter ("lfoDest", "LFO Dest", getLfoDestinationNames(), 0));
    p.push_back (makeLinearFloatParameter ("lfoAmt", "LFO Amt", 0.0f, 1.0f, 0.5f));

    // All sixteen step switches start on and follow the LFO parameters, at positions 111 to 126.
    for (int n = 0; n < numSteps; ++n)
        p.push_back (makeSwitchParameter (makeIndexedParamID ("stepActive", n), "Step Active " + juce::String (n + 1), true));

    p.push_back (makeSwitchParameter ("seqRun", "SEQ Run", true));
    p.push_back (makeFloatParameter ("tempo", "Tempo", centredRange (30.0f, 300.0f, 120.0f), 120.0f));
    p.push_back (makeLinearFloatParameter ("swing", "Swing", 0.0f, 0.5f, 0.0f));
    p.push_back (makeFloatParameter ("noiseDecay", "Noise Decay", centredRange (0.005f, 2.0f, 0.3f), 0.04101524f));
    p.push_back (makeSwitchParameter ("noiseVcfBypass", "Noise Bypass VCF", false));
    p.push_back (makeSwitchParameter ("clickVcfBypass", "Click Bypass VCF", false));
    p.push_back (makeSwitchParameter ("seqResetOnStart", "SEQ Reset On Start", false));

    // jassert checks only in debug builds, so a wrong count goes unnoticed in a release build.
    jassert ((int) p.size() == numParameters);
    // Move iterators hand each unique_ptr's ownership to the layout, leaving p holding null
    // pointers when it goes out of scope.
    return { std::make_move_iterator (p.begin()), std::make_move_iterator (p.end()) };
}

} // namespace zantor
