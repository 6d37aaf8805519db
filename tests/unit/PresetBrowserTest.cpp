/*
 * Drives the QVPresetBrowser component against a real QVProcessor and the preset folders on disk.
 * Each test starts from a known library: the user folder is emptied, three user presets are saved,
 * one is copied into the presets folder as a legacy file, and the processor is reset to Init with
 * an empty undo history. The search and click helpers pump the message loop afterwards, so
 * asynchronous handlers and modal alerts have run before the checks. Teardown destroys the browser
 * and fails if an alert is still open.
 */
#include "editor/PresetMenuModel.h"
#include "editor/QVPresetBrowser.h"
#include "processor/QVProcessor.h"
#include "../support/ModalDialogs.h"

#include <gtest/gtest.h>

namespace
{
using zantor::PresetSource;

struct PresetBrowser : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    std::unique_ptr<QVPresetBrowser> browser;
    // The browser's callbacks bump these counters; tests read them to see which callback fired and
    // how often.
    int closed = 0, changed = 0, savesAsUser = 0;
    juce::Array<int> otherKeys;

    void SetUp() override
    {
        zantor::getUserPresetFolder().deleteRecursively();
        // Deletes leftover .zr16 files so earlier runs do not add rows to the counts the tests
        // expect.
        for (const auto& file : zantor::getPresetsFolder().findChildFiles (juce::File::findFiles, false, "*.zr16"))
            file.deleteFile();

        for (auto* name : { "My Kick", "kick 2", "Pad" })
            ASSERT_TRUE (processor.saveUserPreset (name, false));
        // The copy goes into the presets folder rather than the user folder, and the browser lists
        // it with the LEG tag.
        ASSERT_TRUE (zantor::getUserPresetFile ("My Kick").copyFileTo (zantor::getPresetsFolder().getChildFile ("Old Kick.zr16")));
        // Loading Init and then clearing the undo history means every test begins with nothing to
        // undo, which the undo checks depend on.
        processor.loadInitPreset();
        processor.clearUndoHistory();

        open();
    }

    void TearDown() override
    {
        // The browser is destroyed before messages are pumped, so any late callbacks run with no
        // browser. An alert still open after that counts as a failure.
        browser.reset();
        dispatchPendingMessages();
        EXPECT_EQ (findModalAlert(), nullptr) << "an alert was left open";
    }

    void open()
    {
        browser = std::make_unique<QVPresetBrowser> (processor);
        browser->onClose = [this] { ++closed; };
        browser->onPresetsChanged = [this] { ++changed; };
        browser->onSaveAsUser = [this] { ++savesAsUser; };
        // Records each key the browser passes on and reports it as handled.
        browser->onOtherKey = [this] (const juce::KeyPress& key) { otherKeys.add (key.getKeyCode()); return true; };
        browser->setSize (960, 546);
    }

    // The rows as "TAG name", joined by commas.
    juce::String rows() const
    {
        juce::StringArray names;
        for (const auto& item : browser->getModel().getFilteredItems())
            names.add (zantor::getPresetSourceTag (item.source) + " " + item.name);
        return names.joinIntoString (", ");
    }

    void search (const juce::String& text)
    {
        // Passing true sends the change message, so the browser searches as it would while typing.
        browser->searchBox.setText (text, true);
        dispatchPendingMessages();
    }

    void click (juce::Button& button)
    {
        button.triggerClick();
        dispatchPendingMessages();
    }

    void select (const juce::String& name)
    {
        const auto& items = browser->getModel().getFilteredItems();
        for (int row = 0; row < items.size(); ++row)
            if (items[row].name == name)
                browser->presetList.selectRow (row);
        ASSERT_EQ (items[browser->getModel().getSelectedRow()].name, name);
    }

    // Sends the key straight to keyPressed and returns whether the browser handled it.
    bool press (int keyCode) { return browser->keyPressed (juce::KeyPress (keyCode)); }
};

