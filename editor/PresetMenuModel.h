#pragma once

#include "processor/PresetLibrary.h"

namespace zantor
{

/** The item ids of the preset menu: 1 is INIT, listed preset i has i + 2, and the
    entries below sit far above any listed preset. */
struct PresetMenuItemId
{
    enum : int
    {
        Init = 1,
        ModifiedCurrent = 990001,
        BrowsePresets = 990002,
        SaveAsUser = 990003
    };
};

/** "FAC", "USR", "LEG", and "INIT" for anything else. */
juce::String getPresetSourceTag (PresetSource source);

/** Same name (case-sensitive) and same source. */
bool presetItemMatches (const PresetItem& item, const juce::String& name, PresetSource source);

/** One line of the preset menu, top to bottom. */
struct PresetMenuEntry
{
    enum class Kind
    {
        Item,
        Heading,
        Separator
    };

    Kind kind = Kind::Item;
    juce::String text;
    int id = 0;
};

/** What the preset menu and the preset display show for one scan of the preset
    folders and the processor's current preset. */
struct PresetMenu
{
    juce::Array<PresetMenuEntry> entries;
    PresetItemList items;  // the listed presets: id i + 2 is element i
    juce::Array<int> ids;  // INIT and the listed presets, in menu order: what PREV and NEXT step through
    int selectedId = PresetMenuItemId::Init;
    juce::String displayText;
};

/** Builds the menu from a scan (factory, user, legacy) and the current preset. */
PresetMenu buildPresetMenu (const PresetItemList& scanned, const juce::String& name, PresetSource source, bool modified);

/** The preset display, e.g. "INIT 000  Init" or "FAC 004  Filter KiCK *". */
juce::String makePresetDisplayText (const PresetItemList& scanned, const juce::String& name, PresetSource source, bool modified);

/** The id PREV (-1) or NEXT (+1) moves to from the selected id, or 0 when it stays:
    there is no wrap-around, and an id that is not listed counts as the place of INIT. */
int findSteppedPresetMenuId (const juce::Array<int>& ids, int selectedId, int delta);

} // namespace zantor
