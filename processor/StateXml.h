#pragma once

#include <juce_core/juce_core.h>

namespace zantor
{

/** Where the current preset's file lies. The numbers are stable: they travel in
    undo snapshots and remote messages. */
enum class PresetSource
{
    None = 0,
    Factory = 1,
    User = 2,
    Legacy = 3
};

/** "factory", "user" or "legacy" (exact, case-sensitive); anything else is None. */
PresetSource presetSourceFromString (const juce::String& text);

/** The state XML's text for a source; None has none. */
juce::String presetSourceToString (PresetSource source);

/** Root attributes that only the host or the window keep: they travel in the host
    chunk but say nothing about the sound, so they never count as a change. */
const juce::StringArray& getHostOnlyStateAttributes();

/** Brings a state into the form in which two states are compared: old schemas
    migrated, and everything that does not describe the sound removed (preset name
    and source, host-only attributes, the run and reset-on-start switches, old patch
    cables). The flag and schema attributes are written out canonically and all root
    attributes sorted, so the order a file happened to use does not count. */
void normaliseStateXml (juce::XmlElement& xml);

/** The 64-bit hash of the normalised state in JUCE's default XML text form. The
    argument is left unchanged. */
juce::int64 computeXmlFingerprint (const juce::XmlElement& xml);

/** True when two states describe the same sound: equal once normalised, with PARAM
    values compared as numbers within float rounding. The parameter tree rewrites a
    value it loads as the parameter rounds it, so a restored preset holds its file's
    values in slightly different text. */
bool isEquivalentState (const juce::XmlElement& a, const juce::XmlElement& b);

/** Appends a PARAM for id unless some child already carries that id. */
void addParamIfMissing (juce::XmlElement& xml, const juce::String& id, float value);

/** Makes the first child carrying id hold a finite number, writing value where the
    child is missing or its text is not a number ("nan", "inf", words), and drops
    any later child with the same id so there is no doubt which one counts. */
void keepParamValueWhereUnusable (juce::XmlElement& xml, const juce::String& id, float value);

/** Removes every child carrying the id "seqRun" or "seqResetOnStart". */
void removeTransportParams (juce::XmlElement& xml);

/** Removes the first child named "PatchCables" (ignoring case), which old versions wrote. */
void removePatchCables (juce::XmlElement& xml);

/** Removes text content at every level: a parameter tree has no place for it. */
void removeTextElements (juce::XmlElement& xml);

/** Bring the destination indices of older files to the current lists. */
void migrateModDestinationSchema (juce::XmlElement& xml);
void migrateLfoDestinationSchema (juce::XmlElement& xml);

int remapModDestinationSchema1 (int index);
int remapLfoDestinationSchema1 (int index);
int remapModDestinationSchema2 (int index);
int remapLfoDestinationSchema2 (int index);

constexpr int currentModDestinationSchema = 4;
constexpr int currentLfoDestinationSchema = 5;

} // namespace zantor
