/*
 * Tests buildPresetMenu, which turns a scanned preset list plus the current preset's name, source
 * and modified flag into menu entries, a selected id and a display text. It also tests the
 * PREV/NEXT stepping over menu ids and the short source tags. The helper item() builds fake items
 * under /presets, and describe() flattens a menu into a single string. That lets each case compare
 * the whole menu with one expected text assembled from the fixed top and bottom parts.
 */
#include "editor/PresetMenuModel.h"

#include <gtest/gtest.h>

namespace
{
using zantor::PresetSource;

zantor::PresetItem item (PresetSource source, const char* name)
{
    // The file paths never need to exist, because building the menu only reads the items passed
    // in.
    return { source, name, juce::File ("/presets").getChildFile (juce::String (name) + ".zr16") };
}

// The menu as one line per entry: "-" a separator, "[X]" a heading, "text#id" an item.
juce::String describe (const zantor::PresetMenu& menu)
{
    juce::StringArray lines;
    for (const auto& entry : menu.entries)
    {
        switch (entry.kind)
        {
            case zantor::PresetMenuEntry::Kind::Separator: lines.add ("-"); break;
            case zantor::PresetMenuEntry::Kind::Heading:   lines.add ("[" + entry.text + "]"); break;
            // Ids are shown after "#", so each expected string checks the numbering as well as the
            // text.
            case zantor::PresetMenuEntry::Kind::Item:      lines.add (entry.text + "#" + juce::String (entry.id)); break;
        }
    }
    return lines.joinIntoString (" | ");
}

// Every menu starts with Browse Presets (id 990002) and a separator, and ends with a separator and
// Save As User (id 990003).
const juce::String top = "Browse Presets...#990002 | - | ";
const juce::String bottom = " | - | Save As User...#990003";

struct MenuCase
{
    // The label names the case in failure output. scanned is the list passed to buildPresetMenu,
    // and entries, selectedId and display are the expected results.
    const char* label;
    zantor::PresetItemList scanned;
    juce::String name;
    PresetSource source;
    bool modified;
    juce::String entries;
    int selectedId;
    juce::String display;
};

TEST (PresetMenu, EntriesSelectionAndDisplay)
{
    const zantor::PresetItemList library { item (PresetSource::Factory, "Bass Drum"), item (PresetSource::Factory, "Clap"),
                                           item (PresetSource::Factory, "Cowbell"), item (PresetSource::Factory, "Filter KiCK"),
                                           item (PresetSource::User, "Kick"), item (PresetSource::Legacy, "Old") };
    // INIT always takes id 1. Listed presets follow from id 2 in scan order, and each source gets
    // a heading before its first preset.
    const auto libraryEntries = "INIT#1 | [FACTORY] | Bass Drum#2 | Clap#3 | Cowbell#4 | Filter KiCK#5 | [USER] | Kick#6 | [LEGACY] | Old#7";

    // The display is the source tag, a three-digit number, two spaces, the name, and " *" when
    // modified. The number is the preset's 1-based place in the scanned list when both name and
    // source match: Kick is at index 4 and shows 005. Otherwise the number is 000. A current
    // preset that is not listed, or whose name matches more than once, gets an extra "name *"
    // entry with id 990001 after the bottom part, and that entry is selected.
    const MenuCase cases[] = {
        { "no preset files", {}, "Init", PresetSource::None, false, top + "INIT#1" + bottom, 1, "INIT 000  Init" },
        { "empty name is Init", {}, "", PresetSource::None, false, top + "INIT#1" + bottom, 1, "INIT 000  Init" },
        { "Init with edits", library, "Init", PresetSource::None, true,
          top + juce::String (libraryEntries).replace ("INIT#1", "INIT *#1") + bottom, 1, "INIT 000  Init *" },
        { "source without presets has no heading",
          { item (PresetSource::Factory, "Clap"), item (PresetSource::Legacy, "Old") }, "Old", PresetSource::Legacy, false,
          top + "INIT#1 | [FACTORY] | Clap#2 | [LEGACY] | Old#3" + bottom, 3, "LEG 002  Old" },
        { "modified factory preset", library, "Filter KiCK", PresetSource::Factory, true,
          top + juce::String (libraryEntries).replace ("Filter KiCK#5", "Filter KiCK *#5") + bottom, 5, "FAC 004  Filter KiCK *" },
        { "user preset counts after the factory ones", library, "Kick", PresetSource::User, false,
          top + libraryEntries + bottom, 6, "USR 005  Kick" },
        { "names compare case-sensitively", library, "kick", PresetSource::User, false,
          top + libraryEntries + bottom + " | kick *#990001", 990001, "USR 000  kick" },
        { "unlisted current preset", library, "Gone", PresetSource::User, true,
          top + libraryEntries + bottom + " | Gone *#990001", 990001, "USR 000  Gone *" },
        { "name only, one listed match", library, "Clap", PresetSource::None, false,
          top + libraryEntries + bottom, 3, "FAC 000  Clap" },
        { "name only, two listed matches",
          { item (PresetSource::Factory, "Kick"), item (PresetSource::User, "Kick") }, "Kick", PresetSource::None, false,
          top + "INIT#1 | [FACTORY] | Kick#2 | [USER] | Kick#3" + bottom + " | Kick *#990001", 990001, "USR 000  Kick" },
        { "name only, nothing listed", library, "Lost", PresetSource::None, false,
          top + libraryEntries + bottom + " | Lost *#990001", 990001, "LEG 000  Lost" },
    };

    for (const auto& c : cases)
    {
        const auto menu = zantor::buildPresetMenu (c.scanned, c.name, c.source, c.modified);
        EXPECT_EQ (describe (menu), c.entries) << c.label;
        EXPECT_EQ (menu.selectedId, c.selectedId) << c.label;
        EXPECT_EQ (menu.displayText, c.display) << c.label;

        // PREV and NEXT step through INIT and the listed presets only.
        ASSERT_EQ (menu.ids.size(), menu.items.size() + 1) << c.label;
        for (int i = 0; i < menu.items.size(); ++i)
        {
            // Item ids run from 2 upward, in the same order as the scanned list.
            EXPECT_EQ (menu.ids[i + 1], i + 2) << c.label;
            EXPECT_EQ (menu.items[i].name, c.scanned[i].name) << c.label;
        }
    }
}

TEST (PresetMenu, SteppingHasNoWrapAround)
{
    // A result of 0 means there is nowhere to step.
    const juce::Array<int> ids { 1, 2, 3 };
    const struct
    {
        int selected, delta, expected;
    } cases[] = {
        { 1, -1, 0 }, { 1, 1, 2 }, { 2, -1, 1 }, { 3, 1, 0 }, { 3, -1, 2 },
        { zantor::PresetMenuItemId::ModifiedCurrent, -1, 0 }, // the unlisted entry stands at INIT's place
        { zantor::PresetMenuItemId::ModifiedCurrent, 1, 2 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (zantor::findSteppedPresetMenuId (ids, c.selected, c.delta), c.expected) << c.selected << " " << c.delta;

    // With only INIT listed, every step gives 0, even from the unlisted entry.
    EXPECT_EQ (zantor::findSteppedPresetMenuId ({ 1 }, 1, 1), 0);
    EXPECT_EQ (zantor::findSteppedPresetMenuId ({ 1 }, zantor::PresetMenuItemId::ModifiedCurrent, 1), 0);
}

TEST (PresetMenu, SourceTags)
{
    EXPECT_EQ (zantor::getPresetSourceTag (PresetSource::Factory), "FAC");
    EXPECT_EQ (zantor::getPresetSourceTag (PresetSource::User), "USR");
    EXPECT_EQ (zantor::getPresetSourceTag (PresetSource::Legacy), "LEG");
    EXPECT_EQ (zantor::getPresetSourceTag (PresetSource::None), "INIT");
    // Any value outside the known sources falls back to the INIT tag.
    EXPECT_EQ (zantor::getPresetSourceTag ((PresetSource) 7), "INIT");
}
} // namespace
