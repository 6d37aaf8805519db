#pragma once

#include "processor/StateXml.h"

namespace zantor
{

/** One preset in a list: where it lies, its name (the file name without the
    extension) and its file. */
struct PresetItem
{
    PresetSource source = PresetSource::None;
    juce::String name;
    juce::File file;
};

using PresetItemList = juce::Array<PresetItem>;

/** The per-user data folder, "Vestrabol DSP/ZANTOR-16" in the application-data folder.
    Nothing here creates it. */
juce::File getApplicationDataFolder();
juce::File getPresetsFolder();        // data folder / "Presets": legacy presets lie directly in it
juce::File getFactoryPresetFolder();  // presets folder / "Factory"
juce::File getUserPresetFolder();     // presets folder / "User"

/** The folder a source's presets lie in; an empty File for None. */
juce::File getPresetFolder (PresetSource source);

/** Trims the name and keeps only letters and digits (of any script), spaces, '-'
    and '_', so that a name is always a plain file name. */
juce::String sanitisePresetName (const juce::String& name);

/** "Init" is the default state, never a file the user may save or delete; compared
    ignoring case, as file names are. */
bool isInitPresetName (const juce::String& sanitisedName);

/** True when the file's extension is ".zr16", in any letter case. */
bool hasPresetExtension (const juce::File& file);

/** True when the file exists directly inside the folder of that source and has the
    preset extension: the only files that loading or deleting an item may touch. */
bool isPresetFileOf (const juce::File& file, PresetSource source);

/** The file a preset of that name has in the source's folder, or for None the first
    existing one in the user, factory and presets folders. Names match existing files
    ignoring case, as on Windows. Empty when the sanitised name is empty (or, for
    None, when no such file exists). */
juce::File getPresetFile (const juce::String& name, PresetSource source);
juce::File findPresetFileByName (const juce::String& name);
juce::File getUserPresetFile (const juce::String& name);
bool userPresetExists (const juce::String& name);

/** The presets directly inside a folder, sorted ignoring case; a name that occurs
    in several letter cases is listed once. */
PresetItemList listPresetItems (const juce::File& folder, PresetSource source);
juce::StringArray listPresetNames (const juce::File& folder);

/** Factory presets, then user presets, then legacy presets. */
PresetItemList scanPresetItems();

/** Writes a temporary sibling, flushes and checks it, then renames it over the
    target, so the target is either the old file or the complete new one. */
bool writeFileAtomically (const juce::File& target, const void* data, size_t size);

/** Brings the folder in line with the embedded factory presets: writes the missing
    and the changed ones and deletes other preset files there. Failures are left
    for the next start. */
void installFactoryPresets (const juce::File& folder);

} // namespace zantor
