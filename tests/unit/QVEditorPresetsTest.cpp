/*
 * Drives the preset bar of a live editor window: the preset menu and its display text, PREV, NEXT
 * and INIT, the browser, and the save and delete prompts with their file chooser. Each test starts
 * with a user folder holding only Kick and Pad, no loose preset files, the Init preset loaded and
 * an empty undo history. The editor's timer is stopped, so ticks come only from the test. Helpers
 * write the menu as one line of text, move through its popup with arrow keys and reach into JUCE's
 * own chooser and alert windows. Teardown destroys the window, flushes messages and fails if any
 * dialog is still modal.
 */
#include "editor/PresetMenuModel.h"
#include "../support/EditorWindow.h"
#include "../support/ModalDialogs.h"
#include "../support/ServerInput.h"

#include <gtest/gtest.h>

namespace
{
using zantor::PresetSource;

// Depth-first search in child order. Each child is tested before its own descendants, and the
// first match wins.
template <typename Type>
Type* findChildOfType (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* found = findChildOfType<Type> (*child))
            return found;
    }
    return nullptr;
}

// The same search, matching text buttons by their exact text.
juce::TextButton* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
            return button;
        if (auto* found = findButton (*child, text))
            return found;
    }
    return nullptr;
}

struct PresetBar : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    std::unique_ptr<EditorWindow> ui;

    void SetUp() override
    {
        // Loose files in the presets folder are deleted too, since they would be listed under
        // their own heading.
        zantor::getUserPresetFolder().deleteRecursively();
        for (const auto& file : zantor::getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.zr16"))
            file.deleteFile();

        // Kick and Pad become menu ids 15 and 16, after INIT and the 13 factory entries.
        for (auto* name : { "Kick", "Pad" })
            ASSERT_TRUE (processor.saveUserPreset (name, false));
        processor.loadInitPreset();
        // Cleared so that every undo entry a test counts comes from the test itself.
        processor.clearUndoHistory();

        ui = std::make_unique<EditorWindow> (processor);
        ui->editor->stopTimer(); // the tests tick it themselves
    }

    void TearDown() override
    {
        // Destroying the window before the flush lets any dialog it owns close before the modal
        // check.
        ui.reset();
        dispatchPendingMessages();
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "a dialog was left open";
    }

    QVEditor& editor() { return *ui->editor; }
    QVComboBox& presetBox() { return ui->box ("presetBox"); }
    juce::String display() { return editor().getPresetDisplayText(); }

    // The menu as one line per entry: "-" a separator, "[X]" a heading, "text#id" an item.
    juce::String menu()
    {
        juce::StringArray lines;
        for (juce::PopupMenu::MenuItemIterator it (*presetBox().getRootMenu()); it.next();)
        {
            const auto& item = it.getItem();
            lines.add (item.isSeparator ? juce::String ("-")
                       : item.isSectionHeader ? "[" + item.text + "]"
                                              : item.text + "#" + juce::String (item.itemID));
        }
        return lines.joinIntoString (" | ");
    }

    void click (const juce::String& member)
    {
        ui->click (ui->control (member));
        dispatchPendingMessages();
    }

    // Opens the preset menu's popup and moves its highlight from the selected entry.
    juce::Component& openPopup (int moves)
    {
        // The popup opens with the highlight on the selected entry, so moves count from there.
        // Positive moves press down, negative ones up.
        ui->click (presetBox());
        dispatchPendingMessages();
        auto* popup = juce::Component::getCurrentlyModalComponent();
        EXPECT_NE (popup, nullptr);
        for (int i = 0; i < std::abs (moves); ++i)
            popup->keyPressed (juce::KeyPress (moves > 0 ? juce::KeyPress::downKey : juce::KeyPress::upKey));
        return *popup;
    }

    void choose (int moves)
    {
        // Return picks the highlighted entry. The flush delivers the box's change, so the load
        // happens before the caller checks.
        openPopup (moves).keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        dispatchPendingMessages();
    }

    void undoWithCtrlZ()
    {
        EXPECT_TRUE (ui->pressKey (EditorWindow::ctrlKey ('z')));
    }

    static juce::File userFile (const juce::String& name) { return zantor::getUserPresetFolder().getChildFile (name + ".zr16"); }

    void loadUser (const juce::String& name)
    {
        // Loads go straight through the processor, as a host would, so only the editor's timer or
        // a rebuild brings the display into line.
        ASSERT_TRUE (processor.loadPresetItem ({ PresetSource::User, name, userFile (name) }));
    }

    void loadFactory (const juce::String& name)
    {
        ASSERT_TRUE (processor.loadPresetItem ({ PresetSource::Factory, name, zantor::getFactoryPresetFolder().getChildFile (name + ".zr16") }));
    }

    // An edit of one parameter. It marks the state modified but is not an undo step of its own.
    void edit() { setRealValue (processor, "cutoff", realValueOf (processor, "cutoff") * 0.5f + 10.0f); }

    // The save chooser, JUCE's own dialog here: there is no desktop dialog helper.
    juce::FileChooserDialogBox* findChooser()
    {
        dispatchPendingMessages();
        // Null unless the modal component is JUCE's FileChooserDialogBox.
        return dynamic_cast<juce::FileChooserDialogBox*> (juce::Component::getCurrentlyModalComponent());
    }

    juce::File chooserFile()
    {
        auto* chooser = findChooser();
        auto* browser = chooser != nullptr ? findChildOfType<juce::FileBrowserComponent> (*chooser) : nullptr;
        // The file name the chooser proposes, or an empty File if no chooser or browser is found.
        return browser != nullptr ? browser->getSelectedFile (0) : juce::File();
    }

    void pressChooserButton (const juce::String& text)
    {
        auto* chooser = findChooser();
        ASSERT_NE (chooser, nullptr);
        auto* button = findButton (*chooser, text);
        ASSERT_NE (button, nullptr);
        button->triggerClick();
        dispatchPendingMessages();
    }

    void expectMessageBox (const juce::String& description)
    {
        // Every error box checked here is a warning with a single OK button. OK is pressed so the
        // next step starts with no modal.
        auto* alert = findModalAlert();
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getDescription(), description);
        EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ (alertButtonTexts (*alert), juce::StringArray ({ "OK" }));
        EXPECT_TRUE (pressAlertButton ("OK"));
    }
};

