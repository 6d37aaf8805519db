/*
 * Rebuilds the browser's visible rows from the scanned presets and answers questions about the
 * selected row. Every selection query goes through getSelectedItem, so a row out of range reads as
 * no selection.
 */
#include "editor/PresetBrowserModel.h"

namespace zantor
{

void PresetBrowserModel::applyFilter (const juce::String& searchText)
{
    filteredItems.clearQuick();
    const auto query = searchText.trim().toLowerCase();

    for (const auto& item : allItems)
    {
        // The filter number is compared with the source's enum value, so factoryOnly and userOnly
        // must equal those PresetSource values; allSources, or any other number, lets every source
        // through.
        if ((sourceFilter == factoryOnly || sourceFilter == userOnly) && (int) item.source != sourceFilter)
            continue;

        if (query.isNotEmpty() && ! item.name.toLowerCase().contains (query))
            continue;

        filteredItems.add (item);
    }

    // For example, row 7 with 3 rows left becomes 2, and -1 becomes 0 once rows exist again.
    selectedRow = filteredItems.isEmpty() ? -1 : juce::jmin (juce::jmax (selectedRow, 0), filteredItems.size() - 1);
}

bool PresetBrowserModel::getSelectedItem (PresetItem& item) const
{
    if (! juce::isPositiveAndBelow (selectedRow, filteredItems.size()))
        return false;

    item = filteredItems.getReference (selectedRow);
    return true;
}

bool PresetBrowserModel::canLoadSelected() const
{
    PresetItem item;
    return getSelectedItem (item);
}

bool PresetBrowserModel::canDeleteSelected() const
{
    PresetItem item;
    return getSelectedItem (item) && item.source == PresetSource::User;
}

juce::String PresetBrowserModel::getCountText() const
{
    return juce::String (filteredItems.size()) + " PRESETS";
}

} // namespace zantor