TEST_F (PresetBrowser, FilterButtonsAndSearchCombine)
{
    // 13 factory presets, the three saved user presets and the one legacy file.
    EXPECT_EQ (browser->getModel().getNumRows(), 13 + 3 + 1);
    EXPECT_TRUE (browser->allButton.getToggleState());
    // Factory rows come first, then user rows ordered without regard to case (kick 2, My Kick,
    // Pad), then the legacy row.
    EXPECT_TRUE (rows().endsWith ("FAC What, USR kick 2, USR My Kick, USR Pad, LEG Old Kick"));

    // Padding and case in the query are ignored.
    search ("  KICK ");
    EXPECT_EQ (rows(), "FAC False Drive Kick, FAC Filter KiCK, FAC Visionaire Kick, USR kick 2, USR My Kick, LEG Old Kick");

    // The source buttons act as a radio group and narrow the current search rather than replace
    // it.
    click (browser->userButton);
    EXPECT_EQ (rows(), "USR kick 2, USR My Kick");
    EXPECT_TRUE (browser->userButton.getToggleState());
    EXPECT_FALSE (browser->allButton.getToggleState());

    click (browser->factoryButton);
    EXPECT_EQ (rows(), "FAC False Drive Kick, FAC Filter KiCK, FAC Visionaire Kick");

    // A blank query clears the search while the factory filter stays.
    search ("   ");
    EXPECT_EQ (browser->getModel().getNumRows(), 13);
    EXPECT_EQ (browser->getModel().getCountText(), "13 PRESETS");
}

TEST_F (PresetBrowser, AnEmptyResultLoadsAndDeletesNothing)
{
    search ("nothing like this");
    EXPECT_EQ (browser->getModel().getCountText(), "0 PRESETS");
    // With nothing matching, the list has no selection and Load and Delete are disabled, while
    // Save As User stays enabled.
    EXPECT_EQ (browser->presetList.getNumSelectedRows(), 0);
    EXPECT_FALSE (browser->loadButton.isEnabled());
    EXPECT_FALSE (browser->deleteButton.isEnabled());
    EXPECT_TRUE (browser->saveAsUserButton.isEnabled());

    // Return is still consumed, but neither it nor the disabled buttons load or delete anything:
    // no alert appears, the preset stays Init, and there is nothing to undo.
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    click (browser->loadButton);
    click (browser->deleteButton);
    EXPECT_EQ (findModalAlert(), nullptr);
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    EXPECT_FALSE (processor.undo());
}

TEST_F (PresetBrowser, KeysAndButtonsReachTheWindow)
{
    // The browser takes keyboard focus so that it receives these keys.
    EXPECT_TRUE (browser->getWantsKeyboardFocus());

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_EQ (closed, 1);
    click (browser->closeButton);
    EXPECT_EQ (closed, 2);
    click (browser->saveAsUserButton);
    EXPECT_EQ (savesAsUser, 1);

    // Keys the browser does not use go to onOtherKey and do not count as a preset change.
    EXPECT_TRUE (press ('z'));
    EXPECT_EQ (otherKeys, juce::Array<int> ({ 'z' }));
    EXPECT_EQ (changed, 0);

    // The window destroys the browser from inside its own handlers.
    browser->onClose = [this] { browser.reset(); };
    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    // Escape has to return even though onClose destroyed the browser inside the handler.
    EXPECT_EQ (browser, nullptr);

    open();
    browser->onClose = [this] { browser.reset(); };
    juce::Component window;
    window.setSize (960, 546);
    window.addAndMakeVisible (*browser);
    // Clicks the Close button's centre through DesktopWindow from the support header. The browser
    // is deleted inside that click, and the test must still reach its check.
    DesktopWindow desktop (window);
    desktop.click (browser->closeButton.getBounds().getCentre().toFloat());
    EXPECT_EQ (browser, nullptr);
}

TEST_F (PresetBrowser, EveryLoadIsOneUndoStepAndKeepsTheBrowserOpen)
{
    // Return loads the selected row.
    select ("Snare");
    EXPECT_TRUE (press (juce::KeyPress::returnKey));
    EXPECT_EQ (processor.getCurrentPresetName(), "Snare");

    select ("Pad");
    click (browser->loadButton);
    EXPECT_EQ (processor.getCurrentPresetName(), "Pad");
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::User);

    search ("old");
    // Snapshots the list's first 27-pixel row and reads one pixel of that row's mark.
    auto markOfFirstRow = [this]
    {
        const auto image = browser->createComponentSnapshot (browser->listArea.withHeight (27));
        return image.getPixelAt (12, 13);
    };
    EXPECT_EQ (markOfFirstRow(), juce::Colour (0xff343331)); // selected, not current
    {
        DesktopWindow window (*browser);
        // Two clicks 200 pixels into the first row, "Old Kick", act as a double-click that loads
        // it.
        const auto firstRow = browser->listArea.getPosition().toFloat() + juce::Point<float> (200.0f, 13.0f);
        window.click (firstRow);
        window.click (firstRow);
    }
    EXPECT_EQ (processor.getCurrentPresetName(), "Old Kick");
    EXPECT_EQ (processor.getCurrentPresetSource(), PresetSource::Legacy);
    EXPECT_EQ (browser->getModel().getSelectedRow(), 0);
    EXPECT_EQ (markOfFirstRow(), juce::Colour (0xfff4f1eb)); // the current mark, light on the selection

    // Each of the three loads sends one change notification, and loading never closes the browser.
    EXPECT_EQ (changed, 3);
    EXPECT_EQ (closed, 0);

    // Each load is one undo step, so three undos walk back through Pad, Snare and Init, and a
    // fourth finds nothing.
    for (auto* before : { "Pad", "Snare", "Init" })
    {
        ASSERT_TRUE (processor.undo());
        EXPECT_EQ (processor.getCurrentPresetName(), before);
    }
    EXPECT_FALSE (processor.undo());
}

