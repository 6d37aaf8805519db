/*
 * Tests the value-text layer for parameters: how a parameter id selects a text kind, how each kind
 * formats a value with its unit and precision, how typed text is compacted and split into number
 * and unit, and which unit words each kind accepts. Further tests cover the tempo-sync division
 * table and independence from the C locale. They also cover the std::function wrappers that read a
 * parameter through a shared cell when called, so rejected text keeps the parameter's current
 * value, or a default when the cell holds nothing.
 */
#include "processor/ValueText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <initializer_list>
#include <string>

namespace
{
using zantor::ValueTextKind;

juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}

// Sets one locale category for the length of a test, trying the candidates in turn.
class ScopedLocale
{
public:
    // The current locale name is copied into a std::string at once, because the pointer setlocale
    // returns may be overwritten by the next setlocale call.
    ScopedLocale (int categoryToSet, std::initializer_list<const char*> candidates)
        : category (categoryToSet), previous (std::setlocale (categoryToSet, nullptr))
    {
        // The first candidate the C library accepts wins. If none is accepted, active stays false
        // and the category is left as it was, since a failed setlocale changes nothing.
        for (auto* name : candidates)
        {
            if (std::setlocale (category, name) != nullptr)
            {
                active = true;
                return;
            }
        }
    }

    // Restores the saved name whether or not a candidate was set, so a test that skips still
    // leaves the locale as it found it.
    ~ScopedLocale()
    {
        std::setlocale (category, previous.c_str());
    }

    // Tests read this to skip when no candidate locale is installed on the machine.
    bool active = false;

private:
    int category;
    std::string previous;
};

// Skews the range so that centre maps to the normalised midpoint 0.5, as the test parameters below
// need.
juce::NormalisableRange<float> centredRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end);
    range.setSkewForCentre (centre);
    return range;
}

TEST (ValueTextKinds, FollowFromTheParameterId)
{
    // The id match is case sensitive and needs the whole stem: "Cutoff" and "stepPitc" both fall
    // through to Percent, which acts as the default kind.
    const std::pair<const char*, ValueTextKind> cases[] = {
        { "vco1Freq", ValueTextKind::Frequency },
        { "clickTune", ValueTextKind::Frequency },
        { "cutoff", ValueTextKind::Frequency },
        { "lfoRate", ValueTextKind::LfoRate },
        { "vcoDecay", ValueTextKind::Time },
        { "clickDecay", ValueTextKind::Time },
        { "vcaAttack", ValueTextKind::Time },
        { "vco2EgAmt", ValueTextKind::Semitones },
        { "preTrim", ValueTextKind::Multiplier },
        { "postDrive", ValueTextKind::Multiplier },
        { "stepPitch0", ValueTextKind::Integer },
        { "stepPitch15", ValueTextKind::Integer },
        { "vcfEgAmt", ValueTextKind::Bipolar },
        { "untz", ValueTextKind::Bipolar },
        { "tempo", ValueTextKind::Tempo },
        { "resonance", ValueTextKind::Percent },
        { "stepVel3", ValueTextKind::Percent },
        { "swing", ValueTextKind::Percent },
        { "Cutoff", ValueTextKind::Percent },
        { "stepPitc", ValueTextKind::Percent },
    };

    for (auto [id, kind] : cases)
        EXPECT_EQ (zantor::getValueTextKind (id), kind) << id;
}

