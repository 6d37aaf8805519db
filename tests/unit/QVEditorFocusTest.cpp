// The window tells the hub whether it is the active plug-in window: an editor in a
// host's window in front makes its instance the focused one, and closing it ends that.

#include "../support/RemoteClientFixture.h"

#include "editor/QVEditor.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Xlib's macros (None, Bool, Status...) come last, after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zantor::remote
{
namespace
{
/** A host's top-level window of this process, put in front as a window manager would. */
struct HostWindow
{
    Display* display = XOpenDisplay (nullptr);
    Window root = display != nullptr ? DefaultRootWindow (display) : 0;
    Window window = display != nullptr ? XCreateSimpleWindow (display, root, 0, 0, 1400, 800, 0, 0, 0) : 0;

    HostWindow()
    {
        if (display == nullptr)
            return;

        setLong (window, "_NET_WM_PID", XA_CARDINAL, (unsigned long) ::getpid());
        const long state[] { NormalState, 0 };
        XChangeProperty (display, window, atom ("WM_STATE"), atom ("WM_STATE"), 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (state), 2);
        XMapWindow (display, window);
        setLong (root, "_NET_ACTIVE_WINDOW", XA_WINDOW, window);
    }

    ~HostWindow()
    {
        if (display == nullptr)
            return;

        XDeleteProperty (display, root, atom ("_NET_ACTIVE_WINDOW"));
        XDestroyWindow (display, window);
        XCloseDisplay (display);
    }

    Atom atom (const char* name) { return XInternAtom (display, name, False); }

    void setLong (Window target, const char* name, Atom type, unsigned long value)
    {
        const long item = (long) value;
        XChangeProperty (display, target, atom (name), type, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&item), 1);
        XSync (display, False);
    }
};

using EditorRemoteFocus = RemoteClientFixture;

TEST_F (EditorRemoteFocus, OpenWindowInFrontMakesItsInstanceTheFocusedOne)
{
    auto& instance = addInstance();
    HostWindow host;
    ASSERT_NE (host.display, nullptr);

    tablet.subscribeStatus (5);
    ASSERT_TRUE (tablet.waitForIndex (851));
    EXPECT_EQ (tablet.valuesOf (832).back(), 0);

    // The window reports every 50 ms; the hub's tracker decides 60 ms after a change.
    auto editor = std::make_unique<QVEditor> (instance);
    editor->addToDesktop (0, reinterpret_cast<void*> (host.window));
    editor->setVisible (true);
    pumpMessages (300);
    advance (100);
    ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (832).back() == idOf (instance); }));

    // Closing the window tells the hub at once.
    editor.reset();
    advance (100);
    ASSERT_TRUE (waitUntil ([&] { return tablet.valuesOf (832).back() == 0; }));
}
} // namespace
} // namespace zantor::remote
