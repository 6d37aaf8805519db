/*
 * Checks EditorFocusDecision, which reads a WindowSnapshot and reports whether the editor is
 * active, whether its top-level window is in front and whether it just came to the front. The
 * snapshot holds the window tree, the active and focus windows, the own process and the editor
 * component's state. hostScene builds a host window holding the editor, a tool window of the same
 * process and another process's window. Each case changes a fresh copy through facts and
 * addOtherEditor before deciding. Further tests cover when cameToFront is reported and the static
 * helpers that find the top-level window and count marked editor windows.
 */
#include "remote/EditorFocusDecision.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace zantor::remote;

// Ids 77 and 88 used below are in no scene, so they stand for windows absent from the snapshot.
constexpr WindowId screen = 1, host = 10, editorWindow = 11, editorChild = 12, otherEditor = 13, tool = 20,
                   foreign = 30, hostMain = 40, frame = 50;
// bridgeProcess is the plug-in's own process when it runs apart from the host.
constexpr std::uint32_t hostProcess = 100, foreignProcess = 999, bridgeProcess = 555;

// Fields run active, rootForeground, cameToFront, as the first test compares them.
const FocusReport inactive {}, inFront { true, true, true }, behindOwnWindow { true, false, false };

WindowFacts topLevel (WindowId id, std::uint32_t process)
{
    // A top-level window directly under the screen root, 800 x 600.
    return { id, screen, 0, process, false, true, true, false, 800, 600 };
}

WindowFacts editorIn (WindowId id, WindowId parent)
{
    // A marked editor window inside parent, of the host process, 200 x 100.
    return { id, parent, 0, hostProcess, true, true, false, false, 200, 100 };
}

/** A host window in front holding this editor, with the host's tool window and
    another application's window beside it, the keyboard in the host window. */
WindowSnapshot hostScene()
{
    WindowSnapshot scene;
    scene.screenRoot = screen;
    scene.editorWindow = editorWindow;
    scene.activeWindow = host;
    scene.focusWindow = host;
    scene.ownProcessId = hostProcess;
    scene.editorShowing = true;
    scene.editorHasSize = true;
    scene.windows = { topLevel (host, hostProcess),
                      editorIn (editorWindow, host),
                      { editorChild, editorWindow, 0, hostProcess, false, true, false, false, 50, 50 },
                      topLevel (tool, hostProcess),
                      topLevel (foreign, foreignProcess) };
    return scene;
}

WindowFacts& facts (WindowSnapshot& scene, WindowId id)
{
    // Returns the window with that id, or appends one with only the id set; the reference holds
    // only until scene.windows grows again.
    for (auto& window : scene.windows)
        if (window.id == id)
            return window;

    scene.windows.push_back ({ id });
    return scene.windows.back();
}

void addOtherEditor (WindowSnapshot& scene)
{
    // A second marked editor under the same host window, so the keyboard focus must tell the two
    // apart.
    scene.windows.push_back (editorIn (otherEditor, host));
}

struct Case
{
    const char* name;
    std::function<void (WindowSnapshot&)> change;
    FocusReport expected;
};

