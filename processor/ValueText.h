#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace zantor
{

/** How a parameter shows its value as text. The numbers are stable. */
enum class ValueTextKind
{
    Frequency = 0,
    LfoRate = 1,
    Time = 2,
    Semitones = 3,
    Percent = 4,
    Multiplier = 5,
    Bipolar = 6,
    Integer = 7,
    Tempo = 8
};

/** One tempo division of the synced LFO. */
struct SyncDivision
{
    const char* name;
    double beats; // length in quarter-note beats
};

constexpr int numSyncDivisions = 8;
extern const SyncDivision syncDivisions[numSyncDivisions];

/** A shared slot that a parameter's text functions use to reach a parameter once
    the layout has created it. It is empty until then. */
using ParameterCell = std::shared_ptr<juce::RangedAudioParameter*>;
ParameterCell makeParameterCell();

/** A typed text split into its number and unit. */
struct NumberAndUnit
{
    bool hasNumber = false;
    bool leadingX = false;
    double number = 0.0;
    juce::String unit;
    juce::String compactText;
};

ValueTextKind getValueTextKind (const juce::String& parameterId);

juce::String valueToText (ValueTextKind kind, double value, bool syncOn);
juce::String formatFrequency (double hz);
juce::String formatTime (double seconds);

/** printf-style formatting of one double that ignores the C locale: the decimal
    point is always '.', whatever locale the host runs under. Supports the
    conversions used by the value texts: %.Nf with literal text around it and %%. */
juce::String formatValue (const char* format, double value);

NumberAndUnit splitNumberAndUnit (const juce::String& text);
bool parseValueText (ValueTextKind kind, const juce::String& text, bool syncOn, double& result);
bool parseSyncDivision (const juce::String& compactText, double& cyclesPerBeat);

const char* syncDivisionName (int index);
double syncDivisionCyclesPerBeat (int index);
int nearestSyncDivision (double cyclesPerBeat);

bool textToBool (const ParameterCell& cell, const juce::String& text);
int textToIndex (const juce::StringArray& choices, const ParameterCell& cell, int defaultIndex, const juce::String& text);

/** The text functions that the parameter factories install. */
std::function<juce::String (float, int)> makeFloatValueToText (ValueTextKind kind, ParameterCell syncCell);
std::function<float (const juce::String&)> makeFloatTextToValue (ValueTextKind kind,
                                                                 ParameterCell syncCell,
                                                                 ParameterCell ownCell,
                                                                 juce::NormalisableRange<float> range,
                                                                 float defaultValue);
std::function<int (const juce::String&)> makeChoiceTextToIndex (juce::StringArray choices, ParameterCell ownCell, int defaultIndex);
std::function<bool (const juce::String&)> makeSwitchTextToValue (ParameterCell ownCell);

} // namespace zantor
