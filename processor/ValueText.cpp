/*
 * Converts parameter values to display text and typed text back to values, choosing a
 * ValueTextKind for each parameter ID. valueToText picks a formatter by kind, and formatValue
 * expands a small printf-like subset through std::to_chars, independent of locale. Typed text goes
 * through splitNumberAndUnit, which removes white space, lower-cases and splits a leading number
 * from its unit. parseValueText then checks the unit against the kind and scales the number into
 * the parameter's units. The factories wrap these in callbacks that hold shared ParameterCell
 * slots; while a slot is empty, the callbacks fall back to defaults.
 */
#include "processor/ValueText.h"

#include "processor/RealValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>

namespace zantor
{

// Each entry gives a division's length in beats, longest first; cycles per beat is the reciprocal,
// so "1/8" (0.5 beats) is 2 cycles per beat. nearestSyncDivision's tie rule depends on this order.
const SyncDivision syncDivisions[numSyncDivisions] = {
    { "4 bars", 16.0 },
    { "2 bars", 8.0 },
    { "1 bar", 4.0 },
    { "1/2", 2.0 },
    { "1/4", 1.0 },
    { "1/8", 0.5 },
    { "1/16", 0.25 },
    { "1/32", 0.125 }
};

namespace
{
// A fixed set of Unicode white space, so that typed text splits the same way
// whatever C locale the host has set.
bool isSpace (juce::juce_wchar c) noexcept
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680
           || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f
           || c == 0x205f || c == 0x3000;
}

// The unit words are ASCII, which must lower-case the same under every locale.
juce::juce_wchar toLower (juce::juce_wchar c) noexcept
{
    // Other characters go to JUCE's own case mapping.
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? (juce::juce_wchar) (c + ('a' - 'A')) : c;

    return juce::CharacterFunctions::toLowerCase (c);
}

juce::String toLower (const juce::String& text)
{
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8());

    // getAndAdvance decodes whole code points, so multi-byte characters are lowered as one unit.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
        result += toLower (p.getAndAdvance());

    return result;
}

juce::String trimSpaces (const juce::String& text)
{
    auto start = text.getCharPointer();

    while (isSpace (*start))
        ++start;

    auto end = start;

    // end always points just past the last non-space character seen, so text that is all white
    // space yields an empty string.
    for (auto p = start; ! p.isEmpty();)
        if (! isSpace (p.getAndAdvance()))
            end = p;

    return juce::String (start, end);
}

bool isOneOf (const juce::String& text, std::initializer_list<const char*> words)
{
    // The comparison is exact and case-sensitive, so callers lower-case text before calling.
    return std::any_of (words.begin(), words.end(), [&text] (const char* word) { return text == word; });
}

juce::RangedAudioParameter* parameterIn (const ParameterCell& cell) noexcept
{
    // Both an empty shared pointer and a slot still holding null give null.
    return cell != nullptr ? *cell : nullptr;
}

bool isOn (const ParameterCell& cell)
{
    const auto* parameter = parameterIn (cell);
    // A normalised value of 0.5 or more counts as on; a missing parameter counts as off.
    return parameter != nullptr && parameter->getValue() >= 0.5f;
}

void appendFixed (std::string& out, double value, int precision)
{
    // Room for the largest finite double written out in full, its sign, the point and the decimals.
    std::string digits ((size_t) (std::numeric_limits<double>::max_exponent10 + 3 + precision), '\0');
    const auto result = std::to_chars (digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, precision);
    jassert (result.ec == std::errc());
    out.append (digits.data(), result.ptr);
}
} // namespace

ParameterCell makeParameterCell()
{
    return std::make_shared<juce::RangedAudioParameter*> (nullptr);
}

ValueTextKind getValueTextKind (const juce::String& parameterId)
{
    // The tests run in order and the first match wins. Any ID not listed, an empty one included,
    // is Percent.
    const auto idIsOneOf = [&parameterId] (std::initializer_list<const char*> ids) { return isOneOf (parameterId, ids); };

    if (idIsOneOf ({ "vco1Freq", "vco2Freq", "clickTune", "cutoff" }))
        return ValueTextKind::Frequency;

    if (parameterId == "lfoRate")
        return ValueTextKind::LfoRate;

    if (idIsOneOf ({ "vcoDecay", "vco2Decay", "vcfDecay", "vcaDecay", "noiseDecay", "clickDecay", "vcaAttack" }))
        return ValueTextKind::Time;

    if (idIsOneOf ({ "vco1EgAmt", "vco2EgAmt" }))
        return ValueTextKind::Semitones;

    if (idIsOneOf ({ "preDrive", "postDrive", "preTrim" }))
        return ValueTextKind::Multiplier;

    if (parameterId.startsWith ("stepPitch"))
        return ValueTextKind::Integer;

    if (idIsOneOf ({ "vcfEgAmt", "noiseColor", "untz" }))
        return ValueTextKind::Bipolar;

    if (parameterId == "tempo")
        return ValueTextKind::Tempo;

    return ValueTextKind::Percent;
}