// Factory entries take ids 2 to 14 in menu order, after INIT at 1. The display number is the id
// less one, so What at 14 shows FAC 013.
const juce::String factoryEntries = "[FACTORY] | Brush Hat#2 | Closed HH#3 | Cowbell#4 | False Drive Kick#5 | Filter KiCK#6 | "
                                    "Jazzy Base#7 | Melodi#8 | Other HH#9 | Perc Seq#10 | Snare#11 | Transistor 2#12 | "
                                    "Visionaire Kick#13 | What#14";

TEST_F (PresetBar, TheMenuAndTheDisplayFollowTheLibraryAndTheCurrentPreset)
{
    // Browse Presets..., Save As User... and the unlisted entry use ids 990002, 990003 and 990001,
    // apart from the preset numbering.
    EXPECT_EQ (menu(), "Browse Presets...#990002 | - | INIT#1 | " + factoryEntries + " | [USER] | Kick#15 | Pad#16 | - | Save As User...#990003");
    EXPECT_EQ (presetBox().getSelectedId(), 1);
    EXPECT_EQ (display(), "INIT 000  Init");
    EXPECT_FALSE (ui->control ("deleteButton").isEnabled());

    // Showing the window again rebuilds at once.
    loadFactory ("What");
    // Hiding and showing the window rebuilds the menu without a tick.
    editor().setVisible (false);
    editor().setVisible (true);
    EXPECT_EQ (display(), "FAC 013  What");

    // A host program change, then an edit: the timer notices both.
    loadFactory ("Filter KiCK");
    ui->tick();
    EXPECT_EQ (display(), "FAC 005  Filter KiCK");
    edit();
    ui->tick();
    // An edit adds " *" to both the display and the menu entry, and the selection stays on the
    // same id.
    EXPECT_EQ (display(), "FAC 005  Filter KiCK *");
    EXPECT_TRUE (menu().contains ("Filter KiCK *#6"));
    EXPECT_EQ (presetBox().getSelectedId(), 6);

    // A file that appears outside the program shows at the next rebuild, with its heading.
    ASSERT_TRUE (userFile ("Kick").copyFileTo (zantor::getPresetsFolder().getChildFile ("Old.zr16")));
    loadUser ("Pad");
    ui->tick();
    // A legacy file takes the next id after the user presets, 17, under a [LEGACY] heading.
    EXPECT_TRUE (menu().endsWith ("[USER] | Kick#15 | Pad#16 | [LEGACY] | Old#17 | - | Save As User...#990003"));
    EXPECT_EQ (display(), "USR 015  Pad");
    EXPECT_TRUE (ui->control ("deleteButton").isEnabled());

    // The current preset's file vanishes: the unlisted entry stands for it.
    ASSERT_TRUE (userFile ("Pad").deleteFile());
    editor().rebuildPresetMenu();
    EXPECT_TRUE (menu().endsWith ("Save As User...#990003 | Pad *#990001"));
    EXPECT_EQ (presetBox().getSelectedId(), (int) zantor::PresetMenuItemId::ModifiedCurrent);
    // The unlisted entry shows number 000 and disables Delete, since there is no file to delete.
    EXPECT_EQ (display(), "USR 000  Pad");
    EXPECT_FALSE (ui->control ("deleteButton").isEnabled());
}

