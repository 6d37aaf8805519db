#pragma once

#include "remote/EditorFocusDecision.h"
#include "remote/X11Windows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zantor::remote
{

/** Tells the remote, every 50 ms, whether an open editor is the active plug-in window
    of its top-level window. The editor's native window carries a mark while the
    editor is open, so that the editors of every plug-in instance under one top-level
    window can find one another. */
struct ZantorRemoteEditorObserver
{
    /** Receives every report: the hub's focus tracker takes it. */
    using Report = std::function<void (bool active, bool rootForeground, bool cameToFront)>;

    class Impl;
};

class ZantorRemoteEditorObserver::Impl final : private juce::Timer
{
public:
    /** Reports once at once, then every 50 ms. The editor owns the observer and
        deletes it before anything else of its own. Message thread. */
    Impl (juce::Component& editor, Report report);

    /** Takes the mark off the window and reports the editor as not active. */
    ~Impl() override;

    /** Marks the editor's current window and reports on it. */
    void update();

private:
    juce::Component& editor;
    const Report report;
    X11Windows windows;
    EditorFocusDecision decision;
    WindowId markedWindow = 0;
    bool marked = false;

    static constexpr int intervalMs = 50;

    void timerCallback() override;
    void followWindow (WindowId window);

    JUCE_DECLARE_NON_COPYABLE (Impl)
};

} // namespace zantor::remote
