/*
 * Implements the preset browser overlay. It covers the window, draws a centred panel and acts as
 * the ListBoxModel for its own list. Filter and selection state live in a PresetBrowserModel. The
 * search text and the source buttons feed applyFilter, which refilters the model and brings the
 * list selection, toggle states and button enablement back in step. Loads and deletes go through
 * the processor and then notify the window through onPresetsChanged. Closing is left to onClose,
 * which may destroy the browser, and paint reuses the rectangles that resized computes.
 */
#include "editor/QVPresetBrowser.h"

#include "editor/PresetBrowserColours.h"
#include "editor/PresetDialogs.h"
#include "editor/PresetMenuModel.h"
#include "processor/QVProcessor.h"

namespace colours = zantor::PresetBrowserColours;

namespace
{
// All browser text uses the Menlo family at the given height and style.
juce::Font menlo (float height, int style = juce::Font::plain)
{
    return juce::Font ("Menlo", height, style);
}

juce::Colour darkAt (int alpha)
{
    return colours::dark.withAlpha ((juce::uint8) alpha);
}

// Draws a 1-pixel rule across the inner area at y. Opacity 0.32 marks main divisions and 0.16 the
// lighter ones under the filter rows.
void drawRule (juce::Graphics& g, juce::Rectangle<int> inner, int y, float opacity)
{
    g.setColour (colours::dark.withAlpha (opacity));
    g.fillRect (inner.getX(), y, inner.getWidth(), 1);
}
} // namespace

QVPresetBrowser::QVPresetBrowser (QVProcessor& p)
    : processor (p)
{
    // Clicks on the dimmed backdrop stop here and reach nothing below.
    setInterceptsMouseClicks (true, true);
    // Focus lets Escape and Return reach keyPressed.
    setWantsKeyboardFocus (true);

    searchBox.setTextToShowWhenEmpty ("SEARCH", darkAt (115));
    searchBox.setColour (juce::TextEditor::backgroundColourId, colours::light);
    searchBox.setColour (juce::TextEditor::textColourId, colours::dark);
    searchBox.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    searchBox.setColour (juce::TextEditor::focusedOutlineColourId, darkAt (140));
    searchBox.setColour (juce::TextEditor::highlightColourId, darkAt (51));
    searchBox.setFont (menlo (15.0f));
    searchBox.onTextChange = [this] { applyFilter(); };
    addAndMakeVisible (searchBox);

    presetList.setModel (this);
    presetList.setRowHeight (27);
    // The vertical step equals the row height, so one scroll step moves one row.
    presetList.getViewport()->setSingleStepSizes (20, 27);
    presetList.setMultipleSelectionEnabled (false);
    presetList.setColour (juce::ListBox::backgroundColourId, colours::light);
    presetList.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    presetList.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, darkAt (148));
    // Because child events are included, moving over the rows reaches mouseMove and mouseExit
    // here, which repaint the list for hover.
    presetList.addMouseListener (this, true);
    addAndMakeVisible (presetList);

    addButton (loadButton, [this] { loadSelectedPreset(); });
    addButton (saveAsUserButton, [this] { if (onSaveAsUser) onSaveAsUser(); });
    addButton (deleteButton, [this] { confirmDeleteSelected(); });
    addButton (closeButton, [this] { close(); });
    addButton (allButton, [this] { setSourceFilter (zantor::PresetBrowserModel::allSources); });
    addButton (factoryButton, [this] { setSourceFilter (zantor::PresetBrowserModel::factoryOnly); });
    addButton (userButton, [this] { setSourceFilter (zantor::PresetBrowserModel::userOnly); });

    // Fills the list once at construction.
    reloadPresets();
}

// Detaches the listener and model so the list keeps no pointers to this object once it is
// destroyed.
QVPresetBrowser::~QVPresetBrowser()
{
    presetList.removeMouseListener (this);
    presetList.setModel (nullptr);
}

// Buttons fire on mouse down and never toggle themselves; applyFilter alone sets the source
// buttons' toggle states.
void QVPresetBrowser::addButton (QVBrowserButton& button, std::function<void()> action)
{
    button.onClick = std::move (action);
    button.setClickingTogglesState (false);
    button.setTriggeredOnMouseDown (true);
    addAndMakeVisible (button);
}

void QVPresetBrowser::setSourceFilter (int filter)
{
    model.setSourceFilter (filter);
    applyFilter();
}

