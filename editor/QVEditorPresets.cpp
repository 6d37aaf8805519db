// The preset bar: the preset menu behind the preset display, PREV, NEXT, SAVE, DELETE
// and INIT, the save and delete prompts, the save file chooser and the preset browser.
// Every preset load made here is one undo step.

#include "editor/QVEditor.h"

#include "editor/PresetDialogs.h"
#include "editor/PresetMenuModel.h"
#include "editor/PresetSaveFlow.h"

using zantor::PresetMenuItemId;
using zantor::PresetSource;

namespace
{
enum PresetBarButton
{
    prevIndex,
    nextIndex,
    saveIndex,
    deleteIndex,
    initIndex
};

constexpr int presetButtonFlashTicks = 4;

juce::File getUserPresetSaveFolder()
{
    return zantor::getApplicationDataFolder().getChildFile ("Presets/User");
}
} // namespace

void QVEditor::setUpPresetBar()
{
    presetBox.onChange = [this] { onPresetMenuChange(); };
    presetBox.onFocusGained = [this] { passFocusToPresetBrowser(); };

    setUpPresetBarButton (prevButton, [this] { onPrevClicked(); });
    setUpPresetBarButton (nextButton, [this] { onNextClicked(); });
    setUpPresetBarButton (saveButton, [this] { onSaveClicked(); });
    setUpPresetBarButton (deleteButton, [this] { onDeleteClicked(); });
    setUpPresetBarButton (initButton, [this] { onInitClicked(); });
}

void QVEditor::setUpPresetBarButton (QVTextButton& button, std::function<void()> action)
{
    button.onClick = std::move (action);
    button.setClickingTogglesState (false);
    button.setTriggeredOnMouseDown (true);
    button.setAlpha (0.0f);
    addAndMakeVisible (button);
}

void QVEditor::visibilityChanged()
{
    if (isVisible())
        rebuildPresetMenu();
}

//==============================================================================
void QVEditor::rebuildPresetMenu()
{
    const auto scanned = zantor::scanPresetItems();
    const auto name = processor.getCurrentPresetName();
    const auto source = processor.getCurrentPresetSource();
    const auto modified = processor.isStateModified();
    const auto menu = zantor::buildPresetMenu (scanned, name, source, modified);

    rebuildingPresetMenu = true;
    presetBox.clear (juce::dontSendNotification);

    for (const auto& entry : menu.entries)
    {
        switch (entry.kind)
        {
            case zantor::PresetMenuEntry::Kind::Item:      presetBox.addItem (entry.text, entry.id); break;
            case zantor::PresetMenuEntry::Kind::Heading:   presetBox.addSectionHeading (entry.text); break;
            case zantor::PresetMenuEntry::Kind::Separator: presetBox.addSeparator(); break;
        }
    }

    presetMenuItems = menu.items;
    presetMenuIds = menu.ids;
    presetBox.setSelectedId (menu.selectedId, juce::dontSendNotification);
    shownPresetMenuId = menu.selectedId;
    rebuildingPresetMenu = false;

    shownPresetName = name;
    shownPresetModified = modified;
    presetDisplayText = menu.displayText;

    if (processor.currentPage.load() != shownPage)
        showPage (processor.currentPage.load());

    chainButton.setToggleState (processor.chainMode.load(), juce::dontSendNotification);
    updateStepCountItems (false);

    updateDeleteButton();
}

void QVEditor::updateDeleteButton()
{
    deleteButton.setEnabled (zantor::isExistingUserPreset (processor.getCurrentPresetName(), processor.getCurrentPresetSource()));
}

bool QVEditor::isPresetMenuInUse() const
{
    // While the popup shows, and until the change of a chosen entry has been handled, the
    // ids on screen are those of the last rebuild: rebuilding now would point them at other
    // presets.
    return presetBox.isPopupActive() || presetBox.getSelectedId() != shownPresetMenuId;
}