TEST (ValueTextFormatting, EveryKindWritesItsUnitAndPrecision)
{
    struct Case
    {
        ValueTextKind kind;
        double value;
        bool syncOn;
        const char* expected;
    };

    // The unit switch is decided on the unrounded value: 999.96 Hz stays in Hz and prints "1000.0
    // Hz", and 0.00999 s stays below 10 ms and keeps one decimal as "10.0 ms". kHz drops trailing
    // zeros (1.25, 1.5, 10). Synced rates of 1.5 and 3 sit halfway between two divisions in linear
    // terms and land on the faster one. Values at or below the slowest division print "4 bars".
    // Semitones always carry a sign and never show "-0.0". Integer ties go to even (2.5 → 2, 3.5 →
    // 4). An unknown kind yields an empty string.
    const Case cases[] = {
        { ValueTextKind::Frequency, 440.0, false, "440.0 Hz" },
        { ValueTextKind::Frequency, 999.96, false, "1000.0 Hz" },
        { ValueTextKind::Frequency, 1000.0, false, "1 kHz" },
        { ValueTextKind::Frequency, 1250.0, false, "1.25 kHz" },
        { ValueTextKind::Frequency, 1500.0, false, "1.5 kHz" },
        { ValueTextKind::Frequency, 10000.0, false, "10 kHz" },
        { ValueTextKind::Frequency, 20000.0, false, "20 kHz" },
        { ValueTextKind::LfoRate, 1.0, true, "1/4" },
        { ValueTextKind::LfoRate, 4.0, true, "1/16" },
        { ValueTextKind::LfoRate, 3.0, true, "1/16" },
        { ValueTextKind::LfoRate, 0.0625, true, "4 bars" },
        { ValueTextKind::LfoRate, 0.0, true, "4 bars" },
        { ValueTextKind::LfoRate, 1.0, false, "1.0 Hz" },
        { ValueTextKind::Time, 0.3, false, "300 ms" },
        { ValueTextKind::Time, 0.0052, false, "5.2 ms" },
        { ValueTextKind::Time, 0.02, false, "20 ms" },
        { ValueTextKind::Time, 0.00999, false, "10.0 ms" },
        { ValueTextKind::Time, (double) 0.01f, false, "10.0 ms" },
        { ValueTextKind::Time, 1.0, false, "1.00 s" },
        { ValueTextKind::Time, 2.5, false, "2.50 s" },
        { ValueTextKind::Semitones, 0.04, false, "+0.0 st" },
        { ValueTextKind::Semitones, -0.04, false, "+0.0 st" },
        { ValueTextKind::Semitones, -0.06, false, "-0.1 st" },
        { ValueTextKind::Semitones, 12.0, false, "+12.0 st" },
        { ValueTextKind::Semitones, -12.0, false, "-12.0 st" },
        { ValueTextKind::Percent, 0.5, false, "50 %" },
        { ValueTextKind::Percent, 1.0, false, "100 %" },
        { ValueTextKind::Multiplier, 0.84, false, "x0.84" },
        { ValueTextKind::Multiplier, 0.125, false, "x0.12" },
        { ValueTextKind::Bipolar, -0.004, false, "+0.00" },
        { ValueTextKind::Bipolar, -0.5, false, "-0.50" },
        { ValueTextKind::Bipolar, 0.5, false, "+0.50" },
        { ValueTextKind::Integer, 60.0, false, "60" },
        { ValueTextKind::Integer, 2.5, false, "2" },
        { ValueTextKind::Integer, 3.5, false, "4" },
        { ValueTextKind::Integer, 1.0e20, false, "100000000000000000000" },
        { ValueTextKind::Tempo, 120.0, false, "120.00 BPM" },
        { (ValueTextKind) 9, 1.0, false, "" },
    };

    // Every failure message names the kind, value and sync flag, because several rows share a kind
    // and differ only in value.
    for (const auto& c : cases)
        EXPECT_EQ (zantor::valueToText (c.kind, c.value, c.syncOn), c.expected)
            << "kind " << (int) c.kind << ", value " << c.value << ", sync " << c.syncOn;
}

