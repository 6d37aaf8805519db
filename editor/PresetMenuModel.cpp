/*
 * Turns a preset scan and the current preset (name, source, modified flag) into the menu's lines,
 * the ids that PREV and NEXT walk, the id to tick and the display text. Listed presets are grouped
 * as factory, then user, then legacy, keeping scan order inside each group. A group gets its
 * heading only when it has presets. The current preset matches an item by name and source; a name
 * without a source falls back to a unique name match, and a name with no match gets an extra entry
 * so that something is still ticked.
 */
#include "editor/PresetMenuModel.h"

namespace zantor
{

namespace
{
const juce::String initName { "Init" };
const juce::String modifiedMark { " *" };

// Empty names count as Init, so a fresh state shows and ticks INIT.
bool isInitOrEmpty (const juce::String& name)
{
    return name.isEmpty() || name == initName;
}
} // namespace

juce::String getPresetSourceTag (PresetSource source)
{
    switch (source)
    {
        case PresetSource::Factory: return "FAC";
        case PresetSource::User:    return "USR";
        case PresetSource::Legacy:  return "LEG";
        case PresetSource::None:    break;
    }

    // None, and any value the switch does not list, falls through to INIT.
    return "INIT";
}

bool presetItemMatches (const PresetItem& item, const juce::String& name, PresetSource source)
{
    return item.name == name && item.source == source;
}

PresetMenu buildPresetMenu (const PresetItemList& scanned, const juce::String& name, PresetSource source, bool modified)
{
    PresetMenu menu;
    auto add = [&menu] (PresetMenuEntry::Kind kind, const juce::String& text, int id)
    {
        menu.entries.add ({ kind, text, id });
    };

    add (PresetMenuEntry::Kind::Item, "Browse Presets...", PresetMenuItemId::BrowsePresets);
    add (PresetMenuEntry::Kind::Separator, {}, 0);

    // INIT gets the star only when the current state is Init or unnamed and is modified.
    add (PresetMenuEntry::Kind::Item, modified && isInitOrEmpty (name) ? "INIT" + modifiedMark : juce::String ("INIT"),
         PresetMenuItemId::Init);
    menu.ids.add (PresetMenuItemId::Init);

    // Listed presets take ids from 2 upward in the order they are added to menu.items, so items[i]
    // has id i + 2.
    int nextId = 2;
    int selectedId = PresetMenuItemId::Init;

    auto addPresetMenuSection = [&] (const juce::String& header, PresetSource sectionSource)
    {
        bool headed = false;

        for (const auto& item : scanned)
        {
            if (item.source != sectionSource)
                continue;

            if (! headed)
            {
                add (PresetMenuEntry::Kind::Heading, header, 0);
                headed = true;
            }

            const auto id = nextId++;
            menu.items.add (item);
            menu.ids.add (id);

            auto text = item.name;
            // A name match with a different source does not count, so a user preset named like a
            // factory preset ticks only its own entry; if several items match, the last one is
            // ticked.
            if (presetItemMatches (item, name, source))
            {
                if (modified)
                    text += modifiedMark;
                selectedId = id;
            }

            add (PresetMenuEntry::Kind::Item, text, id);
        }
    };

    addPresetMenuSection ("FACTORY", PresetSource::Factory);
    addPresetMenuSection ("USER", PresetSource::User);
    addPresetMenuSection ("LEGACY", PresetSource::Legacy);

    add (PresetMenuEntry::Kind::Separator, {}, 0);
    add (PresetMenuEntry::Kind::Item, "Save As User...", PresetMenuItemId::SaveAsUser);

    // A state that only knows its preset's name stands for the one listed preset of
    // that name; with two of them it is ambiguous and gets its own entry.
    if (selectedId == PresetMenuItemId::Init && source == PresetSource::None && ! isInitOrEmpty (name))
    {
        // For example, the name "Pad" with source None, listed once at items[3], ticks id 5.
        // Listed twice, nothing is chosen here and the extra entry below is added.
        int found = -1, count = 0;
        for (int i = 0; i < menu.items.size(); ++i)
            if (menu.items.getReference (i).name == name)
            {
                found = i;
                ++count;
            }

        if (count == 1)
            selectedId = found + 2;
    }

    // Init or no name always ticks INIT, even when a listed preset named Init matched above.
    if (isInitOrEmpty (name))
    {
        selectedId = PresetMenuItemId::Init;
    }
    else if (selectedId == PresetMenuItemId::Init)
    {
        // The extra entry sits after Save As User... and is not in ids, so PREV and NEXT start
        // from INIT's place.
        add (PresetMenuEntry::Kind::Item, name + modifiedMark, PresetMenuItemId::ModifiedCurrent);
        selectedId = PresetMenuItemId::ModifiedCurrent;
    }

    menu.selectedId = selectedId;
    menu.displayText = makePresetDisplayText (scanned, name, source, modified);
    return menu;
}

juce::String makePresetDisplayText (const PresetItemList& scanned, const juce::String& name, PresetSource source, bool modified)
{
    const auto displayName = name.isEmpty() ? initName : name;

    // The position is the 1-based place in the whole scan, not in the menu, and it is 0 when no
    // item matches both name and source. It is printed with three digits: 4 gives "004".
    int position = 0;
    for (int i = 0; i < scanned.size(); ++i)
        if (presetItemMatches (scanned.getReference (i), name, source))
        {
            position = i + 1;
            break;
        }

    // A name with no source takes the tag of a source that holds that name, user before factory. A
    // name held by neither gets LEG, whether or not a legacy preset has it.
    auto tagSource = source;
    if (displayName != initName && source == PresetSource::None)
    {
        auto holds = [&scanned, &displayName] (PresetSource wanted)
        {
            for (const auto& item : scanned)
                if (item.source == wanted && item.name == displayName)
                    return true;
            return false;
        };

        tagSource = holds (PresetSource::User)      ? PresetSource::User
                    : holds (PresetSource::Factory) ? PresetSource::Factory
                                                    : PresetSource::Legacy;
    }

    const auto tag = displayName == initName ? juce::String ("INIT") : getPresetSourceTag (tagSource);
    // An empty, unmodified state gives "INIT 000  Init".
    return tag + " " + juce::String::formatted ("%03d", position) + "  " + displayName + (modified ? modifiedMark : juce::String());
}

int findSteppedPresetMenuId (const juce::Array<int>& ids, int selectedId, int delta)
{
    // With fewer than two ids there is nowhere to move.
    if (ids.size() < 2)
        return 0;

    // For example, with ids {1, 2, 3}, selected 3 and delta +1, index 2 clamps to 2 and the result
    // is 0 (stay); delta -1 gives 2.
    const auto index = juce::jmax (0, ids.indexOf (selectedId));
    const auto target = juce::jlimit (0, ids.size() - 1, index + delta);
    return target == index ? 0 : ids[target];
}

} // namespace zantor