void QVEditor::followCurrentPreset()
{
    if ((processor.getCurrentPresetName() != shownPresetName || processor.isStateModified() != shownPresetModified)
        && ! isPresetMenuInUse())
        rebuildPresetMenu();
}

void QVEditor::onPresetMenuChange()
{
    if (rebuildingPresetMenu)
        return;

    const auto id = presetBox.getSelectedId();

    if (id == PresetMenuItemId::ModifiedCurrent)
        return;

    if (id == PresetMenuItemId::BrowsePresets)
    {
        openPresetBrowser();
    }
    else if (id == PresetMenuItemId::SaveAsUser)
    {
        savePresetAs();
    }
    else if (id == PresetMenuItemId::Init)
    {
        processor.performUndoableEdit ({}, [this] { processor.loadInitPreset(); });
    }
    else if (juce::isPositiveAndBelow (id - 2, presetMenuItems.size()))
    {
        // A preset that fails to load shows nothing: the rebuild shows the one still current.
        const auto item = presetMenuItems[id - 2];
        processor.performUndoableEdit ({}, [this, &item] { processor.loadPresetItem (item); });
    }

    rebuildPresetMenu();
}

void QVEditor::stepPreset (int delta)
{
    rebuildPresetMenu();

    if (const auto target = zantor::findSteppedPresetMenuId (presetMenuIds, presetBox.getSelectedId(), delta); target != 0)
        presetBox.setSelectedId (target, juce::sendNotificationSync);
}

//==============================================================================
void QVEditor::flashPresetBarButton (int index)
{
    presetButtonFlash[(size_t) index] = presetButtonFlashTicks;
    repaint();
}

void QVEditor::onPrevClicked()
{
    flashPresetBarButton (prevIndex);
    stepPreset (-1);
}

void QVEditor::onNextClicked()
{
    flashPresetBarButton (nextIndex);
    stepPreset (1);
}

void QVEditor::onSaveClicked()
{
    flashPresetBarButton (saveIndex);
    savePreset();
}

void QVEditor::onDeleteClicked()
{
    deletePreset();
}

void QVEditor::onInitClicked()
{
    flashPresetBarButton (initIndex);
    processor.performUndoableEdit ({}, [this] { processor.loadInitPreset(); });
    rebuildPresetMenu();
}

//==============================================================================
void QVEditor::savePreset()
{
    const auto name = processor.getCurrentPresetName();

    if (zantor::isExistingUserPreset (name, processor.getCurrentPresetSource()))
    {
        zantor::PresetDialogs::ask<QVEditor> (*this, zantor::PresetDialogs::makeSaveChangesPrompt (name, this),
                                              [name] (QVEditor& editor, int answer) { editor.onSaveChangesAnswer (answer, name); });
        return;
    }

    chooseUserPresetFile (zantor::getProposedPresetName (name));
}

void QVEditor::onSaveChangesAnswer (int answer, const juce::String& askedName)
{
    if (answer == 1)
    {
        // Only the preset the prompt named: if a program change, an undo or the remote
        // made another preset current meanwhile, nothing is written.
        if (zantor::mayOverwriteAskedPreset (askedName, processor.getCurrentPresetName(), processor.getCurrentPresetSource()))
            processor.saveUserPreset (askedName, true);

        rebuildPresetMenu();
    }
    else if (answer == 2)
    {
        chooseUserPresetFile (askedName + " Copy");
    }
}

void QVEditor::savePresetAs()
{
    chooseUserPresetFile (zantor::getProposedPresetName (processor.getCurrentPresetName()));
}

void QVEditor::chooseUserPresetFile (const juce::String& initialName)
{
    const auto existing = zantor::listPresetNames (zantor::getUserPresetFolder());
    const auto folder = getUserPresetSaveFolder();
    folder.createDirectory();

    const auto name = zantor::makeUniquePresetName (existing, initialName);
    presetFileChooser = createPresetFileChooser (folder.getChildFile (name + ".zr16"));

    // The name check after the choice stands in for the chooser's own overwrite warning.
    presetFileChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
                                    [this] (const juce::FileChooser& chooser) { onSavePresetFileChosen (chooser.getResult()); });
}