TEST (ValueTextSplitting, CompactsTheTextAndSeparatesNumberFromUnit)
{
    struct Case
    {
        const char* text;
        bool hasNumber;
        bool leadingX;
        double number;
        const char* unit;
        const char* compact;
    };

    // Whitespace, including no-break, ideographic and line-separator characters, is removed.
    // Letters are lower-cased, U+2212 becomes '-', and × becomes 'x'. The number is read from the
    // front, without exponents and with a comma accepted as the decimal mark (the compact text
    // keeps the comma). Whatever follows becomes the unit, so "1.2.3" reads 1.2 with unit ".3". A
    // single leading x is flagged and left out of the unit. A lone sign or x is no number, and the
    // whole compact text becomes the unit.
    const Case cases[] = {
        { " 1,5 kHz ", true, false, 1.5, "khz", "1,5khz" },
        { "\u2212 12 ST", true, false, -12.0, "st", "-12st" },
        { "\u00d71.5", true, true, 1.5, "", "x1.5" },
        { "X1.5x", true, true, 1.5, "x", "x1.5x" },
        { "1.2.3", true, false, 1.2, ".3", "1.2.3" },
        { "1e3", true, false, 1.0, "e3", "1e3" },
        { "-.5", true, false, -0.5, "", "-.5" },
        { "5.", true, false, 5.0, "", "5." },
        { "4\u00a0\u2009\u202f\u3000\u1680\u0085\u2028\u205f\v bars", true, false, 4.0, "bars", "4bars" },
        { "+", false, false, 0.0, "+", "+" },
        { "x", false, false, 0.0, "x", "x" },
        { "x hz", false, false, 0.0, "xhz", "xhz" },
        { "abc", false, false, 0.0, "abc", "abc" },
        { "", false, false, 0.0, "", "" },
    };

    for (const auto& c : cases)
    {
        const auto split = zantor::splitNumberAndUnit (utf8 (c.text));
        EXPECT_EQ (split.hasNumber, c.hasNumber) << c.text;
        EXPECT_EQ (split.leadingX, c.leadingX) << c.text;
        EXPECT_EQ (split.unit, utf8 (c.unit)) << c.text;
        EXPECT_EQ (split.compactText, utf8 (c.compact)) << c.text;

        // number is only compared when a number was found, since its value is otherwise
        // unspecified by these cases.
        if (c.hasNumber)
        {
            EXPECT_DOUBLE_EQ (split.number, c.number) << c.text;
        }
    }

    // A 1 followed by 400 zeros is beyond the range of a double, so the split must report no
    // number and keep the whole text as the unit instead of an infinite value.
    const auto overflowing = "1" + std::string (400, '0') + "hz";
    const auto split = zantor::splitNumberAndUnit (juce::String (overflowing));
    EXPECT_FALSE (split.hasNumber);
    EXPECT_EQ (split.unit, juce::String (overflowing));
}