// Replaces the model's items with a fresh scan, then refilters; runs at construction and after
// every delete answered with 1.
void QVPresetBrowser::reloadPresets()
{
    model.setItems (zantor::scanPresetItems());
    applyFilter();
}

void QVPresetBrowser::applyFilter()
{
    model.applyFilter (searchBox.getText());

    // Updating the list reports a selection past its end as none: keep the row the
    // model chose, so the selection stays at its row number.
    const auto row = model.getSelectedRow();
    presetList.updateContent();
    model.setSelectedRow (row);

    // selectRow and deselectAllRows may call selectedRowsChanged, which writes the same row back
    // into the model.
    if (row >= 0)
        presetList.selectRow (row);
    else
        presetList.deselectAllRows();

    // The button matching the model's filter shows as on and the others off; dontSendNotification
    // keeps their click handlers from running.
    const auto filter = model.getSourceFilter();
    allButton.setToggleState (filter == zantor::PresetBrowserModel::allSources, juce::dontSendNotification);
    factoryButton.setToggleState (filter == zantor::PresetBrowserModel::factoryOnly, juce::dontSendNotification);
    userButton.setToggleState (filter == zantor::PresetBrowserModel::userOnly, juce::dontSendNotification);

    updateButtons();
    repaint();
}

bool QVPresetBrowser::getSelectedItem (zantor::PresetItem& item) const
{
    return model.getSelectedItem (item);
}

void QVPresetBrowser::updateButtons()
{
    loadButton.setEnabled (model.canLoadSelected());
    deleteButton.setEnabled (model.canDeleteSelected());
    // SAVE AS USER stays enabled whatever is selected.
    saveAsUserButton.setEnabled (true);
}

// Does nothing without a selection. The load runs through performUndoableEdit, and the lambda
// stores loadPresetItem's result in loaded. On failure a dialog names the preset and the window is
// not notified.
void QVPresetBrowser::loadSelectedPreset()
{
    zantor::PresetItem item;
    if (! getSelectedItem (item))
        return;

    bool loaded = false;
    processor.performUndoableEdit ({}, [this, &item, &loaded] { loaded = processor.loadPresetItem (item); });

    if (! loaded)
    {
        zantor::PresetDialogs::showLoadFailed (item.name);
        return;
    }

    // The repaint moves the current-preset dot drawn in paintListBoxItem to the loaded row.
    presetList.repaint();
    if (onPresetsChanged)
        onPresetsChanged();
}

// Only user presets can be deleted. The answer arrives later through onDeleteAnswer, with the item
// captured by value so it outlives this call.
void QVPresetBrowser::confirmDeleteSelected()
{
    zantor::PresetItem item;
    if (! getSelectedItem (item) || item.source != zantor::PresetSource::User)
        return;

    zantor::PresetDialogs::ask<QVPresetBrowser> (*this, zantor::PresetDialogs::makeDeleteUserPresetPrompt (item.name),
                                                 [item] (QVPresetBrowser& browser, int answer) { browser.onDeleteAnswer (answer, item); });
}

void QVPresetBrowser::onDeleteAnswer (int answer, const zantor::PresetItem& item)
{
    // Only answer 1 deletes; any other answer leaves everything unchanged.
    if (answer != 1)
        return;

    if (! processor.deletePresetItem (item))
        zantor::PresetDialogs::showDeleteFailed (item.name);

    // The window is notified and the list rescanned whether or not the delete succeeded.
    if (onPresetsChanged)
        onPresetsChanged();
    reloadPresets();
}

//==============================================================================
void QVPresetBrowser::mouseMove (const juce::MouseEvent&)
{
    // The hover row is worked out in paintListBoxItem from the mouse position, so each move
    // repaints the list.
    presetList.repaint();
}

void QVPresetBrowser::mouseExit (const juce::MouseEvent&)
{
    presetList.repaint();
}

bool QVPresetBrowser::keyPressed (const juce::KeyPress& key)
{
    // Escape closes, Return loads the selection, and other keys go to onOtherKey. Returning false
    // when there is no hook lets JUCE pass the key on.
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        loadSelectedPreset();
        return true;
    }

    // Ctrl+Z in the window closes the browser first: the hook runs from a copy.
    const auto forward = onOtherKey;
    return forward != nullptr && forward (key);
}

