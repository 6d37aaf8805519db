#pragma once

#include <cstdint>
#include <vector>

namespace zantor::remote
{

/** A native window's id, as the display server names it (0 for none). */
using WindowId = unsigned long;

/** What is known of one window at one moment. */
struct WindowFacts
{
    WindowId id = 0;
    WindowId parent = 0;           // 0 when not known
    WindowId transientFor = 0;     // the window it belongs to, as a dialog to its main window
    std::uint32_t processId = 0;   // 0 when the window names no process
    bool marked = false;           // carries the editor mark
    bool viewable = false;         // mapped, and so is every ancestor
    bool managed = false;          // a top-level window that the window manager looks after
    bool minimised = false;
    int width = 0;
    int height = 0;
};

/** The windows around one editor's window at one moment: its ancestors, everything
    below its top-level window, the window in front and the chain of windows its
    top-level belongs to, each once. */
struct WindowSnapshot
{
    WindowId screenRoot = 0;
    WindowId editorWindow = 0;     // the window this editor marked; 0 when unmarked or gone
    WindowId activeWindow = 0;     // the window in front, 0 for none
    WindowId focusWindow = 0;      // the window with the keyboard, 0 for none
    std::uint32_t ownProcessId = 0;
    bool editorShowing = false;    // the editor component and everything it sits in are shown
    bool editorHasSize = false;    // the editor component's width and height are both above 0
    std::vector<WindowFacts> windows;
};

} // namespace zantor::remote