TEST (ValueTextParsing, AcceptsOnlyTheUnitWordsOfEachKind)
{
    struct Case
    {
        ValueTextKind kind;
        const char* text;
        bool syncOn;
        bool accepted;
        double expected;
    };

    // Each kind accepts only its own unit words, plus a bare number. Frequency takes a k suffix as
    // × 1000. A bare Time number is read as milliseconds (300 → 0.3 s). A bare Percent number is
    // divided by 100. Multiplier allows one x before or after the number, but not both and not
    // doubled. With sync on, LfoRate accepts only division names and bar counts that exist in the
    // table ("1/3", bare "1" and Hz are rejected). With sync off, a division name is rejected.
    const Case cases[] = {
        { ValueTextKind::Frequency, "1.5 kHz", false, true, 1500.0 },
        { ValueTextKind::Frequency, "1,5k", false, true, 1500.0 },
        { ValueTextKind::Frequency, "1500", false, true, 1500.0 },
        { ValueTextKind::Frequency, "440hz", false, true, 440.0 },
        { ValueTextKind::Frequency, "50 kHz", false, true, 50000.0 },
        { ValueTextKind::Frequency, "1 MHz", false, false, 0.0 },
        { ValueTextKind::Frequency, "1.2.3", false, false, 0.0 },
        { ValueTextKind::Frequency, "1e3", false, false, 0.0 },
        { ValueTextKind::Frequency, "abc", false, false, 0.0 },
        { ValueTextKind::Frequency, "", false, false, 0.0 },
        { ValueTextKind::Frequency, "x440", false, false, 0.0 },
        { ValueTextKind::LfoRate, "2 Hz", false, true, 2.0 },
        { ValueTextKind::LfoRate, "1/4", false, false, 0.0 },
        { ValueTextKind::Time, "300", false, true, 0.3 },
        { ValueTextKind::Time, "300 ms", false, true, 0.3 },
        { ValueTextKind::Time, "5 msec", false, true, 0.005 },
        { ValueTextKind::Time, "0.5 s", false, true, 0.5 },
        { ValueTextKind::Time, "0.5sec", false, true, 0.5 },
        { ValueTextKind::Time, "0.5 seconds", false, true, 0.5 },
        { ValueTextKind::Time, "2 secs", false, true, 2.0 },
        { ValueTextKind::Time, "1 min", false, false, 0.0 },
        { ValueTextKind::Semitones, "\u221212", false, true, -12.0 },
        { ValueTextKind::Semitones, "+7 semitones", false, true, 7.0 },
        { ValueTextKind::Semitones, "3 semis", false, true, 3.0 },
        { ValueTextKind::Semitones, "3 cents", false, false, 0.0 },
        { ValueTextKind::Percent, "50", false, true, 0.5 },
        { ValueTextKind::Percent, "50%", false, true, 0.5 },
        { ValueTextKind::Percent, "50 pct", false, false, 0.0 },
        { ValueTextKind::Multiplier, "x1.5", false, true, 1.5 },
        { ValueTextKind::Multiplier, "1.5x", false, true, 1.5 },
        { ValueTextKind::Multiplier, "1.5", false, true, 1.5 },
        { ValueTextKind::Multiplier, "\u00d71.5", false, true, 1.5 },
        { ValueTextKind::Multiplier, "x1.5x", false, false, 0.0 },
        { ValueTextKind::Multiplier, "xx1.5", false, false, 0.0 },
        { ValueTextKind::Bipolar, "0.5", false, true, 0.5 },
        { ValueTextKind::Bipolar, "-0.25", false, true, -0.25 },
        { ValueTextKind::Bipolar, "0.5%", false, false, 0.0 },
        { ValueTextKind::Integer, "60", false, true, 60.0 },
        { ValueTextKind::Integer, "60 st", false, false, 0.0 },
        { ValueTextKind::Tempo, "120 BPM", false, true, 120.0 },
        { ValueTextKind::Tempo, "120", false, true, 120.0 },
        { ValueTextKind::LfoRate, "1/4", true, true, 1.0 },
        { ValueTextKind::LfoRate, "1/32", true, true, 8.0 },
        { ValueTextKind::LfoRate, "4 Bars", true, true, 0.0625 },
        { ValueTextKind::LfoRate, "4 bar", true, true, 0.0625 },
        { ValueTextKind::LfoRate, "4bars", true, true, 0.0625 },
        { ValueTextKind::LfoRate, "2 bar", true, true, 0.125 },
        { ValueTextKind::LfoRate, "1 bar", true, true, 0.25 },
        { ValueTextKind::LfoRate, "1 bars", true, true, 0.25 },
        { ValueTextKind::LfoRate, "4 barss", true, false, 0.0 },
        { ValueTextKind::LfoRate, "2 Hz", true, false, 0.0 },
        { ValueTextKind::LfoRate, "1/3", true, false, 0.0 },
        { ValueTextKind::LfoRate, "1", true, false, 0.0 },
    };

    for (const auto& c : cases)
    {
        // Starting at -1 makes an accepted parse that failed to write result show up as a
        // mismatch.
        double result = -1.0;
        EXPECT_EQ (zantor::parseValueText (c.kind, utf8 (c.text), c.syncOn, result), c.accepted)
            << "kind " << (int) c.kind << ", text " << c.text << ", sync " << c.syncOn;

        if (c.accepted)
        {
            EXPECT_DOUBLE_EQ (result, c.expected) << c.text;
        }
    }
}

