/*
 * Finds, names, lists, writes and installs preset files under the per-user data folder. A name
 * passes through sanitisePresetName before it becomes a file name, and lookups match existing
 * files ignoring case, so a preset saved as "Kick" is found as "kick". Listings are sorted with
 * case variants collapsed, and scanPresetItems joins the factory, user and legacy listings in that
 * order. Files are written through writeFileAtomically, which installFactoryPresets also uses to
 * mirror the embedded presets into the factory folder.
 */
#include "processor/PresetLibrary.h"

#include "BinaryData.h"

#include <filesystem>

namespace zantor
{

namespace
{
constexpr const char* presetExtension = ".zr16";

// Letters and digits beyond ASCII are kept whatever the C library's locale says; what
// goes is what no file name should hold: controls, white space and invisible marks.
bool isKeptNonAsciiCharacter (juce::juce_wchar c) noexcept
{
    // This is only reached for c >= 0x80, so it drops the C1 controls 0x80 to 0x9f, the no-break
    // space 0xa0, and values past the last Unicode code point.
    if (c <= 0xa0 || c > 0x10ffff)
        return false;

    // Exactly the Unicode space, line and paragraph separators above 0xa0.
    const bool whiteSpace = c == 0x1680 || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029
                         || c == 0x202f || c == 0x205f || c == 0x3000;
    const bool invisible = c == 0xad || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e)
                        || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff;
    // Surrogates, the noncharacters FDD0 to FDEF, and the last two code points of every plane,
    // e.g. 0x1fffe and 0x1ffff, which the mask test catches.
    const bool notACharacter = (c >= 0xd800 && c <= 0xdfff) || (c >= 0xfdd0 && c <= 0xfdef) || (c & 0xfffe) == 0xfffe;

    return ! (whiteSpace || invisible || notACharacter);
}

bool isKeptCharacter (juce::juce_wchar c) noexcept
{
    if (c >= 0x80)
        return isKeptNonAsciiCharacter (c);

    // Only these ASCII characters are kept; dots, slashes and other punctuation are dropped, so
    // "My.Kick/2" becomes "MyKick2".
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == ' ' || c == '-' || c == '_';
}

// The entry of that name in the folder, matched ignoring case as on Windows; the
// exact child when there is none.
juce::File findChildIgnoringCase (const juce::File& folder, const juce::String& fileName)
{
    const auto exact = folder.getChildFile (fileName);
    // A missing folder has no entries to scan, so the nonexistent exact path is returned.
    if (exact.exists() || ! folder.isDirectory())
        return exact;

    // Linear scan; when several entries differ only in case, the first one the iterator yields
    // wins.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        if (entry.getFile().getFileName().equalsIgnoreCase (fileName))
            return entry.getFile();

    return exact;
}

juce::File presetFileIn (const juce::File& folder, const juce::String& sanitisedName)
{
    return findChildIgnoringCase (folder, sanitisedName + presetExtension);
}

juce::Array<juce::File> findPresetFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;

    // Only files directly in the folder are taken, and hidden files are skipped.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
        if (hasPresetExtension (entry.getFile()))
            files.add (entry.getFile());

    return files;
}

std::filesystem::path toPath (const juce::File& file)
{
    // u8path reads the string from toStdString as UTF-8, so non-ASCII names survive the
    // conversion.
    return std::filesystem::u8path (file.getFullPathName().toStdString());
}
} // namespace

juce::File getApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Vestrabol DSP/ZANTOR-16");
}

juce::File getPresetsFolder()       { return getApplicationDataFolder().getChildFile ("Presets"); }
juce::File getFactoryPresetFolder() { return getPresetsFolder().getChildFile ("Factory"); }
juce::File getUserPresetFolder()    { return getPresetsFolder().getChildFile ("User"); }

juce::File getPresetFolder (PresetSource source)
{
    switch (source)
    {
        case PresetSource::Factory: return getFactoryPresetFolder();
        case PresetSource::User:    return getUserPresetFolder();
        case PresetSource::Legacy:  return getPresetsFolder();
        case PresetSource::None:    break;
    }
    return {};
}

juce::String sanitisePresetName (const juce::String& name)
{
    // The result is trimmed again at the end because dropping characters can expose spaces: "#
    // Kick" keeps "  Kick", which then trims to "Kick".
    const auto trimmed = name.trim();
    juce::String kept;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (isKeptCharacter (c))
            kept += c;
    }
    return kept.trim();
}

bool isInitPresetName (const juce::String& sanitisedName)
{
    return sanitisedName.equalsIgnoreCase ("Init");
}

bool hasPresetExtension (const juce::File& file)
{
    return file.getFileExtension().equalsIgnoreCase (presetExtension);
}

bool isPresetFileOf (const juce::File& file, PresetSource source)
{
    const auto folder = getPresetFolder (source);
    // The empty-File test turns None away. The parent must equal the folder itself, so a file in
    // Factory or User is not a Legacy file even though it lies below the presets folder.
    return folder != juce::File() && file.getParentDirectory() == folder && hasPresetExtension (file) && file.existsAsFile();
}