TEST_F (PresetBar, PrevAndNextStepWithoutWrapAround)
{
    click ("prevButton");
    // A click sets that button's flash counter to 4 even when there is nowhere to go. The flash
    // indices are 0 PREV, 1 NEXT, 2 SAVE, 3 DELETE and 4 INIT, as these tests use them.
    EXPECT_EQ (editor().getPresetButtonFlash (0), 4);
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");

    click ("nextButton");
    EXPECT_EQ (editor().getPresetButtonFlash (1), 4);
    EXPECT_EQ (display(), "FAC 001  Brush Hat");

    loadUser ("Pad"); // the last listed preset
    click ("nextButton");
    // There is no wrap-around: NEXT on the last preset stays put.
    EXPECT_EQ (processor.getCurrentPresetName(), "Pad");
    click ("prevButton");
    EXPECT_EQ (display(), "USR 014  Kick");

    // From the unlisted entry PREV stays and NEXT goes to the first listed preset.
    ASSERT_TRUE (userFile ("Kick").deleteFile());
    // PREV from the unlisted entry does nothing, and the box stays on that entry.
    click ("prevButton");
    EXPECT_EQ (processor.getCurrentPresetName(), "Kick");
    EXPECT_EQ (presetBox().getSelectedId(), (int) zantor::PresetMenuItemId::ModifiedCurrent);
    click ("nextButton");
    EXPECT_EQ (display(), "FAC 001  Brush Hat");

    // Three clicks moved to another preset; the ones that stayed put added no step.
    EXPECT_EQ (ui->countUndoEntries(), 3);
}