TEST_F (PresetBrowser, AFailedLoadSaysSoAndChangesNothing)
{
    // Overwrites the Pad file with text that is not a preset, so loading it fails.
    ASSERT_TRUE (zantor::getUserPresetFile ("Pad").replaceWithText ("not a preset"));
    select ("Pad");
    click (browser->loadButton);

    auto* alert = findModalAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getDescription(), "Load Failed. Could not load preset \"Pad\".");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alertButtonTexts (*alert), juce::StringArray ({ "OK" }));
    // After OK dismisses the warning, the preset, the change count and the undo history are as
    // they were.
    EXPECT_TRUE (pressAlertButton ("OK"));

    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    EXPECT_EQ (changed, 0);
    EXPECT_FALSE (processor.undo());
}

TEST_F (PresetBrowser, DeletingAUserRowAsksFirstAndKeepsTheRowNumber)
{
    // Factory and legacy rows cannot be deleted.
    select ("Snare");
    EXPECT_FALSE (browser->deleteButton.isEnabled());
    select ("Old Kick");
    EXPECT_FALSE (browser->deleteButton.isEnabled());

    select ("My Kick");
    // Kept to check that the selection keeps this row number after the delete.
    const auto row = browser->getModel().getSelectedRow();
    EXPECT_TRUE (browser->deleteButton.isEnabled());
    click (browser->deleteButton);

    auto* alert = findModalAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getDescription(), "Delete Preset. Delete user preset file \"My Kick\"? The current sound will stay unchanged.");
    EXPECT_EQ (alert->getAlertType(), juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ (alertButtonTexts (*alert), juce::StringArray ({ "Delete", "Cancel" }));
    EXPECT_TRUE (pressAlertKey (juce::KeyPress::escapeKey)); // Cancel
    EXPECT_EQ (findModalAlert(), nullptr);
    // Cancelling leaves the file in place and sends no change.
    EXPECT_TRUE (zantor::userPresetExists ("My Kick"));
    EXPECT_EQ (changed, 0);

    click (browser->deleteButton);
    EXPECT_TRUE (pressAlertKey (juce::KeyPress::returnKey)); // Delete
    EXPECT_FALSE (zantor::userPresetExists ("My Kick"));
    EXPECT_EQ (changed, 1);
    // 17 rows less one. The selection stays at the same row number, which now holds Pad, the next
    // user preset, and the list box shows that row too.
    EXPECT_EQ (browser->getModel().getNumRows(), 16);
    EXPECT_EQ (browser->getModel().getSelectedRow(), row);
    EXPECT_EQ (browser->getModel().getFilteredItems()[row].name, "Pad");
    EXPECT_EQ (browser->presetList.getSelectedRow(), row);
}

TEST_F (PresetBrowser, AFailedDeleteSaysSoAndRefreshesAllTheSame)
{
    select ("Pad");
    click (browser->deleteButton);
    ASSERT_NE (findModalAlert(), nullptr);
    ASSERT_TRUE (zantor::getUserPresetFile ("Pad").deleteFile()); // gone behind the prompt's back

    // The delete fails, yet the browser still rescans and sends a change, so Pad disappears and 16
    // rows remain.
    EXPECT_TRUE (pressAlertButton ("Delete"));
    auto* alert = findModalAlert();
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->getDescription(), "Delete Failed. Could not delete preset \"Pad\".");
    EXPECT_TRUE (pressAlertButton ("OK"));

    EXPECT_EQ (changed, 1);
    EXPECT_FALSE (rows().contains ("USR Pad"));
    EXPECT_EQ (browser->getModel().getNumRows(), 16);
}

TEST_F (PresetBrowser, AnAnswerAfterTheBrowserClosedOnlyClosesThePrompt)
{
    select ("Pad");
    click (browser->deleteButton);
    ASSERT_NE (findModalAlert(), nullptr);

    // Destroys the browser while its prompt is open. Answering Delete afterwards must only close
    // the alert and leave the file in place.
    browser.reset();
    EXPECT_TRUE (pressAlertButton ("Delete"));
    EXPECT_TRUE (zantor::userPresetExists ("Pad"));
    EXPECT_EQ (findModalAlert(), nullptr);
}

