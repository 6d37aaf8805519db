#pragma once

#include "remote/WindowSnapshot.h"

namespace zantor::remote
{

/** What one editor tells the hub about its window. */
struct FocusReport
{
    bool active = false;          // the active plug-in window of its top-level window
    bool rootForeground = false;  // and that top-level window is the one in front
    bool cameToFront = false;     // it was not in front at the previous active report

    bool operator== (const FocusReport& other) const noexcept
    {
        return active == other.active && rootForeground == other.rootForeground && cameToFront == other.cameToFront;
    }
};

/** Decides from a snapshot of the windows whether an editor is the active plug-in
    window of its top-level window. Several plug-in editors may share one top-level
    window; then the one holding the keyboard is the active one, and without the
    keyboard in any of them none is. Remembers whether the top-level window was in
    front at the previous report, to tell when it comes to the front. */
class EditorFocusDecision
{
public:
    FocusReport decide (const WindowSnapshot& snapshot);

    /** The editor's window changed: its next time in front counts as coming to the front. */
    void forgetForeground() noexcept { lastRootForeground = false; }

    /** The top-level window that the window sits in: the outermost ancestor (or the
        window itself) that the window manager looks after, or without one the ancestor
        just below the screen's root; 0 when the window is not in the snapshot. */
    static WindowId findTopLevel (const WindowSnapshot& snapshot, WindowId window);

    struct EditorCounts
    {
        int shown = 0;     // marked editor windows below the top-level window that can be seen
        int focused = 0;   // those holding the keyboard themselves or in a window below them
    };

    static EditorCounts countMarkedEditorWindows (const WindowSnapshot& snapshot, WindowId topLevel, WindowId focus);

private:
    bool lastRootForeground = false;
};

} // namespace zantor::remote
