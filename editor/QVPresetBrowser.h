#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/PresetBrowserModel.h"
#include "editor/QVBrowserButton.h"

#include <functional>

class QVProcessor;

/** The preset browser: an overlay over the whole window with a search field, a source
    filter, the preset list and LOAD, SAVE AS USER, DELETE and CLOSE. Loads and deletes
    go through the processor; the window it covers answers through the hooks. */
class QVPresetBrowser final : public juce::Component,
                              public juce::ListBoxModel
{
public:
    explicit QVPresetBrowser (QVProcessor& processor);
    ~QVPresetBrowser() override;

    /** After a load or a delete: the window rebuilds its preset menu and repaints. */
    std::function<void()> onPresetsChanged;
    std::function<void()> onSaveAsUser;
    /** CLOSE and Escape: the window destroys the browser. */
    std::function<void()> onClose;
    /** Keys the browser does not handle itself. */
    std::function<bool (const juce::KeyPress&)> onOtherKey;

    void reloadPresets();
    void applyFilter();
    bool getSelectedItem (zantor::PresetItem& item) const;
    void loadSelectedPreset();
    void confirmDeleteSelected();
    void onDeleteAnswer (int answer, const zantor::PresetItem& item);
    void updateButtons();

    const zantor::PresetBrowserModel& getModel() const noexcept { return model; }

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& event) override;
    void selectedRowsChanged (int lastRowSelected) override;

    /** The light panel inside a browser of that size, centred, never of negative size. */
    static juce::Rectangle<int> getPanelArea (int width, int height);
    static juce::Rectangle<int> getInnerArea (juce::Rectangle<int> panel);

    // The children and the areas that paint draws in, as laid out by resized.
    juce::TextEditor searchBox;
    juce::ListBox presetList;
    QVBrowserButton loadButton { "LOAD" }, saveAsUserButton { "SAVE AS USER" }, deleteButton { "DELETE" },
        closeButton { "CLOSE" }, allButton { "ALL" }, factoryButton { "FACTORY" }, userButton { "USER" };
    juce::Rectangle<int> findRow, sourceRow, listArea, buttonRow, sourceHeadArea, presetHeadArea;

private:
    void addButton (QVBrowserButton& button, std::function<void()> action);
    void setSourceFilter (int filter);
    void close();

    QVProcessor& processor;
    zantor::PresetBrowserModel model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVPresetBrowser)
};
