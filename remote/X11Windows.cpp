/*
 * Queries an X server for the window facts that the editor focus decision needs, and marks the
 * editor's window with a private property. One Display connection is opened at construction, and
 * every public call returns a neutral result when that failed or the window is 0. Each call holds
 * an ErrorTrap so that requests on vanished windows fail quietly. gather works in stages: the
 * editor's ancestors, the subtree under its top-level window, the chain of transient owners, then
 * the focus and active windows. One set of seen ids keeps each window to a single entry.
 */
#include "remote/X11Windows.h"

#include "remote/EditorFocusDecision.h"

#include <unordered_set>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zantor::remote
{

namespace
{
// Bounds on a tree walk, so that a window tree gone wild cannot stall the message thread.
constexpr int maxDepth = 64;
constexpr std::size_t maxWindows = 4096;

/** Turns the errors of one connection's requests into failures the caller can see,
    instead of Xlib's default of ending the process. Errors of other connections go on
    to the handler that was installed before. */
class ErrorTrap
{
public:
    // Xlib's error handler takes no user data, so the trapped display, the failure flag and the
    // earlier handler live in statics shared by every trap.
    explicit ErrorTrap (Display* display)
    {
        trapped = display;
        failed = false;
        previous = XSetErrorHandler (&handle);
    }

    ~ErrorTrap()
    {
        XSetErrorHandler (previous);
        trapped = nullptr;
    }

    /** Waits for the server to answer everything sent so far. */
    bool syncFailed()
    {
        // XSync flushes pending requests and waits for replies, so errors from earlier
        // asynchronous requests reach handle before failed is read.
        XSync (trapped, False);
        return failed;
    }

private:
    static inline Display* trapped = nullptr;
    static inline bool failed = false;
    static inline XErrorHandler previous = nullptr;

    static int handle (Display* display, XErrorEvent* error)
    {
        if (display == trapped)
        {
            failed = true;
            return 0;
        }

        // Errors from other displays keep whatever behaviour the earlier handler gave them.
        return previous != nullptr ? previous (display, error) : 0;
    }

    ErrorTrap (const ErrorTrap&) = delete;
    ErrorTrap& operator= (const ErrorTrap&) = delete;
};

/** One property's 32-bit items; empty when the window lacks it or has gone. */
class Property
{
public:
    Property (Display* display, Window window, Atom name, long maxItems)
    {
        int format = 0;
        unsigned long remaining = 0;

        // maxItems counts 32-bit items. hasMark passes 0, which still reports the type and so
        // whether the property exists.
        if (XGetWindowProperty (display, window, name, 0, maxItems, False, AnyPropertyType,
                                &type, &format, &count, &remaining, &data) != Success)
        {
            type = None;
            count = 0;
            data = nullptr;
        }
        else if (format != 32)
        {
            // Items in another format are hidden, but exists still answers true because type is
            // kept.
            count = 0;
        }
    }

    ~Property()
    {
        if (data != nullptr)
            XFree (data);
    }

    bool exists() const noexcept { return type != None; }
    unsigned long size() const noexcept { return count; }

    // Xlib hands 32-bit items over as longs.
    unsigned long operator[] (unsigned long index) const noexcept { return reinterpret_cast<const unsigned long*> (data)[index]; }

private:
    Atom type = None;
    unsigned long count = 0;
    unsigned char* data = nullptr;

    Property (const Property&) = delete;
    Property& operator= (const Property&) = delete;
};
} // namespace

struct X11Windows::Connection
{
    Display* display;
    Atom mark, activeWindow, processId, wmState, netWmState, netWmStateHidden;

    // With only_if_exists False each atom is created if the server lacks it, so later lookups
    // never see None.
    explicit Connection (Display* displayToUse)
        : display (displayToUse),
          mark (XInternAtom (display, "ZantorRemoteEditorV1", False)),
          activeWindow (XInternAtom (display, "_NET_ACTIVE_WINDOW", False)),
          processId (XInternAtom (display, "_NET_WM_PID", False)),
          wmState (XInternAtom (display, "WM_STATE", False)),
          netWmState (XInternAtom (display, "_NET_WM_STATE", False)),
          netWmStateHidden (XInternAtom (display, "_NET_WM_STATE_HIDDEN", False))
    {
    }

    // The connection owns the display and closes it; one is made only for a display that actually
    // opened.
    ~Connection() { XCloseDisplay (display); }

    bool hasMark (Window window) const { return Property (display, window, mark, 0).exists(); }

    std::uint32_t readProcess (Window window) const
    {
        const Property pid (display, window, processId, 1);
        // A missing or empty process property reads as 0, which means no process.
        return pid.size() > 0 ? (std::uint32_t) pid[0] : 0;
    }

    WindowId readTransientFor (Window window) const
    {
        Window owner = None;
        return XGetTransientForHint (display, window, &owner) != 0 ? owner : 0;
    }

    bool readAttributes (WindowFacts& facts) const
    {
        XWindowAttributes attributes;

        if (XGetWindowAttributes (display, facts.id, &attributes) == 0)
            return false;

        // IsViewable already requires every ancestor to be mapped as well.
        facts.viewable = attributes.map_state == IsViewable;
        facts.width = attributes.width;
        facts.height = attributes.height;
        return true;
    }

    bool readParent (WindowFacts& facts) const
    {
        Window root = None, parent = None, *children = nullptr;
        unsigned int childCount = 0;

        if (XQueryTree (display, facts.id, &root, &parent, &children, &childCount) == 0)
            return false;

        if (children != nullptr)
            XFree (children);

        facts.parent = parent;
        return true;
    }

    /** Everything the decision may ask of one of the editor window's ancestors. */
    bool describe (WindowFacts& facts) const
    {
        if (! readParent (facts) || ! readAttributes (facts))
            return false;

        facts.marked = hasMark (facts.id);
        facts.processId = readProcess (facts.id);
        facts.transientFor = readTransientFor (facts.id);

        const Property state (display, facts.id, wmState, 1);
        // The window manager sets WM_STATE on the windows it manages, so its mere presence marks a
        // managed top-level window.
        facts.managed = state.exists();
        // A window counts as minimised when WM_STATE says iconic or any of up to 64 _NET_WM_STATE
        // atoms is the hidden one.
        facts.minimised = state.size() > 0 && state[0] == IconicState;

        const Property netState (display, facts.id, netWmState, 64);

        for (unsigned long i = 0; i < netState.size(); ++i)
            facts.minimised = facts.minimised || netState[i] == netWmStateHidden;

        return true;
    }

    /** The window and its ancestors below the screen's root, each described, up to the
        first one the snapshot already holds. */
    void addAncestors (WindowSnapshot& snapshot, std::unordered_set<WindowId>& known, WindowId window) const
    {
        // The walk stops at 0, at the root, after 64 levels or at a window already recorded. That
        // lets a second walk from the focus window join the first instead of repeating it.
        for (int depth = 0; window != 0 && window != snapshot.screenRoot && depth < maxDepth && known.count (window) == 0; ++depth)
        {
            WindowFacts facts;
            facts.id = window;

            // A window that vanished ends the walk, and everything above it is left out.
            if (! describe (facts))
                return;

            known.insert (window);
            snapshot.windows.push_back (facts);
            window = facts.parent;
        }
    }

    /** The windows below the top-level one; only marked ones are looked at closely, the
        rest are there for their place in the tree. */
    void addSubtree (WindowSnapshot& snapshot, std::unordered_set<WindowId>& known, Window topLevel) const
    {
        std::vector<std::pair<Window, int>> pending { { topLevel, 0 } };

        // Depth-first with an explicit stack. The 4096 cap counts every recorded window, not just
        // this subtree.
        while (! pending.empty() && snapshot.windows.size() < maxWindows)
        {
            const auto [window, depth] = pending.back();
            pending.pop_back();

            Window root = None, parent = None, *children = nullptr;
            unsigned int childCount = 0;

            if (XQueryTree (display, window, &root, &parent, &children, &childCount) == 0)
                continue;

            for (unsigned int i = 0; i < childCount && snapshot.windows.size() < maxWindows; ++i)
            {
                // Windows already known, such as the editor window, are not added twice but are
                // still descended into.
                if (known.insert (children[i]).second)
                {
                    WindowFacts facts;
                    facts.id = children[i];
                    facts.parent = window;
                    facts.marked = hasMark (children[i]);

                    // A marked window whose attributes cannot be read is left out together with
                    // its subtree, although its id stays in known.
                    if (facts.marked && ! readAttributes (facts))
                        continue;

                    snapshot.windows.push_back (facts);
                }

                // Children at depth 64 are recorded but not walked any further.
                if (depth + 1 < maxDepth)
                    pending.emplace_back (children[i], depth + 1);
            }

            if (children != nullptr)
                XFree (children);
        }
    }

    WindowFacts* find (WindowSnapshot& snapshot, WindowId id) const
    {
        for (auto& window : snapshot.windows)
            if (window.id == id)
                return &window;

        return nullptr;
    }
};

X11Windows::X11Windows()
{
    // Without a display, connection stays null and every call returns its empty result.
    if (auto* display = XOpenDisplay (nullptr))
        connection = std::make_unique<Connection> (display);
}

X11Windows::~X11Windows() = default;

bool X11Windows::exists (WindowId window)
{
    if (connection == nullptr || window == 0)
        return false;

    // The trap turns an error on a vanished id into a 0 return rather than Xlib's fatal default.
    const ErrorTrap trap (connection->display);
    XWindowAttributes attributes;
    return XGetWindowAttributes (connection->display, window, &attributes) != 0;
}

bool X11Windows::hasMark (WindowId window)
{
    if (connection == nullptr || window == 0)
        return false;

    const ErrorTrap trap (connection->display);
    return connection->hasMark (window);
}

bool X11Windows::setMark (WindowId window)
{
    if (connection == nullptr || window == 0)
        return false;

    ErrorTrap trap (connection->display);
    const long value = 1;
    // The value is a single 32-bit CARDINAL; hasMark checks only that the property is present.
    XChangeProperty (connection->display, window, connection->mark, XA_CARDINAL, 32, PropModeReplace,
                     reinterpret_cast<const unsigned char*> (&value), 1);
    // XChangeProperty is asynchronous, so only the sync reveals a window that no longer exists.
    return ! trap.syncFailed();
}

void X11Windows::removeMark (WindowId window)
{
    if (connection == nullptr || window == 0)
        return;

    ErrorTrap trap (connection->display);
    XDeleteProperty (connection->display, window, connection->mark);
    // The result is ignored; the sync keeps any error inside this trap's lifetime instead of
    // letting it reach the earlier handler later.
    trap.syncFailed();
}

WindowSnapshot X11Windows::gather (WindowId editorWindow)
{
    WindowSnapshot snapshot;

    if (connection == nullptr || editorWindow == 0)
        return snapshot;

    const ErrorTrap trap (connection->display);
    auto* display = connection->display;
    snapshot.screenRoot = DefaultRootWindow (display);
    std::unordered_set<WindowId> known;
    connection->addAncestors (snapshot, known, editorWindow);

    // If the editor window itself could not be described, the snapshot is returned with
    // editorWindow still 0.
    if (known.count (editorWindow) == 0)
        return snapshot;

    snapshot.editorWindow = editorWindow;
    const auto topLevel = EditorFocusDecision::findTopLevel (snapshot, editorWindow);
    connection->addSubtree (snapshot, known, topLevel);

    // The windows the top-level one belongs to, for the process that owns them.
    auto owner = connection->find (snapshot, topLevel)->transientFor;

    // Each owner gets only its id, its own owner and its process. Stopping at an id already seen
    // ends a cycle of transient hints.
    for (int hops = 0; owner != 0 && hops < maxDepth && known.insert (owner).second; ++hops)
    {
        const WindowFacts facts { owner, 0, connection->readTransientFor (owner), connection->readProcess (owner) };
        snapshot.windows.push_back (facts);
        owner = facts.transientFor;
    }

    Window focus = None;
    int revertTo = 0;
    XGetInputFocus (display, &focus, &revertTo);
    // PointerRoot means the focus follows the pointer rather than resting on a window, so it
    // counts as none, just like None.
    snapshot.focusWindow = focus == None || focus == PointerRoot ? 0 : focus;

    // A window manager that never names the window in front (twm, say) leaves the
    // property out; then the top-level window holding the keyboard is the one in front.
    // A property naming no window still means that none is.
    const Property active (display, snapshot.screenRoot, connection->activeWindow, 1);

    if (active.exists())
    {
        snapshot.activeWindow = active.size() > 0 ? active[0] : 0;
    }
    else
    {
        // The focus window's ancestors are recorded so that its top-level window can be found
        // among the snapshot's windows.
        connection->addAncestors (snapshot, known, snapshot.focusWindow);
        snapshot.activeWindow = EditorFocusDecision::findTopLevel (snapshot, snapshot.focusWindow);
    }

    if (snapshot.activeWindow != 0)
    {
        // The active window's process is always read here, because windows recorded by addSubtree
        // carry none. A window not yet recorded is added with only its id and process.
        if (auto* facts = connection->find (snapshot, snapshot.activeWindow))
            facts->processId = connection->readProcess (facts->id);
        else
            snapshot.windows.push_back ({ snapshot.activeWindow, 0, 0, connection->readProcess (snapshot.activeWindow) });
    }

    return snapshot;
}

} // namespace zantor::remote