TEST_F (PresetBar, WithNoPresetFilesAtAllOnlyInitIsListed)
{
    const auto factory = zantor::getFactoryPresetFolder(), away = factory.getSiblingFile ("Factory away");
    // The factory folder is moved aside and moved back at the end, so later tests find it again.
    ASSERT_TRUE (factory.moveFileTo (away));
    zantor::getUserPresetFolder().deleteRecursively();

    click ("nextButton");
    click ("prevButton");
    // With no files, only INIT remains between the fixed entries. Both buttons still flash but add
    // no undo step.
    EXPECT_EQ (menu(), "Browse Presets...#990002 | - | INIT#1 | - | Save As User...#990003");
    EXPECT_EQ (display(), "INIT 000  Init");
    EXPECT_EQ (editor().getPresetButtonFlash (0), 4);
    EXPECT_EQ (editor().getPresetButtonFlash (1), 4);
    EXPECT_EQ (ui->countUndoEntries(), 0);

    ASSERT_TRUE (away.moveFileTo (factory));
}

TEST_F (PresetBar, EveryLoadFromMenuBarAndBrowserIsOneStepThatCtrlZReverts)
{
    // Arrow keys skip headings: 13 moves cover the factory entries and the 14th lands on Kick.
    choose (14); // from INIT down the factory presets to Kick
    EXPECT_EQ (display(), "USR 014  Kick");
    click ("nextButton");
    EXPECT_EQ (display(), "USR 015  Pad");
    edit();
    click ("initButton");
    EXPECT_EQ (editor().getPresetButtonFlash (4), 4);
    EXPECT_EQ (display(), "INIT 000  Init");

    choose (-1); // "Browse Presets..." above INIT
    auto* browser = editor().getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    // The change notification lets the browser filter at once. Return then loads the selected row.
    browser->searchBox.setText ("snare", true);
    dispatchPendingMessages();
    EXPECT_TRUE (browser->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (display(), "FAC 010  Snare");
    // The browser stays open after a load.
    EXPECT_EQ (editor().getPresetBrowser(), browser);

    // Ctrl+Z closes the browser first. The modified mark after an undo is the
    // processor's; only the preset shown is checked here.
    auto shownPreset = [this] { return display().upToFirstOccurrenceOf (" *", false, false); };
    undoWithCtrlZ();
    EXPECT_EQ (editor().getPresetBrowser(), nullptr);
    EXPECT_EQ (shownPreset(), "INIT 000  Init");
    undoWithCtrlZ();
    // Undoing INIT returns to Pad with its edit, so the edit rode along inside the INIT step.
    EXPECT_EQ (display(), "USR 015  Pad *"); // the edit was no step of its own
    undoWithCtrlZ();
    EXPECT_EQ (shownPreset(), "USR 014  Kick");
    undoWithCtrlZ();
    EXPECT_EQ (shownPreset(), "INIT 000  Init");
    // Four loads made four undo steps; a fifth undo has nothing left.
    EXPECT_FALSE (processor.undo());
}

TEST_F (PresetBar, AMenuRebuiltUnderItsPopupLoadsThePresetThatWasClicked)
{
    loadUser ("Pad");
    ui->tick();

    // While the popup is open a user preset sorting first appears and the state changes:
    // the timer must not renumber the entries under the popup.
    auto& popup = openPopup (-1); // from Pad up to Kick
    // Aaa sorts before Kick, so a rebuild would move Kick from id 15 to 16. The Return below must
    // still load Kick, which then shows as 015.
    ASSERT_TRUE (processor.saveUserPreset ("Aaa", false));
    loadUser ("Pad");
    edit();
    ui->tick();
    popup.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    dispatchPendingMessages();
    EXPECT_EQ (processor.getCurrentPresetName(), "Kick");
    EXPECT_EQ (display(), "USR 015  Kick");

    // The same between the choice and its change notification.
    ASSERT_TRUE (processor.saveUserPreset ("Aab", false));
    loadUser ("Kick");
    ui->tick();
    EXPECT_EQ (display(), "USR 015  Kick"); // not yet rebuilt: Aab is unseen, Pad has id 17
    // Choosing id 17, Pad in the menu as still shown, must load Pad even though an edit and a tick
    // come before the box's change is delivered. After the rebuild Pad is 18, shown as 017.
    presetBox().setSelectedId (17);
    edit();
    ui->tick();
    dispatchPendingMessages();
    EXPECT_EQ (processor.getCurrentPresetName(), "Pad");
    EXPECT_EQ (display(), "USR 017  Pad");
}

TEST_F (PresetBar, TheBrowserOpensFromTheMenuAndCoversTheWindow)
{
    // Browse Presets opens the browser over the whole window, and the box returns to the current
    // preset, INIT at 1.
    presetBox().setSelectedId (zantor::PresetMenuItemId::BrowsePresets);
    dispatchPendingMessages();
    auto* browser = editor().getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getBounds(), editor().getLocalBounds());
    EXPECT_TRUE (browser->hasKeyboardFocus (false));
    EXPECT_EQ (presetBox().getSelectedId(), 1);

    ASSERT_TRUE (processor.saveUserPreset ("Zed", false));
    loadUser ("Kick");
    // Choosing it again keeps the same browser, which now lists the 13 factory presets plus Kick,
    // Pad and Zed.
    presetBox().setSelectedId (zantor::PresetMenuItemId::BrowsePresets);
    dispatchPendingMessages();
    EXPECT_EQ (editor().getPresetBrowser(), browser);
    EXPECT_EQ (browser->getModel().getNumRows(), 13 + 3);

    editor().setSize (1662, 946);
    EXPECT_EQ (browser->getBounds(), editor().getLocalBounds());

    // Keys the browser leaves go to the window, but copy and paste do not reach the
    // step knobs under it.
    setRealValue (processor, "stepVel0", 0.25f);
    ASSERT_TRUE (processor.copyStepValue ("stepVel0"));
    ui->hover (editor().getStepKnob (1, 1));
    browser->grabKeyboardFocus();
    ui->pressKey (EditorWindow::ctrlKey ('V'));
    // While the browser has focus, Ctrl+V must not paste into the knob under it.
    EXPECT_NE (realValueOf (processor, "stepVel1"), 0.25f);

    EXPECT_TRUE (ui->pressKey (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (editor().getPresetBrowser(), nullptr);
    ui->hover (editor().getStepKnob (1, 1));
    // Once Escape has closed the browser, the same hover and Ctrl+V paste 0.25 into stepVel1.
    EXPECT_TRUE (ui->pressKey (EditorWindow::ctrlKey ('V')));
    EXPECT_EQ (realValueOf (processor, "stepVel1"), 0.25f);
}

TEST_F (PresetBar, TheBrowserChosenInThePopupMenuHasTheKeyboardFocus)
{
    ServerInput input;
    // ServerInput sends real input events, so the test needs a display server it can reach.
    ASSERT_TRUE (input.isAvailable());

    // Runs the message loop in 20 ms slices, up to 100 times, until done() holds. It then
    // evaluates done() once more, so the caller sees the final state.
    const auto runUntil = [] (auto&& done)
    {
        for (int i = 0; i < 100 && ! done(); ++i)
            runMessageLoopFor (20);
        return done();
    };

    // As a user does it, with real X input: a click on the preset display, then one on the
    // entry in the menu's own window, which that click makes the X input focus.
    const auto chooseBrowsePresets = [&]
    {
        input.click (presetBox().getScreenBounds().getCentre());
        ASSERT_TRUE (runUntil ([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }));
        auto* menu = juce::Component::getCurrentlyModalComponent();

        // The entry is found by its accessibility title; the last matching child is kept.
        juce::Component* entry = nullptr;
        for (auto* child : menu->getChildren())
            if (auto* handler = child->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == "Browse Presets...")
                entry = child;
        ASSERT_NE (entry, nullptr);

        runMessageLoopFor (300); // the menu ignores a button released within 250 ms of its opening
        input.click (entry->getScreenBounds().getCentre());
        ASSERT_TRUE (runUntil ([this] { return editor().getPresetBrowser() != nullptr; }));
    };

    // The window gets the X focus back from the menu's window after the browser has taken
    // the keyboard focus. The first time the window had not held the X focus before the
    // menu (the toolkit hands the focus back to the window itself), the second time it had
    // (back to the preset display). A key typed at once comes with that hand-back.
    for (const auto* round : { "from a new window", "from a focused window" })
    {
        SCOPED_TRACE (round);
        chooseBrowsePresets();
        auto* browser = editor().getPresetBrowser();
        ASSERT_NE (browser, nullptr);
        EXPECT_TRUE (browser->hasKeyboardFocus (false));

        // Return loads the selected row and leaves the browser open; Escape closes it.
        processor.loadInitPreset();
        input.typeKey (0xff0d);
        EXPECT_TRUE (runUntil ([&] { return processor.getCurrentPresetName() == browser->getModel().getFilteredItems()[0].name; }));
        EXPECT_EQ (editor().getPresetBrowser(), browser);
        EXPECT_TRUE (browser->hasKeyboardFocus (false));

        input.typeKey (0xff1b);
        EXPECT_TRUE (runUntil ([this] { return editor().getPresetBrowser() == nullptr; }));
    }
}

//==============================================================================
TEST_F (PresetBar, SaveAsksBeforeOverwritingTheCurrentUserPreset)
{
    loadUser ("Kick");
    edit();
    const auto before = userFile ("Kick").loadFileAsString();

    // On a user preset SAVE flashes and asks first. Cancel writes nothing and leaves the state
    // modified.
    click ("saveButton");
    EXPECT_EQ (editor().getPresetButtonFlash (2), 4);
    auto* prompt = findModalAlert();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getDescription(), "Save ZANTOR-16 Preset. Save changes to \"Kick\"?");
    EXPECT_EQ (prompt->getAlertType(), juce::MessageBoxIconType::NoIcon);
    EXPECT_EQ (alertButtonTexts (*prompt), juce::StringArray ({ "Overwrite", "Save As...", "Cancel" }));
    EXPECT_TRUE (pressAlertButton ("Cancel"));
    EXPECT_EQ (userFile ("Kick").loadFileAsString(), before);
    EXPECT_TRUE (processor.isStateModified());

    click ("saveButton");
    // Overwrite writes the file and clears the modified flag.
    EXPECT_TRUE (pressAlertButton ("Overwrite"));
    EXPECT_NE (userFile ("Kick").loadFileAsString(), before);
    EXPECT_FALSE (processor.isStateModified());
    EXPECT_EQ (display(), "USR 014  Kick");
}

TEST_F (PresetBar, OverwriteWritesOnlyThePresetThePromptNamed)
{
    const auto kick = userFile ("Kick").loadFileAsString(), pad = userFile ("Pad").loadFileAsString();

    // Another user preset becomes current while the prompt is open.
    loadUser ("Kick");
    edit();
    click ("saveButton");
    ASSERT_NE (findModalAlert(), nullptr);
    // The prompt named Kick. Once Pad is current, Overwrite writes neither file, and Pad keeps its
    // edit mark.
    loadUser ("Pad");
    edit();
    EXPECT_TRUE (pressAlertButton ("Overwrite"));
    EXPECT_EQ (userFile ("Kick").loadFileAsString(), kick);
    EXPECT_EQ (userFile ("Pad").loadFileAsString(), pad);
    EXPECT_EQ (display(), "USR 015  Pad *");

    // Init becomes current.
    click ("saveButton");
    ASSERT_NE (findModalAlert(), nullptr);
    // With Init current, the answer again writes nothing.
    processor.loadInitPreset();
    EXPECT_TRUE (pressAlertButton ("Overwrite"));
    EXPECT_EQ (userFile ("Pad").loadFileAsString(), pad);
    EXPECT_EQ (display(), "INIT 000  Init");
}

TEST_F (PresetBar, SaveAsProposesACopyInJuceOwnChooser)
{
    loadUser ("Kick");
    click ("saveButton");
    EXPECT_TRUE (pressAlertButton ("Save As..."));
    ASSERT_NE (findChooser(), nullptr);
    EXPECT_EQ (findChooser()->getName(), "Save ZANTOR-16 Preset");
    // The proposed name is the current one plus " Copy".
    EXPECT_EQ (chooserFile(), userFile ("Kick Copy"));
    pressChooserButton ("Cancel");
    EXPECT_EQ (editor().getPresetFileChooser(), nullptr);
    EXPECT_FALSE (userFile ("Kick Copy").exists());

    // A file whose name differs only in case takes that name, so the next proposal is "Kick Copy
    // 2".
    ASSERT_TRUE (userFile ("Kick").copyFileTo (userFile ("kick copy")));
    click ("saveButton");
    EXPECT_TRUE (pressAlertButton ("Save As..."));
    EXPECT_EQ (chooserFile(), userFile ("Kick Copy 2"));
    pressChooserButton ("Save");
    EXPECT_TRUE (userFile ("Kick Copy 2").existsAsFile());
    EXPECT_EQ (processor.getCurrentPresetName(), "Kick Copy 2");
    // Saved under the new name, the copy becomes current with id 17, shown as 016.
    EXPECT_EQ (display(), "USR 016  Kick Copy 2");
}

TEST_F (PresetBar, ClosingTheWindowClosesItsChooser)
{
    click ("saveButton"); // on Init: straight to the chooser
    EXPECT_EQ (chooserFile(), userFile ("New Preset"));
    ASSERT_NE (editor().getPresetFileChooser(), nullptr);

    ui.reset();
    // Destroying the window closes its chooser and writes nothing.
    EXPECT_EQ (findChooser(), nullptr);
    EXPECT_FALSE (userFile ("New Preset").exists());
}

TEST_F (PresetBar, SaveOnAFactoryPresetChoosesANewUserFile)
{
    loadFactory ("Snare");
    // A SNARE file already exists, so Save on Snare proposes "Snare 2".
    ASSERT_TRUE (userFile ("Kick").copyFileTo (userFile ("SNARE")));

    // From the browser, which then lists the new preset.
    presetBox().setSelectedId (zantor::PresetMenuItemId::BrowsePresets);
    dispatchPendingMessages();
    ASSERT_NE (editor().getPresetBrowser(), nullptr);
    ui->click (editor().getPresetBrowser()->saveAsUserButton);
    EXPECT_EQ (chooserFile(), userFile ("Snare 2"));
    pressChooserButton ("Save");
    EXPECT_EQ (display(), "USR 017  Snare 2");
    ASSERT_NE (editor().getPresetBrowser(), nullptr);
    // The browser stays open and lists the new file: 13 factory rows plus Kick, Pad, SNARE and
    // Snare 2.
    EXPECT_EQ (editor().getPresetBrowser()->getModel().getNumRows(), 13 + 4);

    // "Save As User..." on Init proposes a new name.
    processor.loadInitPreset();
    presetBox().setSelectedId (zantor::PresetMenuItemId::SaveAsUser);
    dispatchPendingMessages();
    EXPECT_EQ (chooserFile(), userFile ("New Preset"));
    pressChooserButton ("Cancel");
}

TEST_F (PresetBar, ChosenFilesThatCannotBeSaved)
{
    const auto userCount = zantor::listPresetNames (zantor::getUserPresetFolder()).size();

    // The chooser's result is passed in directly, without opening a chooser.
    editor().onSavePresetFileChosen (zantor::getFactoryPresetFolder().getChildFile ("Mine.zr16"));
    expectMessageBox ("Use User Presets. Factory presets are read-only. Save edited presets in the User folder.");
    EXPECT_FALSE (zantor::getFactoryPresetFolder().getChildFile ("Mine.zr16").exists());

    // Existing names match regardless of case, so PAD meets Pad.
    editor().onSavePresetFileChosen (userFile ("PAD"));
    expectMessageBox ("Preset Exists. A preset named \"PAD\" already exists. Choose a new name to avoid overwriting it.");

    // An unusable name and an empty File are both ignored without a message.
    editor().onSavePresetFileChosen (userFile ("?!"));
    editor().onSavePresetFileChosen ({});
    EXPECT_EQ (findModalAlert(), nullptr);

    // A write that fails shows nothing and leaves what is there.
    ASSERT_TRUE (userFile ("Blocked").createDirectory());
    editor().onSavePresetFileChosen (userFile ("Blocked"));
    EXPECT_EQ (findModalAlert(), nullptr);
    EXPECT_TRUE (userFile ("Blocked").isDirectory());
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");

    // None of the attempts added a user preset.
    EXPECT_EQ (zantor::listPresetNames (zantor::getUserPresetFolder()).size(), userCount);
}

TEST_F (PresetBar, DeleteAsksAndKeepsTheSound)
{
    loadFactory ("Snare");
    ui->tick();
    click ("deleteButton");
    // On a factory preset Delete is disabled, so the click neither flashes nor prompts.
    EXPECT_EQ (editor().getPresetButtonFlash (3), 0); // disabled: not even the lamp
    EXPECT_EQ (findModalAlert(), nullptr);

    loadUser ("Kick");
    ui->tick();
    const auto cutoff = realValueOf (processor, "cutoff");
    click ("deleteButton");
    EXPECT_EQ (editor().getPresetButtonFlash (3), 4);
    auto* prompt = findModalAlert();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getDescription(), "Delete Preset. Delete preset file \"Kick\"? The current sound will stay unchanged.");
    EXPECT_EQ (prompt->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alertButtonTexts (*prompt), juce::StringArray ({ "Delete", "Cancel" }));
    EXPECT_TRUE (pressAlertButton ("Cancel"));
    EXPECT_TRUE (userFile ("Kick").existsAsFile());

    click ("deleteButton");
    EXPECT_TRUE (pressAlertButton ("Delete"));
    EXPECT_FALSE (userFile ("Kick").exists());
    // Deleting keeps the sound and marks the state modified. The current preset falls back to the
    // unlisted entry, with Delete disabled.
    EXPECT_EQ (realValueOf (processor, "cutoff"), cutoff);
    EXPECT_TRUE (processor.isStateModified());
    EXPECT_TRUE (menu().endsWith ("Kick *#990001"));
    EXPECT_TRUE (display().endsWith ("000  Kick *"));
    EXPECT_FALSE (ui->control ("deleteButton").isEnabled());
}

TEST_F (PresetBar, AFailedDeleteSaysSoAndAnAnswerAfterTheWindowClosedDoesNothing)
{
    loadUser ("Kick");
    ui->tick();
    click ("deleteButton");
    ASSERT_NE (findModalAlert(), nullptr);
    // The file vanishes while the prompt is open, so the Delete answer fails and a warning says
    // so.
    ASSERT_TRUE (userFile ("Kick").deleteFile());
    EXPECT_TRUE (pressAlertButton ("Delete"));
    expectMessageBox ("Delete Failed. Could not delete preset \"Kick\".");

    loadUser ("Pad");
    ui->tick();
    click ("deleteButton");
    // Calling savePreset directly stacks the save prompt over the delete prompt.
    editor().savePreset(); // a second prompt over the first
    ASSERT_NE (findModalAlert(), nullptr);
    // Both prompts are answered after the window is gone. Neither answer may act, so Pad stays on
    // disk.
    ui.reset();
    EXPECT_TRUE (pressAlertButton ("Overwrite"));
    EXPECT_TRUE (pressAlertButton ("Delete"));
    EXPECT_TRUE (userFile ("Pad").existsAsFile());
}
} // namespace
