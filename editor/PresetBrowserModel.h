#pragma once

#include "processor/PresetLibrary.h"

namespace zantor
{

/** What the preset browser lists: every scanned preset, the rows that the source
    filter and the search leave, and the selected row. The selection keeps its row
    number across filtering and rescans, not its preset. */
class PresetBrowserModel
{
public:
    enum SourceFilter
    {
        allSources = 0,  // legacy presets included
        factoryOnly = 1,
        userOnly = 2
    };

    void setItems (const PresetItemList& scanned) { allItems = scanned; }
    void setSourceFilter (int filter) noexcept { sourceFilter = filter; }
    int getSourceFilter() const noexcept { return sourceFilter; }

    /** Rebuilds the rows: the search ignores case and blanks around it. The selected
        row stays where it was, or moves to the last row, or becomes -1 with no rows. */
    void applyFilter (const juce::String& searchText);

    const PresetItemList& getAllItems() const noexcept { return allItems; }
    const PresetItemList& getFilteredItems() const noexcept { return filteredItems; }
    int getNumRows() const noexcept { return filteredItems.size(); }

    int getSelectedRow() const noexcept { return selectedRow; }
    void setSelectedRow (int row) noexcept { selectedRow = row; }
    bool getSelectedItem (PresetItem& item) const;

    bool canLoadSelected() const;
    bool canDeleteSelected() const;  // only user presets can be deleted

    juce::String getCountText() const;  // "13 PRESETS"

private:
    PresetItemList allItems, filteredItems;
    int sourceFilter = allSources;
    int selectedRow = 0;
};

} // namespace zantor
