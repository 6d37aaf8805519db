/*
 * Drives the X server's XTEST extension to fake pointer motion, left clicks and key presses, then
 * waits with XSync until the server has handled them. A private Connection opens the default
 * display when ServerInput is built and notes whether XTEST is present and where the pointer
 * started. When it is destroyed, it moves the pointer back and closes the display. Callers check
 * isAvailable before click or typeKey, which use the display without testing it.
 */
#include "ServerInput.h"

// Xlib's macros (None, Bool, Status...) come last, after every other header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

struct ServerInput::Connection
{
    // A default member initialiser, so the display is open before the constructor body runs;
    // nullptr leaves hasExtension false.
    Display* display = XOpenDisplay (nullptr);
    bool hasExtension = false;
    int startX = 0, startY = 0;

    Connection()
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
        // The && keeps XTestQueryExtension from running on a null display; the four version and
        // base outputs are not used afterwards.
        hasExtension = display != nullptr && XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor);

        if (hasExtension)
        {
            Window root = 0, child = 0;
            int x = 0, y = 0;
            unsigned int mask = 0;
            // Only the root-relative position, in startX and startY, is kept for the destructor;
            // the child, window-relative position and button mask are dropped.
            XQueryPointer (display, DefaultRootWindow (display), &root, &child, &startX, &startY, &x, &y, &mask);
        }
    }

    ~Connection()
    {
        if (display == nullptr)
            return;

        // Screen -1 means the current screen; this puts the pointer back where the constructor
        // found it.
        if (hasExtension)
            XTestFakeMotionEvent (display, -1, startX, startY, CurrentTime);

        XCloseDisplay (display);
    }
};

ServerInput::ServerInput()
    : connection (std::make_unique<Connection>())
{
}

ServerInput::~ServerInput() = default;

bool ServerInput::isAvailable() const
{
    // False when no display opened or the display lacks XTEST.
    return connection->hasExtension;
}

void ServerInput::click (juce::Point<int> screenPosition)
{
    // The toolkit's coordinates are logical pixels; the X server's are physical ones.
    const auto physical = juce::Desktop::getInstance().getDisplays().logicalToPhysical (screenPosition);
    // Moving first makes the click land on whatever window lies under that point.
    XTestFakeMotionEvent (connection->display, -1, physical.x, physical.y, CurrentTime);
    // Button 1 is the left button: True presses it and False releases it.
    XTestFakeButtonEvent (connection->display, 1, True, CurrentTime);
    XTestFakeButtonEvent (connection->display, 1, False, CurrentTime);
    flush();
}

void ServerInput::typeKey (unsigned long keySym)
{
    const auto keyCode = XKeysymToKeycode (connection->display, (KeySym) keySym);
    XTestFakeKeyEvent (connection->display, keyCode, True, CurrentTime);
    XTestFakeKeyEvent (connection->display, keyCode, False, CurrentTime);
    flush();
}

void ServerInput::flush()
{
    // False keeps queued events; XSync returns only once the server has processed every fake event
    // sent so far.
    XSync (connection->display, False);
}