TEST (EditorFocusDecision, DecidesFromTheWindowsAroundTheEditor)
{
    // A window of the editor's own top-level window in front gives inFront. Another window of the
    // same process, or when bridged of the host window's process or the window it is transient
    // for, gives behindOwnWindow. Anything else, or a hidden, unmapped, minimised or sizeless
    // editor or host, gives inactive.
    const Case cases[] = {
        { "host window in front", [] (WindowSnapshot&) {}, inFront },
        { "host's own tool window in front", [] (WindowSnapshot& s) { s.activeWindow = tool; }, behindOwnWindow },
        { "another application in front", [] (WindowSnapshot& s) { s.activeWindow = foreign; }, inactive },
        { "nothing in front", [] (WindowSnapshot& s) { s.activeWindow = 0; }, inactive },
        { "window in front names no process",
          [] (WindowSnapshot& s) { s.activeWindow = foreign; facts (s, foreign).processId = 0; }, inactive },
        { "window in front is not known at all", [] (WindowSnapshot& s) { s.activeWindow = 77; }, inactive },

        // A plug-in running in a process of its own, under a host window of another process.
        { "bridged: host window in front", [] (WindowSnapshot& s) { s.ownProcessId = bridgeProcess; }, inFront },
        { "bridged: another window of the host in front",
          [] (WindowSnapshot& s) { s.ownProcessId = bridgeProcess; s.activeWindow = tool; }, behindOwnWindow },
        { "bridged: the main window the host window belongs to in front",
          [] (WindowSnapshot& s)
          {
              // The host window now belongs to the bridge process and is transient for hostMain,
              // which belongs to the host process and is put in front.
              s.ownProcessId = bridgeProcess;
              facts (s, host).processId = bridgeProcess;
              facts (s, host).transientFor = hostMain;
              s.windows.push_back ({ hostMain, 0, 0, hostProcess });
              s.activeWindow = hostMain;
          },
          behindOwnWindow },
        { "bridged: another application in front",
          [] (WindowSnapshot& s) { s.ownProcessId = bridgeProcess; s.activeWindow = foreign; }, inactive },

        { "editor window unmarked or gone", [] (WindowSnapshot& s) { s.editorWindow = 0; }, inactive },
        { "editor window missing from the snapshot", [] (WindowSnapshot& s) { s.editorWindow = 88; }, inactive },
        { "floating editor without a parent window",
          [] (WindowSnapshot& s) { facts (s, editorWindow).parent = screen; s.activeWindow = editorWindow; }, inactive },
        { "floating editor in a window manager's frame",
          [] (WindowSnapshot& s)
          {
              // A frame directly under the screen root with no process; the editor inside it still
              // counts as floating, with no host window.
              s.windows.push_back ({ frame, screen, 0, 0, false, true, false, false, 210, 130 });
              facts (s, editorWindow).parent = frame;
              facts (s, editorWindow).managed = true;
              s.activeWindow = editorWindow;
          },
          inactive },
        { "host window in a window manager's frame",
          [] (WindowSnapshot& s)
          {
              // A frame around the host window still leaves the host as the editor's top-level
              // window in front.
              s.windows.push_back ({ frame, screen, 0, 0, false, true, false, false, 810, 630 });
              facts (s, host).parent = frame;
          },
          inFront },
        { "editor component hidden", [] (WindowSnapshot& s) { s.editorShowing = false; }, inactive },
        { "editor window unmapped", [] (WindowSnapshot& s) { facts (s, editorWindow).viewable = false; }, inactive },
        { "host window unmapped", [] (WindowSnapshot& s) { facts (s, host).viewable = false; }, inactive },
        { "host window minimised", [] (WindowSnapshot& s) { facts (s, host).minimised = true; }, inactive },
        { "editor component without size", [] (WindowSnapshot& s) { s.editorHasSize = false; }, inactive },
        { "editor window without area", [] (WindowSnapshot& s) { facts (s, editorWindow).height = 0; }, inactive },

        { "two editors, keyboard in neither", addOtherEditor, inactive },
        { "two editors, keyboard below this one",
          [] (WindowSnapshot& s) { addOtherEditor (s); s.focusWindow = editorChild; }, inFront },
        { "two editors, keyboard in the other",
          [] (WindowSnapshot& s) { addOtherEditor (s); s.focusWindow = otherEditor; }, inactive },
        { "two editors, keyboard in this one but nothing in front",
          [] (WindowSnapshot& s) { addOtherEditor (s); s.focusWindow = editorWindow; s.activeWindow = 0; }, inactive },
        { "two editors, the other unmapped",
          [] (WindowSnapshot& s) { addOtherEditor (s); facts (s, otherEditor).viewable = false; }, inFront },
        { "two editors, the other without area",
          [] (WindowSnapshot& s) { addOtherEditor (s); facts (s, otherEditor).width = 0; }, inFront },
        { "another editor under another top-level window",
          [] (WindowSnapshot& s) { s.windows.push_back (editorIn (otherEditor, tool)); }, inFront },
        { "the top-level window itself marked", [] (WindowSnapshot& s) { facts (s, host).marked = true; }, inFront },
    };

    // With two shown editors under one top-level window, only the one at or above the keyboard
    // focus is active, and only while something is in front. An unmapped or zero-area other editor
    // does not count.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto scene = hostScene();
        c.change (scene);
        // A fresh decision per case, since it keeps foreground state between calls, as the next
        // test shows.
        EditorFocusDecision decision;
        const auto report = decision.decide (scene);
        EXPECT_EQ (report.active, c.expected.active);
        EXPECT_EQ (report.rootForeground, c.expected.rootForeground);
        EXPECT_EQ (report.cameToFront, c.expected.cameToFront);
    }
}

TEST (EditorFocusDecision, ComesToTheFrontOnlyFromBehind)
{
    auto scene = hostScene();
    EditorFocusDecision decision;

    const auto decideWith = [&] (WindowId active)
    {
        scene.activeWindow = active;
        return decision.decide (scene);
    };

    EXPECT_EQ (decideWith (host), inFront);
    // Still in front on the next call: cameToFront is now false.
    EXPECT_EQ (decideWith (host), (FocusReport { true, true, false }));
    EXPECT_EQ (decideWith (tool), behindOwnWindow);
    // The tool window in front dropped the foreground, so the host window counts as coming to the
    // front again.
    EXPECT_EQ (decideWith (host), inFront);

    // Being inactive, or a new window for the editor, starts over.
    EXPECT_EQ (decideWith (foreign), inactive);
    EXPECT_EQ (decideWith (host), inFront);
    // forgetForeground clears that state as an inactive report does, so the next report in front
    // again came to the front.
    decision.forgetForeground();
    EXPECT_EQ (decideWith (host), inFront);
}

TEST (EditorFocusDecision, CountsShownEditorsBelowTheTopLevelWindow)
{
    auto scene = hostScene();
    addOtherEditor (scene);
    // Window 14, without a process, is a child of editorChild, two levels below the editor window.
    scene.windows.push_back ({ 14, editorChild, 0, 0, false, true, false, false, 10, 10 });

    // The parent chain from 14 leads up to the host window.
    EXPECT_EQ (EditorFocusDecision::findTopLevel (scene, 14), host);

    const auto counts = EditorFocusDecision::countMarkedEditorWindows (scene, host, 14);
    // Both marked editors under host are shown; only editorWindow contains the focus window 14.
    EXPECT_EQ (counts.shown, 2);
    EXPECT_EQ (counts.focused, 1);
    // Focus window 0 lies in no editor.
    EXPECT_EQ (EditorFocusDecision::countMarkedEditorWindows (scene, host, 0).focused, 0);
    // The tool window holds no editor.
    EXPECT_EQ (EditorFocusDecision::countMarkedEditorWindows (scene, tool, 14).shown, 0);
}
} // namespace