// Only "%%" and "%.Nf" are expanded, and every "%.Nf" uses the same value. Any other byte,
// including a lone '%', is copied as it is. Example: "%.0f %%" with 42.4 gives "42 %".
juce::String formatValue (const char* format, double value)
{
    std::string out;

    for (auto* f = format; *f != 0;)
    {
        if (f[0] == '%' && f[1] == '%')
        {
            out += '%';
            f += 2;
        }
        else if (f[0] == '%' && f[1] == '.')
        {
            f += 2;
            int precision = 0;

            while (*f >= '0' && *f <= '9')
                precision = precision * 10 + (*f++ - '0');

            jassert (*f == 'f');

            if (*f == 'f')
                ++f;

            appendFixed (out, value, precision);
        }
        else
        {
            out += *f++;
        }
    }

    return juce::String (out);
}

juce::String formatFrequency (double hz)
{
    // Example: 440 gives "440.0 Hz". From 1000 up, trailing zeros and a bare point are trimmed:
    // 1500 gives "1.50", then "1.5 kHz"; 2000 gives "2.00", then "2 kHz".
    if (hz < 1000.0)
        return formatValue ("%.1f Hz", hz);

    auto text = formatValue ("%.2f", hz / 1000.0);

    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);

    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);

    return text + " kHz";
}

juce::String formatTime (double seconds)
{
    if (seconds >= 1.0)
        return formatValue ("%.2f s", seconds);

    const auto ms = seconds * 1000.0;
    // Example: 0.0053 s gives "5.3 ms", 0.25 gives "250 ms" and 1.5 gives "1.50 s".
    return formatValue (ms < 10.0 ? "%.1f ms" : "%.0f ms", ms);
}

juce::String valueToText (ValueTextKind kind, double value, bool syncOn)
{
    switch (kind)
    {
        case ValueTextKind::Frequency:
            return formatFrequency (value);

        case ValueTextKind::LfoRate:
            // With sync on, the value is shown as the name of the closest division rather than as
            // a frequency.
            return syncOn ? juce::String (syncDivisionName (nearestSyncDivision (value))) : formatFrequency (value);

        case ValueTextKind::Time:
            return formatTime (value);

        case ValueTextKind::Semitones:
        {
            // Keeps a near-zero amount from reading "-0.0".
            const auto v = std::abs (value) < 0.05 ? 0.0 : value;
            return formatValue (v >= 0.0 ? "+%.1f st" : "%.1f st", v);
        }

        case ValueTextKind::Percent:
            // The value is a fraction: 0.5 gives "50 %".
            return formatValue ("%.0f %%", value * 100.0);

        case ValueTextKind::Multiplier:
            return formatValue ("x%.2f", value);

        case ValueTextKind::Bipolar:
        {
            // The 0.005 threshold matches the two decimals shown, so -0.004 reads "+0.00" rather
            // than "-0.00".
            const auto v = std::abs (value) < 0.005 ? 0.0 : value;
            return formatValue (v >= 0.0 ? "+%.2f" : "%.2f", v);
        }

        case ValueTextKind::Integer:
            return formatValue ("%.0f", value);

        case ValueTextKind::Tempo:
            return formatValue ("%.2f BPM", value);
    }

    return {};
}

