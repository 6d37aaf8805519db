#pragma once

#include "processor/PresetLibrary.h"

namespace zantor
{

/** The name a new user preset is proposed with: the current preset's, or
    "New Preset" for Init or no name. */
juce::String getProposedPresetName (const juce::String& currentName);

/** The sanitised wanted name (or "New Preset"), followed by " 2", " 3", ... until no
    existing name equals it ignoring case, as file names on Windows do. */
juce::String makeUniquePresetName (const juce::StringArray& existingNames, const juce::String& wantedName);

/** True when the named current preset is a user preset whose file exists: SAVE then
    offers to overwrite it and DELETE may delete it. */
bool isExistingUserPreset (const juce::String& name, PresetSource source);

/** Overwrite writes only the preset the prompt asked about: when the current preset
    has changed while the prompt was open (a host program change, an undo, the
    remote), nothing is written. */
bool mayOverwriteAskedPreset (const juce::String& askedName, const juce::String& currentName, PresetSource currentSource);

/** What the save chooser's result leads to. */
struct ChosenPresetFile
{
    enum class Outcome
    {
        cancelled,          // no file chosen
        outsideUserFolder,  // refused: only the user folder takes new presets
        noName,             // the file name sanitises to nothing: nothing happens
        nameTaken,          // a user preset of that name exists, in any letter case
        save                // save a new user preset under name
    };

    Outcome outcome = Outcome::cancelled;
    juce::String name;
};

ChosenPresetFile checkChosenPresetFile (const juce::File& chosen, const juce::File& userFolder, const juce::StringArray& existingNames);

} // namespace zantor
