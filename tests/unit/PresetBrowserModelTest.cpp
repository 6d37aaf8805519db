/*
 * Drives PresetBrowserModel without any UI. A fixed six-item library goes in through setItems, is
 * narrowed by setSourceFilter and applyFilter, and is read back as filtered rows, a count text and
 * a selection. The cases pin how the selected row survives rescans and narrower searches.
 */
#include "editor/PresetBrowserModel.h"

#include <gtest/gtest.h>

namespace
{
using zantor::PresetSource;

zantor::PresetItemList library()
{
    // Three factory items, two user items and one legacy item. Mixed-case names such as "Filter
    // KiCK" let the cases show that search ignores case.
    auto item = [] (PresetSource source, const char* name) { return zantor::PresetItem { source, name, {} }; };
    return { item (PresetSource::Factory, "Bass Drum"), item (PresetSource::Factory, "Filter KiCK"),
             item (PresetSource::Factory, "Snare"),     item (PresetSource::User, "My Kick"),
             item (PresetSource::User, "kick 2"),       item (PresetSource::Legacy, "Old Kick") };
}

juce::String rowNames (const zantor::PresetBrowserModel& model)
{
    juce::StringArray names;
    for (const auto& item : model.getFilteredItems())
        names.add (item.name);
    return names.joinIntoString (", ");
}

TEST (PresetBrowserModel, FilterAndSearch)
{
    // Filter 0 shows every source, 1 only factory items and 2 only user items, so the legacy row
    // appears only under 0. Queries are trimmed of spaces and tabs, so "  KICK\t" acts like
    // "kick", and a blank query shows every row.
    const struct
    {
        int filter;
        const char* query;
        const char* rows;
    } cases[] = {
        { 0, "", "Bass Drum, Filter KiCK, Snare, My Kick, kick 2, Old Kick" },
        { 0, "   ", "Bass Drum, Filter KiCK, Snare, My Kick, kick 2, Old Kick" },
        { 0, "kick", "Filter KiCK, My Kick, kick 2, Old Kick" },
        { 0, "  KICK\t", "Filter KiCK, My Kick, kick 2, Old Kick" },
        { 0, "k 2", "kick 2" },
        { 1, "", "Bass Drum, Filter KiCK, Snare" },
        { 1, "KICK", "Filter KiCK" },
        { 2, "", "My Kick, kick 2" },
        { 2, "snare", "" },
        { 0, "zzz", "" },
    };

    for (const auto& c : cases)
    {
        zantor::PresetBrowserModel model;
        model.setItems (library());
        model.setSourceFilter (c.filter);
        model.applyFilter (c.query);
        EXPECT_EQ (rowNames (model), juce::String (c.rows)) << c.filter << " '" << c.query << "'";
        // The count text is always the row count followed by " PRESETS".
        EXPECT_EQ (model.getCountText(), juce::String (model.getNumRows()) + " PRESETS");
    }
}

TEST (PresetBrowserModel, EmptyResultHasNothingToLoadOrDelete)
{
    zantor::PresetBrowserModel model;
    // With no items, the filter leaves no rows and the selection is -1.
    model.applyFilter ({});
    EXPECT_EQ (model.getCountText(), "0 PRESETS");
    EXPECT_EQ (model.getSelectedRow(), -1);
    zantor::PresetItem item;
    EXPECT_FALSE (model.getSelectedItem (item));
    EXPECT_FALSE (model.canLoadSelected());
    EXPECT_FALSE (model.canDeleteSelected());

    // Widening again selects the first row.
    model.setItems (library());
    model.applyFilter ({});
    EXPECT_EQ (model.getSelectedRow(), 0);
    EXPECT_TRUE (model.canLoadSelected());
}

TEST (PresetBrowserModel, OnlyUserRowsCanBeDeleted)
{
    zantor::PresetBrowserModel model;
    model.setItems (library());
    model.applyFilter ({});

    // Rows 3 and 4 are the two user items. Every row can be loaded, but only these two can be
    // deleted.
    const bool deletable[] = { false, false, false, true, true, false };
    for (int row = 0; row < model.getNumRows(); ++row)
    {
        model.setSelectedRow (row);
        EXPECT_TRUE (model.canLoadSelected()) << row;
        EXPECT_EQ (model.canDeleteSelected(), deletable[row]) << row;
    }
}

TEST (PresetBrowserModel, SelectionKeepsItsRowNumber)
{
    zantor::PresetBrowserModel model;
    model.setItems (library());
    model.applyFilter ({});
    // Row 4 is "kick 2".
    model.setSelectedRow (4);

    // A rescan without the selected preset keeps row 4, now the next preset.
    auto rescanned = library();
    // Removing index 4 shifts "Old Kick" up into row 4.
    rescanned.remove (4);
    model.setItems (rescanned);
    model.applyFilter ({});
    EXPECT_EQ (model.getSelectedRow(), 4);
    zantor::PresetItem item;
    ASSERT_TRUE (model.getSelectedItem (item));
    EXPECT_EQ (item.name, "Old Kick");

    // Narrowing moves it to the new last row.
    model.applyFilter ("kick");
    // "kick" now leaves Filter KiCK, My Kick and Old Kick. Row 4 is past the end, so the selection
    // clamps to the last row, 2.
    EXPECT_EQ (model.getSelectedRow(), 2);
    ASSERT_TRUE (model.getSelectedItem (item));
    EXPECT_EQ (item.name, "Old Kick");

    // Deleting the last row moves to the row before it.
    rescanned.removeLast();
    model.setItems (rescanned);
    model.applyFilter ("kick");
    // Without "Old Kick" only two rows match, so the selection falls to row 1, "My Kick".
    EXPECT_EQ (model.getSelectedRow(), 1);
}
} // namespace