juce::File getPresetFile (const juce::String& name, PresetSource source)
{
    const auto sanitised = sanitisePresetName (name);
    if (sanitised.isEmpty())
        return {};

    if (source == PresetSource::None)
        return findPresetFileByName (sanitised);

    return presetFileIn (getPresetFolder (source), sanitised);
}

juce::File findPresetFileByName (const juce::String& name)
{
    const auto sanitised = sanitisePresetName (name);
    if (sanitised.isEmpty())
        return {};

    // The user folder is searched first, so a user preset shadows a factory or legacy preset of
    // the same name.
    for (const auto& folder : { getUserPresetFolder(), getFactoryPresetFolder(), getPresetsFolder() })
    {
        const auto file = presetFileIn (folder, sanitised);
        if (file.existsAsFile())
            return file;
    }
    return {};
}

juce::File getUserPresetFile (const juce::String& name)
{
    const auto sanitised = sanitisePresetName (name);
    // There is no existence check, since the file may be one that is about to be saved.
    return sanitised.isEmpty() ? juce::File() : presetFileIn (getUserPresetFolder(), sanitised);
}

bool userPresetExists (const juce::String& name)
{
    return getUserPresetFile (name).existsAsFile();
}

PresetItemList listPresetItems (const juce::File& folder, PresetSource source)
{
    auto files = findPresetFiles (folder);

    // Ties in letter case are broken by exact order, so the listing does not depend on
    // the directory's order.
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b)
    {
        const auto nameA = a.getFileNameWithoutExtension(), nameB = b.getFileNameWithoutExtension();
        const auto ignoringCase = nameA.compareIgnoreCase (nameB);
        return ignoringCase != 0 ? ignoringCase < 0 : nameA.compare (nameB) < 0;
    });

    PresetItemList items;
    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();
        // Sorting puts case variants next to each other, and only the first of each run is kept.
        // "kick" and "Kick" tie ignoring case; the exact compare puts "Kick" first, so "kick" is
        // dropped.
        if (items.isEmpty() || ! items.getReference (items.size() - 1).name.equalsIgnoreCase (name))
            items.add ({ source, name, file });
    }
    return items;
}

juce::StringArray listPresetNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& item : listPresetItems (folder, PresetSource::None))
        names.add (item.name);
    return names;
}

PresetItemList scanPresetItems()
{
    PresetItemList items;
    // Each folder is collapsed on its own, so one name can appear once per source.
    items.addArray (listPresetItems (getFactoryPresetFolder(), PresetSource::Factory));
    items.addArray (listPresetItems (getUserPresetFolder(), PresetSource::User));
    items.addArray (listPresetItems (getPresetsFolder(), PresetSource::Legacy));
    return items;
}

bool writeFileAtomically (const juce::File& target, const void* data, size_t size)
{
    // The temporary file lies in the target's folder, so the rename stays on one volume. Its
    // ".new" extension keeps it out of preset listings.
    const auto temp = target.getSiblingFile ("." + target.getFileName() + ".new");
    if (temp.exists() && ! temp.deleteFile())
        return false;

    const bool written = [&]
    {
        // The stream lives inside this lambda so that it is closed before the rename below.
        juce::FileOutputStream out (temp, 16384);
        if (! out.openedOk())
            return false;

        const bool ok = out.write (data, size);
        out.flush();
        return ok && out.getStatus().wasOk();
    }();

    // A rename replaces the target in one step; deleting it first would lose it if
    // the rename then failed.
    std::error_code error;
    if (written)
        std::filesystem::rename (toPath (temp), toPath (target), error);

    if (! written || error)
    {
        temp.deleteFile();
        return false;
    }
    return true;
}

void installFactoryPresets (const juce::File& folder)
{
    // A folder that cannot be created ends the install silently.
    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return;

    juce::StringArray embeddedNames;

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String fileName (BinaryData::originalFilenames[i]);
        if (! fileName.endsWithIgnoreCase (presetExtension))
            continue;

        // The name is recorded before the data check, so a preset whose resource is empty is
        // neither written nor deleted.
        embeddedNames.add (fileName);

        int size = 0;
        const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        if (data == nullptr || size <= 0)
            continue;

        // Matched ignoring case, so a file already present under another letter case is
        // overwritten in place. It is also not deleted below, because contains ignores case too.
        const auto target = findChildIgnoringCase (folder, fileName);
        juce::MemoryBlock existing;
        // Identical content is left alone, so an unchanged install writes nothing.
        if (target.existsAsFile() && target.loadFileAsData (existing) && existing.matches (data, (size_t) size))
            continue;

        writeFileAtomically (target, data, (size_t) size);
    }

    // With no embedded presets, nothing is deleted, so a build without them leaves the folder as
    // it is.
    if (embeddedNames.isEmpty())
        return;

    for (const auto& file : findPresetFiles (folder))
        if (! embeddedNames.contains (file.getFileName(), true))
            file.deleteFile();
}

} // namespace zantor
