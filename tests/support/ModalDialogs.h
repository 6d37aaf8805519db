#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

namespace juce
{
// The Linux message loop's own step: the tests run the queue without a modal loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

/** A bare X server (xvfb-run without a window manager) lacks the window-manager
    atoms that JUCE expects to exist when it puts a window on the desktop, as every
    alert window is. This interns them before JUCE connects and keeps the connection
    open, since the server forgets its atoms when its last client leaves. */
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
        library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (library, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (::dlsym (library, "XInternAtom"));
        if (openDisplay == nullptr || internAtom == nullptr || (display = openDisplay (nullptr)) == nullptr)
            return;

        for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE", "WM_STATE",
                            "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            internAtom (display, name, 0);
    }

    void* library = nullptr;
    void* display = nullptr;
};

inline const WindowManagerAtoms windowManagerAtoms;

/** Runs every message waiting on the message thread, and what those post in turn. */
inline void dispatchPendingMessages()
{
    for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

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
