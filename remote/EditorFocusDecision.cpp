/*
 * Decides from one snapshot of the window tree whether the editor window counts as the active one,
 * and whether its top-level window has just come to the front. WindowTree indexes the snapshot's
 * windows by id and walks parent and transient-for links with a bound. decide finds the editor's
 * top-level window and requires the foreground window to belong to our process, to that window's
 * process or to its owner's. It also requires the editor to be the only marked window there, or
 * the focused one. lastRootForeground carries across calls, so snapshots must be fed in order.
 */
#include "remote/EditorFocusDecision.h"

#include <cstddef>
#include <unordered_map>

namespace zantor::remote
{

namespace
{
/** The snapshot's windows by id, for walking the tree. */
class WindowTree
{
public:
    // Holds pointers into snapshot.windows, so the tree must not outlive the snapshot. When ids
    // repeat, emplace keeps the first window.
    explicit WindowTree (const WindowSnapshot& snapshotToWalk) : snapshot (snapshotToWalk)
    {
        byId.reserve (snapshotToWalk.windows.size());

        for (const auto& window : snapshot.windows)
            byId.emplace (window.id, &window);
    }

    const WindowFacts* find (WindowId id) const
    {
        const auto found = byId.find (id);
        return found != byId.end() ? found->second : nullptr;
    }

    std::uint32_t processOf (WindowId id) const
    {
        const auto* window = find (id);
        return window != nullptr ? window->processId : 0;
    }

    /** The window itself or one of its ancestors is the given one. The walk is bounded,
        so a parent loop in a broken snapshot cannot hang it. */
    bool isWithin (WindowId id, WindowId ancestor) const
    {
        for (std::size_t steps = 0; id != 0 && steps <= byId.size(); ++steps)
        {
            if (id == ancestor)
                return true;

            const auto* window = find (id);

            if (window == nullptr || window->id == snapshot.screenRoot)
                return false;

            id = window->parent;
        }

        return false;
    }

    // Walks up the parents to just below the screen root. It returns the outermost managed
    // ancestor, or else the outermost one, and 0 when the first id is unknown. In the chain
    // editor, frame (managed), wrapper (unmanaged), root, the result is the frame.
    WindowId findTopLevel (WindowId id) const
    {
        WindowId outermost = 0, outermostManaged = 0;

        for (std::size_t steps = 0; steps <= byId.size(); ++steps)
        {
            const auto* window = find (id);

            if (window == nullptr || id == snapshot.screenRoot)
                break;

            outermost = id;

            if (window->managed)
                outermostManaged = id;

            id = window->parent;
        }

        return outermostManaged != 0 ? outermostManaged : outermost;
    }

    /** The end of the chain of windows that the top-level window belongs to; the window
        itself when it belongs to none. */
    WindowId findOwner (WindowId id) const
    {
        // Follows the transient-for links only while each target exists in the snapshot. The step
        // bound stops a loop in the links.
        for (std::size_t steps = 0; steps <= byId.size(); ++steps)
        {
            const auto* window = find (id);

            if (window == nullptr || window->transientFor == 0 || find (window->transientFor) == nullptr)
                break;

            id = window->transientFor;
        }

        return id;
    }

    // Counts windows strictly inside topLevel that are marked, viewable and of positive size.
    // focused counts those of them that contain the focus window.
    EditorFocusDecision::EditorCounts countMarkedEditorWindows (WindowId topLevel, WindowId focus) const
    {
        EditorFocusDecision::EditorCounts counts;

        if (topLevel == 0)
            return counts;

        for (const auto& window : snapshot.windows)
        {
            if (window.id == topLevel || ! window.marked || ! window.viewable || window.width <= 0 || window.height <= 0
                || ! isWithin (window.id, topLevel))
                continue;

            ++counts.shown;

            if (focus != 0 && isWithin (focus, window.id))
                ++counts.focused;
        }

        return counts;
    }

private:
    const WindowSnapshot& snapshot;
    std::unordered_map<WindowId, const WindowFacts*> byId;
};
} // namespace

WindowId EditorFocusDecision::findTopLevel (const WindowSnapshot& snapshot, WindowId window)
{
    return WindowTree (snapshot).findTopLevel (window);
}

EditorFocusDecision::EditorCounts EditorFocusDecision::countMarkedEditorWindows (const WindowSnapshot& snapshot,
                                                                                 WindowId topLevel,
                                                                                 WindowId focus)
{
    return WindowTree (snapshot).countMarkedEditorWindows (topLevel, focus);
}

FocusReport EditorFocusDecision::decide (const WindowSnapshot& snapshot)
{
    const WindowTree tree (snapshot);
    const auto* editor = tree.find (snapshot.editorWindow);

    // Every inactive result also clears lastRootForeground, so the next active report with the
    // root in front counts as coming to the front.
    if (snapshot.editorWindow == 0 || editor == nullptr)
    {
        lastRootForeground = false;
        return {};
    }

    const auto root = tree.findTopLevel (snapshot.editorWindow);
    const auto* rootWindow = tree.find (root);
    const auto foreground = snapshot.activeWindow;

    const auto foregroundProcess = tree.processOf (foreground);
    // A window whose process is unknown gives 0 and never counts as ours.
    const bool ownProcessInFront = foregroundProcess != 0
                                   && (foregroundProcess == snapshot.ownProcessId
                                       || foregroundProcess == tree.processOf (root)
                                       || foregroundProcess == tree.processOf (tree.findOwner (root)));

    // Keyboard focus counts only while some window is in front.
    const auto focus = foreground != 0 ? snapshot.focusWindow : WindowId {};
    const auto counts = tree.countMarkedEditorWindows (root, focus);
    const bool thisHasFocus = focus != 0 && tree.isWithin (focus, snapshot.editorWindow);
    // Three marked windows, with focus inside only the editor, are unique. With focus in none of
    // them, they are not.
    const bool unique = counts.shown == 1 || (counts.shown > 1 && counts.focused == 1 && thisHasFocus);

    // root must differ from the editor, so an editor that is itself top-level is never active.
    const bool active = root != snapshot.editorWindow
                        && snapshot.editorShowing
                        && editor->viewable
                        && rootWindow != nullptr && rootWindow->viewable && ! rootWindow->minimised
                        && ownProcessInFront
                        && snapshot.editorHasSize && editor->width > 0 && editor->height > 0
                        && unique;

    if (! active)
    {
        lastRootForeground = false;
        return {};
    }

    const bool rootForeground = root == foreground;
    // True only on the first active report after the root was not in front, or after an inactive
    // one.
    const bool cameToFront = rootForeground && ! lastRootForeground;
    lastRootForeground = rootForeground;
    return { true, rootForeground, cameToFront };
}

} // namespace zantor::remote