TEST_F (PresetBrowser, ThePanelIsCentredAtEveryWindowSize)
{
    for (auto [width, height] : { std::pair { 960, 546 }, std::pair { 1662, 946 } })
    {
        browser->setSize (width, height);
        // The panel is 620 x 430 and centred: at 960 x 546 its corner is at (170, 58).
        const auto panel = QVPresetBrowser::getPanelArea (width, height);
        EXPECT_EQ (panel, juce::Rectangle<int> (width / 2 - 310, height / 2 - 215, 620, 430));

        // Everything inside the panel, relative to its corner.
        auto at = [panel] (int x, int y, int w, int h) { return juce::Rectangle<int> (x, y, w, h) + panel.getPosition(); };
        // Every child and area is placed relative to the panel corner, so these offsets hold at
        // both window sizes.
        EXPECT_EQ (browser->closeButton.getBounds(), at (528, 12, 74, 28));
        EXPECT_EQ (browser->findRow, at (18, 48, 584, 30));
        EXPECT_EQ (browser->searchBox.getBounds(), at (94, 49, 508, 28));
        EXPECT_EQ (browser->sourceRow, at (18, 86, 584, 30));
        EXPECT_EQ (browser->allButton.getBounds(), at (94, 86, 165, 30));
        EXPECT_EQ (browser->factoryButton.getBounds(), at (265, 86, 165, 30));
        EXPECT_EQ (browser->userButton.getBounds(), at (436, 86, 166, 30));
        EXPECT_EQ (browser->sourceHeadArea, at (42, 124, 76, 22));
        EXPECT_EQ (browser->presetHeadArea, at (118, 124, 484, 22));
        EXPECT_EQ (browser->listArea, at (18, 146, 584, 229));
        EXPECT_EQ (browser->presetList.getBounds(), browser->listArea);
        EXPECT_EQ (browser->buttonRow, at (18, 384, 584, 34));
        EXPECT_EQ (browser->loadButton.getBounds(), at (18, 384, 194, 34));
        EXPECT_EQ (browser->saveAsUserButton.getBounds(), at (212, 384, 194, 34));
        EXPECT_EQ (browser->deleteButton.getBounds(), at (406, 384, 196, 34));

        const auto image = browser->createComponentSnapshot (browser->getLocalBounds());
        // Outside the panel the backdrop has alpha 0x99 on the transparent snapshot. Near the
        // panel's bottom edge the colour is the light 0xfff4f1eb.
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0x99); // the dimmed backdrop
        EXPECT_EQ (image.getPixelAt (panel.getX() + 10, panel.getBottom() - 4), juce::Colour (0xfff4f1eb));
    }
}

TEST_F (PresetBrowser, AForcedSmallBrowserNeverHasANegativeSize)
{
    for (auto [width, height] : { std::pair { 683, 485 }, std::pair { 400, 300 }, std::pair { 120, 100 }, std::pair { 50, 40 }, std::pair { 0, 0 } })
    {
        browser->setSize (width, height);
        const auto panel = QVPresetBrowser::getPanelArea (width, height);
        // In these cases the panel is the window less 64 across and 56 down, and never negative.
        // 683 x 485 gives 619 x 429, one pixel short of 620 x 430 each way, and 0 x 0 gives an
        // empty panel.
        EXPECT_EQ (panel.getWidth(), juce::jmax (width - 64, 0)) << width;
        EXPECT_EQ (panel.getHeight(), juce::jmax (height - 56, 0)) << height;

        for (auto* child : browser->getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << width << "x" << height;
            EXPECT_GE (child->getHeight(), 0) << width << "x" << height;
            // Each child either fits inside the panel or has collapsed to empty bounds.
            EXPECT_TRUE (panel.contains (child->getBounds()) || child->getBounds().isEmpty()) << width << "x" << height;
        }

        for (const auto& area : { browser->findRow, browser->sourceRow, browser->listArea, browser->buttonRow, browser->sourceHeadArea, browser->presetHeadArea })
        {
            EXPECT_GE (area.getWidth(), 0) << width << "x" << height;
            EXPECT_GE (area.getHeight(), 0) << width << "x" << height;
        }

        // The snapshot is skipped when either side is 0, where there is nothing to draw.
        if (width > 0 && height > 0)
            browser->createComponentSnapshot (browser->getLocalBounds());
    }
}
} // namespace
