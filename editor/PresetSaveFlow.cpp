/*
 * Decides the names and outcomes when saving user presets: the proposed name, a unique variant of
 * it, whether the current preset is an existing user preset, whether an open overwrite prompt
 * still refers to the current preset, and what a file picked in the save chooser leads to.
 * Comparisons with existing names ignore case; comparisons with Init and with the current name do
 * not.
 */
#include "editor/PresetSaveFlow.h"

namespace zantor
{

namespace
{
const juce::String initName { "Init" };
const juce::String newPresetName { "New Preset" };
} // namespace

juce::String getProposedPresetName (const juce::String& currentName)
{
    return currentName.isEmpty() || currentName == initName ? newPresetName : currentName;
}

juce::String makeUniquePresetName (const juce::StringArray& existingNames, const juce::String& wantedName)
{
    auto base = sanitisePresetName (wantedName);
    if (base.isEmpty())
        base = newPresetName;

    if (! existingNames.contains (base, true))
        return base;

    // The loop always ends because the list of names is finite. For example, with "Bass" and "bass
    // 2" taken, "Bass" becomes "Bass 3".
    for (int number = 2;; ++number)
    {
        const auto candidate = base + " " + juce::String (number);
        if (! existingNames.contains (candidate, true))
            return candidate;
    }
}

bool isExistingUserPreset (const juce::String& name, PresetSource source)
{
    // The file check runs last and only for a named user preset.
    return name.isNotEmpty() && name != initName && source == PresetSource::User && userPresetExists (name);
}

bool mayOverwriteAskedPreset (const juce::String& askedName, const juce::String& currentName, PresetSource currentSource)
{
    return currentName != initName && currentName == askedName && currentSource == PresetSource::User;
}

ChosenPresetFile checkChosenPresetFile (const juce::File& chosen, const juce::File& userFolder, const juce::StringArray& existingNames)
{
    using Outcome = ChosenPresetFile::Outcome;

    // An empty File stands for no choice.
    if (chosen == juce::File())
        return { Outcome::cancelled, {} };

    // Only the direct parent folder is compared, ignoring case, so a file in a subfolder of the
    // user folder is refused too.
    if (! chosen.getParentDirectory().getFullPathName().equalsIgnoreCase (userFolder.getFullPathName()))
        return { Outcome::outsideUserFolder, {} };

    // The name kept is the sanitised file name, and nameTaken returns it as well.
    const auto name = sanitisePresetName (chosen.getFileNameWithoutExtension());
    if (name.isEmpty())
        return { Outcome::noName, {} };

    if (existingNames.contains (name, true))
        return { Outcome::nameTaken, name };

    return { Outcome::save, name };
}

} // namespace zantor
