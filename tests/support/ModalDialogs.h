#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "DesktopWindow.h" // alert windows open on the desktop
#include "MessagePump.h"

/** The alert window that is modal now, after the pending messages have run. */
inline juce::AlertWindow* findModalAlert()
{
    dispatchPendingMessages();
    return dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
}

/** Texts of an alert's buttons, in order: what a user sees. */
inline juce::StringArray alertButtonTexts (juce::AlertWindow& alert)
{
    juce::StringArray texts;
    for (auto* child : alert.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

/** Presses the modal alert's button as a user would and lets its answer arrive.
    False when no alert is open or it has no such button. */
inline bool pressAlertButton (const juce::String& text)
{
    auto* alert = findModalAlert();
    if (alert == nullptr || ! alertButtonTexts (*alert).contains (text))
        return false;

    alert->triggerButtonClick (text);
    dispatchPendingMessages();
    return true;
}

/** Types a key into the modal alert's window, as a user would. False when no alert is
    open or the alert did not take the key. */
inline bool pressAlertKey (int keyCode)
{
    auto* alert = findModalAlert();
    auto* peer = alert != nullptr ? alert->getPeer() : nullptr;
    if (peer == nullptr || ! peer->handleKeyPress (juce::KeyPress (keyCode)))
        return false;

    dispatchPendingMessages();
    return true;
}