TEST (ValueTextSyncDivisions, NamesRatesAndNearestDivision)
{
    const std::pair<const char*, double> table[] = {
        { "4 bars", 0.0625 }, { "2 bars", 0.125 }, { "1 bar", 0.25 }, { "1/2", 0.5 },
        { "1/4", 1.0 }, { "1/8", 2.0 }, { "1/16", 4.0 }, { "1/32", 8.0 },
    };

    // Each table row must round-trip: its name and cycles-per-beat match index i, and
    // nearestSyncDivision of those cycles-per-beat returns i again.
    for (int i = 0; i < zantor::numSyncDivisions; ++i)
    {
        EXPECT_STREQ (zantor::syncDivisionName (i), table[i].first);
        EXPECT_DOUBLE_EQ (zantor::syncDivisionCyclesPerBeat (i), table[i].second);
        EXPECT_EQ (zantor::nearestSyncDivision (table[i].second), i);
    }

    // Out-of-range indices are clamped: -1 and -5 give the first division, while 8 and 9 give the
    // last.
    EXPECT_STREQ (zantor::syncDivisionName (-1), "4 bars");
    EXPECT_STREQ (zantor::syncDivisionName (9), "1/32");
    EXPECT_DOUBLE_EQ (zantor::syncDivisionCyclesPerBeat (-5), 0.0625);
    EXPECT_DOUBLE_EQ (zantor::syncDivisionCyclesPerBeat (8), 8.0);

    // Zero, negative and tiny rates go to the slowest division, 100 goes to the fastest, and 1.3
    // is nearer 1/4 (1.0) than 1/8 (2.0).
    const std::pair<double, int> nearest[] = {
        { 0.0, 0 }, { -1.0, 0 }, { 0.001, 0 }, { 1.3, 4 }, { 1.5, 5 }, { 100.0, 7 },
    };

    for (auto [cyclesPerBeat, index] : nearest)
        EXPECT_EQ (zantor::nearestSyncDivision (cyclesPerBeat), index) << cyclesPerBeat;
}

TEST (ValueTextLocale, NumbersUseAPointUnderACommaDecimalLocale)
{
    const ScopedLocale numeric (LC_NUMERIC, { "de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8",
                                              "it_IT.UTF-8", "es_ES.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8" });

    // A locale name can be accepted whose decimal mark is still a point, so the mark itself is
    // checked before relying on the comma.
    if (! numeric.active || std::string (std::localeconv()->decimal_point) != ",")
        GTEST_SKIP() << "no comma-decimal locale is installed";

    // Under the comma locale, output must still use a point, and parsing must accept both a point
    // and a comma.
    EXPECT_EQ (zantor::valueToText (ValueTextKind::Frequency, 440.0, false), "440.0 Hz");
    EXPECT_EQ (zantor::valueToText (ValueTextKind::Frequency, 1250.0, false), "1.25 kHz");
    EXPECT_EQ (zantor::valueToText (ValueTextKind::Tempo, 120.0, false), "120.00 BPM");

    double result = 0.0;
    ASSERT_TRUE (zantor::parseValueText (ValueTextKind::Frequency, "440.5 Hz", false, result));
    EXPECT_DOUBLE_EQ (result, 440.5);
    ASSERT_TRUE (zantor::parseValueText (ValueTextKind::Time, "0,25 s", false, result));
    EXPECT_DOUBLE_EQ (result, 0.25);
}

TEST (ValueTextLocale, NonAsciiLettersAreLowerCased)
{
    const ScopedLocale ctype (LC_CTYPE, { "C.UTF-8", "C.utf8", "en_US.UTF-8" });

    if (! ctype.active)
        GTEST_SKIP() << "no UTF-8 locale is installed";

    // Under a UTF-8 character type, Ä and Ö must be lower-cased to ä and ö, not passed through
    // unchanged.
    EXPECT_EQ (zantor::splitNumberAndUnit (utf8 ("5 \u00c4\u00d6")).unit, utf8 ("\u00e4\u00f6"));
}