NumberAndUnit splitNumberAndUnit (const juce::String& text)
{
    NumberAndUnit split;

    // All white space is removed, not only at the ends, so "1 k Hz" becomes "1khz". The Unicode
    // minus and the multiplication sign are folded to '-' and 'x'.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        if (isSpace (c))
            continue;

        if (c == 0x2212)
            c = '-';
        else if (c == 0xd7)
            c = 'x';

        split.compactText += toLower (c);
    }

    auto chars = split.compactText.getCharPointer();
    // position counts characters, not bytes, because substring below takes a character index.
    int position = 0;

    if (*chars == 'x')
    {
        split.leadingX = true;
        ++chars;
        ++position;
    }

    std::string numberText;

    if (*chars == '+' || *chars == '-')
    {
        numberText += (char) *chars;
        ++chars;
        ++position;
    }

    int numDigits = 0;
    bool hasPoint = false;

    // The number is a sign, then digits with at most one point; there is no exponent, so "1e3"
    // gives 1 with the unit "e3".
    for (;; ++chars, ++position)
    {
        const auto c = *chars;

        if (c >= '0' && c <= '9')
        {
            numberText += (char) c;
            ++numDigits;
        }
        else if ((c == '.' || c == ',') && ! hasPoint)
        {
            // Either mark is taken as the decimal point, so "1,5" reads as 1.5.
            numberText += '.';
            hasPoint = true;
        }
        else
        {
            break;
        }
    }

    if (numDigits == 0)
    {
        // With no digits there is no number, and a leading 'x' is part of the unit again.
        split.leadingX = false;
        split.unit = split.compactText;
        return split;
    }

    // JUCE's own conversion: it reads '.' whatever LC_NUMERIC says.
    const auto number = juce::String (numberText).getDoubleValue();

    // A digit run too long for a double can convert to a non-finite value; it is then treated as
    // having no number.
    if (std::isfinite (number))
    {
        split.hasNumber = true;
        split.number = number;
        split.unit = split.compactText.substring (position);
    }
    else
    {
        split.unit = split.compactText;
    }

    return split;
}

bool parseValueText (ValueTextKind kind, const juce::String& text, bool syncOn, double& result)
{
    const auto split = splitNumberAndUnit (text);

    // When synced, any number is ignored and the whole compact text must name a division: "1/8"
    // gives 2.0 cycles per beat.
    if (kind == ValueTextKind::LfoRate && syncOn)
        return parseSyncDivision (split.compactText, result);

    if (! split.hasNumber)
        return false;

    const auto& unit = split.unit;
    const auto number = split.number;

    const auto accept = [&result] (double value)
    {
        result = value;
        return true;
    };

    if (split.leadingX)
        return kind == ValueTextKind::Multiplier && unit.isEmpty() && accept (number);

    switch (kind)
    {
        case ValueTextKind::Frequency:
        case ValueTextKind::LfoRate:
            if (isOneOf (unit, { "", "hz" }))
                return accept (number);

            // Example: "2.5k" gives 2500 Hz.
            return isOneOf (unit, { "k", "khz" }) && accept (number * 1000.0);

        case ValueTextKind::Time:
            // A bare number is milliseconds, the unit decay times are thought of in.
            if (isOneOf (unit, { "", "ms", "msec" }))
                return accept (number / 1000.0);

            return isOneOf (unit, { "s", "sec", "secs", "second", "seconds" }) && accept (number);

        case ValueTextKind::Semitones:
            return isOneOf (unit, { "", "st", "semi", "semis", "semitone", "semitones" }) && accept (number);

        case ValueTextKind::Percent:
            // The number is in percent, so "50" gives 0.5, matching the fraction that formatting
            // multiplies by 100.
            return isOneOf (unit, { "", "%" }) && accept (number / 100.0);

        case ValueTextKind::Multiplier:
            return isOneOf (unit, { "", "x" }) && accept (number);

        case ValueTextKind::Bipolar:
        case ValueTextKind::Integer:
            return unit.isEmpty() && accept (number);

        case ValueTextKind::Tempo:
            return isOneOf (unit, { "", "bpm" }) && accept (number);
    }

    return false;
}

bool parseSyncDivision (const juce::String& compactText, double& cyclesPerBeat)
{
    for (int i = 0; i < numSyncDivisions; ++i)
    {
        // Names are compacted the same way as typed text, so "4 bars" becomes "4bars", with a
        // singular form of "4bar".
        const auto candidate = juce::String (syncDivisions[i].name).removeCharacters (" ").toLowerCase();
        auto matches = compactText == candidate;

        // "4 bar" and "1 bars" are accepted alongside the listed names.
        if (! matches && candidate.contains ("bar"))
        {
            const auto singular = candidate.endsWithChar ('s') ? candidate.dropLastCharacters (1) : candidate;
            matches = compactText == singular || compactText == singular + "s";
        }

        if (matches)
        {
            cyclesPerBeat = syncDivisionCyclesPerBeat (i);
            return true;
        }
    }

    return false;
}