std::unique_ptr<juce::FileChooser> QVEditor::createPresetFileChooser (const juce::File& initialFile)
{
    // The desktop's dialog when a helper for it is installed, JUCE's own otherwise.
    return std::make_unique<juce::FileChooser> ("Save ZANTOR-16 Preset", initialFile, "*.zr16", true);
}

void QVEditor::onSavePresetFileChosen (const juce::File& result)
{
    presetFileChooser.reset();

    using Outcome = zantor::ChosenPresetFile::Outcome;
    const auto chosen = zantor::checkChosenPresetFile (result, getUserPresetSaveFolder(),
                                                       zantor::listPresetNames (zantor::getUserPresetFolder()));
    switch (chosen.outcome)
    {
        case Outcome::cancelled:
        case Outcome::noName:
            return;

        case Outcome::outsideUserFolder:
            zantor::PresetDialogs::showUseUserPresets();
            return;

        case Outcome::nameTaken:
            zantor::PresetDialogs::showPresetExists (chosen.name);
            return;

        case Outcome::save:
            // A failed save shows nothing.
            if (processor.saveUserPreset (chosen.name, false))
            {
                rebuildPresetMenu();
                if (presetBrowser != nullptr)
                    presetBrowser->reloadPresets();
            }
            return;
    }
}

//==============================================================================
void QVEditor::deletePreset()
{
    flashPresetBarButton (deleteIndex);

    const auto name = processor.getCurrentPresetName();
    if (name.isNotEmpty() && name != "Init" && processor.getCurrentPresetSource() == PresetSource::User)
        zantor::PresetDialogs::ask<QVEditor> (*this, zantor::PresetDialogs::makeDeletePresetPrompt (name),
                                              [name] (QVEditor& editor, int answer) { editor.onDeletePresetAnswer (answer, name); });
}

void QVEditor::onDeletePresetAnswer (int answer, const juce::String& askedName)
{
    if (answer != 1)
        return;

    // The sound stays; the processor only forgets the file and marks the state modified.
    if (! processor.deleteUserPreset (askedName))
        zantor::PresetDialogs::showDeleteFailed (askedName);

    rebuildPresetMenu();
}

//==============================================================================
void QVEditor::openPresetBrowser()
{
    if (presetBrowser == nullptr)
    {
        presetBrowser = std::make_unique<QVPresetBrowser> (processor);
        presetBrowser->onPresetsChanged = [this]
        {
            rebuildPresetMenu();
            repaint();
        };
        presetBrowser->onSaveAsUser = [this] { savePresetAs(); };
        presetBrowser->onClose = [this] { closePresetBrowser(); };
        presetBrowser->onOtherKey = [this] (const juce::KeyPress& key) { return keyPressed (key); };
        addAndMakeVisible (*presetBrowser);
    }
    else
    {
        presetBrowser->reloadPresets();
    }

    presetBrowser->setBounds (getLocalBounds());
    presetBrowser->toFront (true);
    presetBrowser->grabKeyboardFocus();
    repaint();
}

void QVEditor::focusGained (FocusChangeType)
{
    passFocusToPresetBrowser();
}

// A click in the preset menu's own window gives that window the X input focus. The browser opens
// after the menu has gone and takes the keyboard focus, which gives the X focus back to this
// window; JUCE reads that focus event later, often with the next key, and then hands the focus
// to what held it when the menu took it: the preset display, or else the window itself. While
// the browser covers the window, both pass it on to the browser.
void QVEditor::passFocusToPresetBrowser()
{
    if (presetBrowser != nullptr && presetBrowser->isShowing() && ! presetBrowser->hasKeyboardFocus (true))
        presetBrowser->grabKeyboardFocus();
}

void QVEditor::closePresetBrowser()
{
    presetBrowser.reset();
    repaint();
}