TEST (ValueTextFunctions, FloatTextIsClampedOrLeavesTheValueUnchanged)
{
    const auto range = centredRange (20.0f, 20000.0f, 800.0f);
    const auto defaultValue = 5515.448f;
    juce::AudioParameterFloat cutoff (juce::ParameterID { "cutoff", 0 }, "Cutoff", range, defaultValue);
    // The cell is filled after it is made. The wrappers built on it read it when called, which the
    // empty-cell cases below depend on.
    auto cell = zantor::makeParameterCell();
    *cell = &cutoff;
    cutoff = 1000.0f;

    const auto textToValue = zantor::makeFloatTextToValue (ValueTextKind::Frequency, {}, cell, range, defaultValue);

    // Text outside the 20–20000 Hz range is clamped to the nearest end (50 kHz → 20000, 5 Hz and
    // -3 → 20). Rejected text returns the parameter's current 1000 Hz instead of a new value.
    const std::pair<const char*, float> cases[] = {
        { "50 kHz", 20000.0f }, { "1.5 kHz", 1500.0f }, { "5 Hz", 20.0f }, { "-3", 20.0f },
        { "abc", 1000.0f }, { "1.2.3", 1000.0f }, { "1e3", 1000.0f }, { "", 1000.0f },
    };

    for (auto [text, expected] : cases)
        EXPECT_NEAR (textToValue (text), expected, 0.01f) << text;

    // With an empty cell or no cell there is no current value to keep, so rejected text gives the
    // supplied default, while valid text still parses.
    const auto withEmptyCell = zantor::makeFloatTextToValue (ValueTextKind::Frequency, {}, zantor::makeParameterCell(), range, defaultValue);
    const auto withNoCell = zantor::makeFloatTextToValue (ValueTextKind::Frequency, {}, {}, range, defaultValue);
    EXPECT_FLOAT_EQ (withEmptyCell ("abc"), defaultValue);
    EXPECT_FLOAT_EQ (withNoCell ("abc"), defaultValue);
    EXPECT_FLOAT_EQ (withNoCell ("440"), 440.0f);
}

TEST (ValueTextFunctions, LfoRateFollowsTheSyncSwitch)
{
    const auto range = centredRange (0.01f, 20.0f, 2.0f);
    juce::AudioParameterFloat lfoRate (juce::ParameterID { "lfoRate", 0 }, "LFO Rate", range, 1.0f);
    juce::AudioParameterBool lfoSync (juce::ParameterID { "lfoSync", 0 }, "LFO Sync", false);
    auto rateCell = zantor::makeParameterCell();
    auto syncCell = zantor::makeParameterCell();
    *rateCell = &lfoRate;
    // 3 Hz is not a division value, so a result of 3 below shows that the text was rejected and
    // the current value was kept.
    lfoRate = 3.0f;

    const auto valueToText = zantor::makeFloatValueToText (ValueTextKind::LfoRate, syncCell);
    const auto textToValue = zantor::makeFloatTextToValue (ValueTextKind::LfoRate, syncCell, rateCell, range, 1.0f);

    // Before the switch is in its cell the rate reads as free-running.
    EXPECT_EQ (valueToText (1.0f, 8), "1.0 Hz");
    *syncCell = &lfoSync;
    EXPECT_EQ (valueToText (1.0f, 8), "1.0 Hz");
    EXPECT_NEAR (textToValue ("2 Hz"), 2.0f, 1.0e-6f);
    EXPECT_NEAR (textToValue ("1/4"), 3.0f, 1.0e-4f);

    // The bool reads as on only from a normalised value of 0.5 upward, so 0.49 still formats in
    // Hz.
    lfoSync.setValueNotifyingHost (0.49f);
    EXPECT_EQ (valueToText (1.0f, 8), "1.0 Hz");

    lfoSync.setValueNotifyingHost (0.5f);
    EXPECT_EQ (valueToText (1.0f, 8), "1/4");
    EXPECT_EQ (valueToText (4.0f, 8), "1/16");
    EXPECT_EQ (valueToText (0.0625f, 8), "4 bars");
    EXPECT_FLOAT_EQ (textToValue ("1/4"), 1.0f);
    EXPECT_FLOAT_EQ (textToValue ("4 Bars"), 0.0625f);
    // With sync on, Hz text and a non-existent division are both rejected, and the current 3 Hz is
    // returned.
    EXPECT_NEAR (textToValue ("2 Hz"), 3.0f, 1.0e-4f);
    EXPECT_NEAR (textToValue ("1/3"), 3.0f, 1.0e-4f);
}