const char* syncDivisionName (int index)
{
    // Out-of-range indices are clamped: -1 reads as the first division and 99 as the last.
    return syncDivisions[juce::jlimit (0, numSyncDivisions - 1, index)].name;
}

double syncDivisionCyclesPerBeat (int index)
{
    return 1.0 / syncDivisions[juce::jlimit (0, numSyncDivisions - 1, index)].beats;
}

int nearestSyncDivision (double cyclesPerBeat)
{
    // Written as a negated test so that NaN also gives index 0.
    if (! (cyclesPerBeat > 0.0))
        return 0;

    int nearest = 0;
    auto nearestDistance = std::numeric_limits<double>::infinity();

    // Distance on a log scale; only a strictly closer division replaces an
    // earlier one, so a tie keeps the longer division.
    for (int i = 0; i < numSyncDivisions; ++i)
    {
        // This equals |log(cyclesPerBeat) - log(1 / beats)|. Example: 1.5 cycles per beat is 0.405
        // from "1/4" and 0.288 from "1/8", so "1/8" wins.
        const auto distance = std::abs (std::log (cyclesPerBeat * syncDivisions[i].beats));

        if (distance < nearestDistance)
        {
            nearest = i;
            nearestDistance = distance;
        }
    }

    return nearest;
}

bool textToBool (const ParameterCell& cell, const juce::String& text)
{
    const auto typed = toLower (trimSpaces (text));

    if (isOneOf (typed, { "on", "yes", "true" }))
        return true;

    if (isOneOf (typed, { "off", "no", "false" }))
        return false;

    auto digits = typed.getCharPointer();

    // Any number of leading signs is skipped, so "-0" and "+-000" read as off and "007" reads as
    // on.
    while (*digits == '+' || *digits == '-')
        ++digits;

    // Decided digit by digit, so a number too large for an int still reads as on.
    const juce::String unsignedNumber (digits);

    if (unsignedNumber.isNotEmpty() && unsignedNumber.containsOnly ("0123456789"))
        return unsignedNumber.containsAnyOf ("123456789");

    // Any other text, such as "1.0" or "maybe", leaves the switch as it is.
    return isOn (cell);
}

int textToIndex (const juce::StringArray& choices, const ParameterCell& cell, int defaultIndex, const juce::String& text)
{
    // Only spaces and tabs are removed, and the match ignores case; the first matching choice
    // wins.
    const auto typed = text.removeCharacters (" \t");

    for (int i = 0; i < choices.size(); ++i)
        if (choices[i].removeCharacters (" \t").equalsIgnoreCase (typed))
            return i;

    if (const auto* parameter = parameterIn (cell))
        return (int) std::nearbyint (getRealValue (*parameter));

    return defaultIndex;
}

std::function<juce::String (float, int)> makeFloatValueToText (ValueTextKind kind, ParameterCell syncCell)
{
    // The second argument, a length limit, is ignored. The sync switch is read on each call, so
    // the text follows it.
    return [kind, syncCell] (float value, int)
    {
        return valueToText (kind, (double) value, isOn (syncCell));
    };
}

std::function<float (const juce::String&)> makeFloatTextToValue (ValueTextKind kind,
                                                                 ParameterCell syncCell,
                                                                 ParameterCell ownCell,
                                                                 juce::NormalisableRange<float> range,
                                                                 float defaultValue)
{
    return [kind, syncCell, ownCell, range, defaultValue] (const juce::String& text)
    {
        double parsed = 0.0;

        if (parseValueText (kind, text, isOn (syncCell), parsed))
        {
            const auto value = (float) parsed;
            // Parsed values are clamped to the range but not snapped to its interval: with a 20 to
            // 20000 range, "30k" gives 20000.
            return value < range.start ? range.start : juce::jmin (range.end, value);
        }

        // Text that doesn't parse leaves the parameter where it is.
        if (const auto* parameter = parameterIn (ownCell))
            return getRealValue (*parameter);

        return defaultValue;
    };
}

std::function<int (const juce::String&)> makeChoiceTextToIndex (juce::StringArray choices, ParameterCell ownCell, int defaultIndex)
{
    // The choices are copied into the closure, so the caller's array need not outlive it.
    return [choices, ownCell, defaultIndex] (const juce::String& text)
    {
        return textToIndex (choices, ownCell, defaultIndex, text);
    };
}

std::function<bool (const juce::String&)> makeSwitchTextToValue (ParameterCell ownCell)
{
    return [ownCell] (const juce::String& text)
    {
        return textToBool (ownCell, text);
    };
}

} // namespace zantor
