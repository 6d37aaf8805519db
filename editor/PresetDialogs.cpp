/*
 * Builds the preset prompts and shows the preset reports, each with its fixed wording and the
 * preset name in double quotes. The prompt makers return windows that are not yet shown; the
 * caller shows them, as PresetDialogs::ask does, and reads the result codes. Reports are message
 * boxes without a callback, so nothing follows the OK.
 */
#include "editor/PresetDialogs.h"

namespace zantor::PresetDialogs
{

namespace
{
juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}

void report (const juce::String& title, const juce::String& message)
{
    // The box has no associated component and no callback, so it just closes on OK.
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message, "OK", nullptr);
}

std::unique_ptr<juce::AlertWindow> makeDeletePrompt (const juce::String& message)
{
    auto prompt = std::make_unique<juce::AlertWindow> ("Delete Preset", message, juce::MessageBoxIconType::WarningIcon, nullptr);
    // Return picks Delete (result 1) and Escape picks Cancel (result 0), so a caller must treat
    // only 1 as confirmation.
    prompt->addButton ("Delete", 1, juce::KeyPress (juce::KeyPress::returnKey));
    prompt->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    return prompt;
}
} // namespace

std::unique_ptr<juce::AlertWindow> makeSaveChangesPrompt (const juce::String& name, juce::Component* placedOver)
{
    // Result codes are 1 for Overwrite, 2 for Save As... and 0 for Cancel. Unlike the delete
    // prompts, no shortcut keys are bound, and placedOver becomes the window's associated
    // component.
    auto prompt = std::make_unique<juce::AlertWindow> ("Save ZANTOR-16 Preset", "Save changes to " + quoted (name) + "?",
                                                       juce::MessageBoxIconType::NoIcon, placedOver);
    prompt->addButton ("Overwrite", 1);
    prompt->addButton ("Save As...", 2);
    prompt->addButton ("Cancel", 0);
    return prompt;
}

std::unique_ptr<juce::AlertWindow> makeDeletePresetPrompt (const juce::String& name)
{
    return makeDeletePrompt ("Delete preset file " + quoted (name) + "? The current sound will stay unchanged.");
}

std::unique_ptr<juce::AlertWindow> makeDeleteUserPresetPrompt (const juce::String& name)
{
    return makeDeletePrompt ("Delete user preset file " + quoted (name) + "? The current sound will stay unchanged.");
}

void showUseUserPresets()
{
    report ("Use User Presets", "Factory presets are read-only. Save edited presets in the User folder.");
}

void showPresetExists (const juce::String& name)
{
    report ("Preset Exists", "A preset named " + quoted (name) + " already exists. Choose a new name to avoid overwriting it.");
}

void showDeleteFailed (const juce::String& name)
{
    report ("Delete Failed", "Could not delete preset " + quoted (name) + ".");
}

void showLoadFailed (const juce::String& name)
{
    report ("Load Failed", "Could not load preset " + quoted (name) + ".");
}

} // namespace zantor::PresetDialogs