void QVPresetBrowser::close()
{
    // The window destroys the browser in here: the hook runs from a copy.
    if (const auto closeBrowser = onClose)
        closeBrowser();
}

//==============================================================================
juce::Rectangle<int> QVPresetBrowser::getPanelArea (int width, int height)
{
    // The panel is at most 620 x 430, with at least 32 pixels of margin each side horizontally and
    // 28 vertically. An 800 x 500 browser gives 620 x 430 at (90, 35); a 600 x 400 one gives 536 x
    // 344 at (32, 28).
    const auto panelWidth = juce::jlimit (0, 620, width - 64);
    const auto panelHeight = juce::jlimit (0, 430, height - 56);
    return { width / 2 - panelWidth / 2, height / 2 - panelHeight / 2, panelWidth, panelHeight };
}

juce::Rectangle<int> QVPresetBrowser::getInnerArea (juce::Rectangle<int> panel)
{
    // The content area is inset 18 pixels left and right and 12 top and bottom, never of negative
    // size.
    return { panel.getX() + 18, panel.getY() + 12, juce::jmax (panel.getWidth() - 36, 0), juce::jmax (panel.getHeight() - 24, 0) };
}

void QVPresetBrowser::resized()
{
    // From the top: a 28-pixel header, then the FIND and SOURCE rows of 30, then a 22-pixel column
    // header, with 8-pixel gaps between. From the bottom: a 34-pixel button row and a 9-pixel gap.
    // The list gets what remains.
    const auto inner = getInnerArea (getPanelArea (getWidth(), getHeight()));
    auto rest = inner;

    auto header = rest.removeFromTop (28);
    closeButton.setBounds (header.removeFromRight (74));
    rest.removeFromTop (8);
    findRow = rest.removeFromTop (30);
    rest.removeFromTop (8);
    sourceRow = rest.removeFromTop (30);
    rest.removeFromTop (8);
    const auto headRow = rest.removeFromTop (22);

    searchBox.setBounds (findRow.withTrimmedLeft (76).reduced (0, 1));

    auto sources = sourceRow.withTrimmedLeft (76);
    // The three source buttons share the width less two 6-pixel gaps, and USER takes the
    // remainder. At 301 pixels, ALL and FACTORY get 96 each and USER gets 97.
    const auto third = juce::jmax ((sources.getWidth() - 12) / 3, 0);
    allButton.setBounds (sources.removeFromLeft (third));
    sources.removeFromLeft (6);
    factoryButton.setBounds (sources.removeFromLeft (third));
    sources.removeFromLeft (6);
    userButton.setBounds (sources);

    // These column headers line up with paintListBoxItem, which starts the source tag at x 24 and
    // the name at 100 in each row.
    const auto column = juce::jmin (100, inner.getWidth());
    sourceHeadArea = { inner.getX() + 24, headRow.getY(), juce::jmax (column - 24, 0), headRow.getHeight() };
    presetHeadArea = { inner.getX() + column, headRow.getY(), inner.getWidth() - column, headRow.getHeight() };

    buttonRow = rest.removeFromBottom (34);
    rest.removeFromBottom (9);
    listArea = rest;
    presetList.setBounds (listArea);

    auto buttons = buttonRow;
    // The bottom buttons take a third each, with DELETE getting any remainder.
    const auto buttonWidth = buttons.getWidth() / 3;
    loadButton.setBounds (buttons.removeFromLeft (buttonWidth));
    saveAsUserButton.setBounds (buttons.removeFromLeft (buttonWidth));
    deleteButton.setBounds (buttons);

    updateButtons();
}