TEST (ValueTextFunctions, SwitchTextTurnsOnOffOrLeavesTheState)
{
    enum class Expect
    {
        on,
        off,
        unchanged
    };

    // Words are matched with whitespace trimmed and case ignored. Whole-number text is read as
    // zero (off) or non-zero (on), whatever its signs, leading zeros or size. Anything else,
    // including decimals and split words, leaves the switch unchanged.
    const std::pair<const char*, Expect> cases[] = {
        { " ON ", Expect::on },
        { "\tYes\n", Expect::on },
        { "\u00a0on\u3000", Expect::on },
        { "TRUE", Expect::on },
        { "off", Expect::off },
        { "No", Expect::off },
        { "false", Expect::off },
        { "0", Expect::off },
        { "+0", Expect::off },
        { "-000", Expect::off },
        { "-3", Expect::on },
        { "1", Expect::on },
        { "4294967296", Expect::on },
        { "+-7", Expect::on },
        { "maybe", Expect::unchanged },
        { "+", Expect::unchanged },
        { "", Expect::unchanged },
        { "1.0", Expect::unchanged },
        { "o n", Expect::unchanged },
    };

    juce::AudioParameterBool hardSync (juce::ParameterID { "hardSync", 0 }, "Hard Sync", false);
    auto cell = zantor::makeParameterCell();
    *cell = &hardSync;
    const auto textToValue = zantor::makeSwitchTextToValue (cell);

    // Each case runs with the switch off and on, so "unchanged" is told apart from a fixed
    // fallback value.
    for (const auto state : { false, true })
    {
        hardSync = state;

        for (auto [text, expect] : cases)
        {
            const auto expected = expect == Expect::unchanged ? state : expect == Expect::on;
            EXPECT_EQ (textToValue (utf8 (text)), expected) << text << " with the switch " << (state ? "on" : "off");
        }
    }

    // Without a parameter in the cell, unrecognised text falls back to false.
    EXPECT_FALSE (zantor::textToBool (zantor::makeParameterCell(), "maybe"));
    EXPECT_FALSE (zantor::textToBool ({}, "maybe"));
    EXPECT_TRUE (zantor::textToBool ({}, "on"));
}

TEST (ValueTextFunctions, ChoiceTextIgnoresSpacesAndCase)
{
    const juce::StringArray shapes { "EXP", "LIN", "LOG" };
    const juce::StringArray pitchMods { "VCO 1+2", "OFF", "VCO 2" };
    const juce::StringArray destinations { "OFF", "VCO1 PITCH", "VCO1 PITCH EG", "VCO2 PITCH EG" };
    juce::StringArray stepCounts;

    for (int i = 1; i <= 16; ++i)
        stepCounts.add (juce::String (i));

    struct Case
    {
        // A reference is enough here, because every array outlives the cases array that refers to
        // it.
        const juce::StringArray& choices;
        const char* text;
        int expected;
    };

    constexpr int noMatch = -1;

    // Whitespace inside and around the text is ignored along with case, but only a whole match
    // counts: a prefix such as "li" or a longer word such as "linear" gives noMatch.
    const Case cases[] = {
        { shapes, "lin", 1 },
        { shapes, "li", noMatch },
        { shapes, "linear", noMatch },
        { pitchMods, "vco1+2", 0 },
        { pitchMods, "VCO 1 + 2", 0 },
        { pitchMods, "vco\t2", 2 },
        { destinations, "vco1 pitch eg", 2 },
        { destinations, "vco1 pitch", 1 },
        { stepCounts, "16", 15 },
        { stepCounts, " 1 ", 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zantor::textToIndex (c.choices, {}, noMatch, c.text), c.expected) << c.text;

    juce::AudioParameterChoice shape (juce::ParameterID { "vcoEgShape", 0 }, "VCO EG Shape", shapes, 1);
    auto cell = zantor::makeParameterCell();
    *cell = &shape;
    shape = 2;

    // An unknown name keeps the choice's current index 2. Only with an empty cell does the
    // supplied default 1 apply.
    EXPECT_EQ (zantor::makeChoiceTextToIndex (shapes, cell, 1) ("sine"), 2);
    EXPECT_EQ (zantor::makeChoiceTextToIndex (shapes, cell, 1) ("exp"), 0);
    EXPECT_EQ (zantor::makeChoiceTextToIndex (shapes, zantor::makeParameterCell(), 1) ("sine"), 1);
}

} // namespace
