#pragma once

#include "remote/WindowSnapshot.h"

#include <memory>

namespace zantor::remote
{

/** The editor's window facts as the X display server has them, read over a display
    connection of its own (the one the toolkit uses stays untouched). Requests about
    windows that have gone fail quietly. Message thread only. */
class X11Windows
{
public:
    /** Connects to the display named by DISPLAY, as the toolkit does; without one,
        nothing can be marked and every snapshot is empty. */
    X11Windows();
    ~X11Windows();

    bool exists (WindowId window);

    /** The editor mark, a window property that the editors of every plug-in instance
        recognise one another by. Only its presence counts. */
    bool hasMark (WindowId window);
    bool setMark (WindowId window);   // false when the server refused it
    void removeMark (WindowId window);

    /** The editor window's ancestors, everything below its top-level window, the
        window in front with its process, the windows its top-level belongs to, and
        the keyboard focus. The window in front is the one the window manager names, or
        the top-level window of the keyboard focus where the manager names none at all.
        The editor window stays 0 in the snapshot when it is gone. The component facts
        and the own process are left to the caller. */
    WindowSnapshot gather (WindowId editorWindow);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};

} // namespace zantor::remote