void QVPresetBrowser::paint (juce::Graphics& g)
{
    g.fillAll (colours::backdrop);

    const auto panel = getPanelArea (getWidth(), getHeight());
    const auto inner = getInnerArea (panel);

    g.setColour (colours::light);
    g.fillRoundedRectangle (panel.toFloat(), 7.0f);
    g.setColour (colours::grey.withAlpha ((juce::uint8) 209));
    g.drawRoundedRectangle ((float) panel.getX() + 0.5f, (float) panel.getY() + 0.5f, (float) juce::jmax (panel.getWidth() - 1, 0),
                            (float) juce::jmax (panel.getHeight() - 1, 0), 7.0f, 1.0f);

    g.setColour (colours::dark);
    g.setFont (menlo (17.0f, juce::Font::bold));
    g.drawText ("ZANTOR-16 / SOUND ARCHIVE", inner.getX(), inner.getY(), juce::jmax (inner.getWidth() - 92, 0), 28,
                juce::Justification::centredLeft, false);

    g.setColour (darkAt (184));
    g.setFont (menlo (12.0f));
    // The count sits right-aligned in a 93-pixel slot that ends 8 pixels before the 74-pixel CLOSE
    // button.
    g.drawText (model.getCountText(), inner.getRight() - 175, inner.getY(), 93, 28, juce::Justification::centredRight, true);

    drawRule (g, inner, inner.getY() + 32, 0.32f);

    g.setColour (darkAt (209));
    g.setFont (menlo (13.0f, juce::Font::bold));
    g.drawText ("FIND", findRow.withWidth (74), juce::Justification::centredLeft, true);
    g.drawText ("SOURCE", sourceRow.withWidth (74), juce::Justification::centredLeft, true);
    drawRule (g, inner, findRow.getBottom() + 3, 0.16f);
    drawRule (g, inner, sourceRow.getBottom() + 3, 0.16f);

    g.setColour (darkAt (184));
    g.setFont (menlo (12.0f, juce::Font::bold));
    g.drawText ("SOURCE", sourceHeadArea, juce::Justification::centredLeft, true);
    g.drawText ("PRESET", presetHeadArea, juce::Justification::centredLeft, true);

    drawRule (g, inner, listArea.getBottom(), 0.32f);
    drawRule (g, inner, buttonRow.getY() - 5, 0.32f);
}

//==============================================================================
int QVPresetBrowser::getNumRows()
{
    return model.getNumRows();
}

void QVPresetBrowser::paintListBoxItem (int rowNumber, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // JUCE may ask for rows past the end of the list when painting the empty space below it; those
    // rows draw nothing.
    if (! juce::isPositiveAndBelow (rowNumber, model.getNumRows()))
        return;

    const auto& item = model.getFilteredItems().getReference (rowNumber);
    // Hover applies only to an unselected row that is under the mouse, so hover and selection
    // never both draw.
    const auto hover = ! rowIsSelected && presetList.isMouseOver (true)
                       && presetList.getRowContainingPosition (presetList.getMouseXYRelative().x, presetList.getMouseXYRelative().y) == rowNumber;

    auto drawSeparator = [&]
    {
        g.setColour (darkAt (26));
        g.fillRect (0, height - 1, width, 1);
    };

    if (hover)
    {
        g.setColour (darkAt (23));
        g.fillRect (0, 0, width, height);
        g.setColour (darkAt (87));
        g.drawRect (0, 0, width, height, 1);
        drawSeparator();
    }
    else if (rowIsSelected)
    {
        g.fillAll (colours::selection);
    }
    else
    {
        drawSeparator();
    }

    const auto currentName = processor.getCurrentPresetName();
    const auto currentSource = processor.getCurrentPresetSource();
    // A dot marks the row that matches the processor's current preset name and source.
    if (zantor::presetItemMatches (item, currentName, currentSource))
    {
        g.setColour (rowIsSelected ? colours::light : colours::currentMark);
        g.fillEllipse (9.0f, 0.5f * (float) height - 3.0f, 6.0f, 6.0f);
    }

    g.setColour (rowIsSelected ? colours::light.withAlpha ((juce::uint8) 209) : darkAt (184));
    g.setFont (menlo (12.0f, juce::Font::bold));
    g.drawText (zantor::getPresetSourceTag (item.source), 24, 0, 70, height, juce::Justification::centredLeft, false);

    g.setColour (rowIsSelected ? colours::light : hover ? colours::currentMark : colours::dark);
    g.setFont (menlo (14.0f));
    // Unselected names get three spaces so they line up with selected names after the '>> '
    // prefix.
    g.drawText ((rowIsSelected ? ">> " : "   ") + item.name, 100, 0, width - 110, height, juce::Justification::centredLeft, true);
}

void QVPresetBrowser::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // A double-click selects the row in the model before loading it, so the load uses that row.
    model.setSelectedRow (row);
    loadSelectedPreset();
}

void QVPresetBrowser::selectedRowsChanged (int lastRowSelected)
{
    // Keeps the model's selection in step with clicks and arrow keys in the list, then refreshes
    // which actions are enabled.
    model.setSelectedRow (lastRowSelected);
    updateButtons();
}
