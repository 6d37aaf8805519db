#include "remote/ZantorRemoteEditorObserver.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include <unistd.h>

// Xlib's macros (None, Bool, Status...) come last, after every other header.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace juce
{
// The message loop's single step, which JUCE keeps out of its headers on Linux.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using zantor::remote::FocusReport;
using zantor::remote::ZantorRemoteEditorObserver;

const FocusReport inactive {}, cameToFront { true, true, true }, inFront { true, true, false },
    behindOwnWindow { true, false, false };

constexpr unsigned long otherProcess = 4242;

/** Every report an observer made. */
struct Reports
{
    std::vector<FocusReport> all;

    ZantorRemoteEditorObserver::Report sink()
    {
        return [this] (bool active, bool rootForeground, bool toFront) { all.push_back ({ active, rootForeground, toFront }); };
    }

    // Without any report, one that the observer never makes, so the comparison fails.
    FocusReport last() const { return all.empty() ? FocusReport { false, true, true } : all.back(); }
};

/** An editor component and its observer, as the editor owns it. */
struct Editor
{
    juce::Component component;
    Reports reports;
    std::unique_ptr<ZantorRemoteEditorObserver::Impl> observer;

    void observe() { observer = std::make_unique<ZantorRemoteEditorObserver::Impl> (component, reports.sink()); }

    FocusReport update()
    {
        observer->update();
        return reports.last();
    }
};

/** The test's own display connection, opened before JUCE's and kept for the whole run,
    so the server never sees its last client go and resets between tests. A window
    manager creates the atoms that JUCE only looks up; on a bare server this does. */
Display* windowManagerDisplay()
{
    static Display* const display = []
    {
        auto* opened = XOpenDisplay (nullptr);

        for (const auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                                  "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
            if (opened != nullptr)
                XInternAtom (opened, name, False);

        return opened;
    }();

    return display;
}

/** The X display as a host and a window manager see it: top-level windows of its own,
    and the window in front and the keyboard focus set as a window manager sets them. */
struct EditorWindows : ::testing::Test
{
    Display* display = windowManagerDisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    Window root = display != nullptr ? DefaultRootWindow (display) : 0;
    const unsigned long ownProcess = (unsigned long) ::getpid();
    std::vector<Window> created;

    ~EditorWindows() override
    {
        if (display == nullptr)
            return;

        for (auto window = created.rbegin(); window != created.rend(); ++window)
            XDestroyWindow (display, *window);

        XSync (display, False);
    }

    void SetUp() override { ASSERT_NE (display, nullptr); }

    Atom atom (const char* name) { return XInternAtom (display, name, False); }

    void setLong (Window window, const char* name, Atom type, unsigned long value)
    {
        const long item = (long) value;
        XChangeProperty (display, window, atom (name), type, 32, PropModeReplace, reinterpret_cast<const unsigned char*> (&item), 1);
        XSync (display, False);
    }

    void setWindowState (Window window, long state)
    {
        const long items[] = { state, (long) None };
        XChangeProperty (display, window, atom ("WM_STATE"), atom ("WM_STATE"), 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (items), 2);
        XSync (display, False);
    }

    Window createTopLevel (unsigned long process)
    {
        const auto window = XCreateSimpleWindow (display, root, 0, 0, 640, 480, 0, 0, 0);
        created.push_back (window);
        setLong (window, "_NET_WM_PID", XA_CARDINAL, process);
        setWindowState (window, NormalState);
        XMapWindow (display, window);
        XSync (display, False);
        return window;
    }

    /** A top-level window put into a frame of the window manager's own, as a reparenting
        window manager does. */
    Window createFramedTopLevel (unsigned long process)
    {
        const auto frame = XCreateSimpleWindow (display, root, 0, 0, 660, 500, 0, 0, 0);
        created.push_back (frame);
        const auto window = createTopLevel (process);
        XReparentWindow (display, window, frame, 10, 10);
        XMapWindow (display, frame);
        XSync (display, False);
        return window;
    }

    void bringToFront (Window window) { setLong (root, "_NET_ACTIVE_WINDOW", XA_WINDOW, window); }

    /** As under a window manager that never names the window in front. */
    void removeWindowInFront()
    {
        XDeleteProperty (display, root, atom ("_NET_ACTIVE_WINDOW"));
        XSync (display, False);
    }

    void giveKeyboard (Window window)
    {
        XSetInputFocus (display, window, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    static Window windowOf (juce::Component& component)
    {
        auto* peer = component.getPeer();
        return peer != nullptr ? (Window) reinterpret_cast<std::uintptr_t> (peer->getNativeHandle()) : 0;
    }

    bool isViewable (Window window)
    {
        XWindowAttributes attributes;
        return window != 0 && XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    /** The mark as any other process reads it: -1 when the window lacks it. */
    long readMark (Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        long value = -1;

        if (XGetWindowProperty (display, window, atom ("ZantorRemoteEditorV1"), 0, 1, False, AnyPropertyType,
                                &type, &format, &count, &remaining, &data) == Success
            && type != None)
            value = count == 1 && format == 32 ? *reinterpret_cast<long*> (data) : 0;

        if (data != nullptr)
            XFree (data);

        return value;
    }

    /** Lets JUCE send what it has for the server; the observers' timers may run meanwhile. */
    template <typename Condition>
    bool pumpUntil (Condition condition)
    {
        for (int attempt = 0; attempt < 1000; ++attempt)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }

            XSync (display, False);

            if (condition())
                return true;

            juce::Thread::sleep (2);
        }

        return false;
    }

    /** Puts the component into a native window of the host, as a host holds an editor. */
    void embed (juce::Component& component, Window parent, int width = 300, int height = 200)
    {
        component.setSize (width, height);
        component.addToDesktop (0, reinterpret_cast<void*> (parent));
        component.setVisible (true);
        ASSERT_TRUE (pumpUntil ([&] { return isViewable (windowOf (component)); }));
    }
};

TEST_F (EditorWindows, EditorInTheHostWindowInFrontComesToTheFrontOnce)
{
    const auto host = createTopLevel (ownProcess);
    Editor editor;
    embed (editor.component, host);
    bringToFront (host);

    editor.observe();
    ASSERT_EQ (editor.reports.all.size(), 1u);
    EXPECT_EQ (editor.reports.last(), cameToFront);
    EXPECT_EQ (readMark (windowOf (editor.component)), 1);
    EXPECT_EQ (readMark (host), -1);

    EXPECT_EQ (editor.update(), inFront);
    EXPECT_EQ (editor.update(), inFront);

    // The timer keeps reporting on its own.
    const auto before = editor.reports.all.size();
    EXPECT_TRUE (pumpUntil ([&] { return editor.reports.all.size() > before; }));
    EXPECT_EQ (editor.reports.last(), inFront);
}

TEST_F (EditorWindows, TheProcessOfTheWindowInFrontDecides)
{
    const auto host = createTopLevel (ownProcess);
    const auto toolWindow = createTopLevel (ownProcess);
    const auto otherApplication = createTopLevel (otherProcess);
    Editor editor;
    embed (editor.component, host);
    bringToFront (toolWindow);
    editor.observe();

    EXPECT_EQ (editor.reports.last(), behindOwnWindow);
    bringToFront (otherApplication);
    EXPECT_EQ (editor.update(), inactive);
    bringToFront (host);
    EXPECT_EQ (editor.update(), cameToFront);

    // A host window of another process holding this process's editor, as a plug-in bridge does.
    setLong (host, "_NET_WM_PID", XA_CARDINAL, otherProcess);
    EXPECT_EQ (editor.update(), inFront);
    bringToFront (toolWindow);
    EXPECT_EQ (editor.update(), behindOwnWindow);
}

TEST_F (EditorWindows, TwoEditorsInOneHostWindowNeedTheKeyboard)
{
    const auto host = createTopLevel (ownProcess);
    Editor first, second;
    embed (first.component, host);
    embed (second.component, host);
    bringToFront (host);
    giveKeyboard (host);
    first.observe();
    second.observe();

    EXPECT_EQ (first.update(), inactive);
    EXPECT_EQ (second.update(), inactive);

    giveKeyboard (windowOf (first.component));
    EXPECT_EQ (first.update(), cameToFront);
    EXPECT_EQ (second.update(), inactive);

    giveKeyboard (windowOf (second.component));
    EXPECT_EQ (first.update(), inactive);
    EXPECT_EQ (second.update(), cameToFront);

    // Once the other editor is closed, this one is alone again, keyboard or not.
    first.observer.reset();
    first.component.removeFromDesktop();
    giveKeyboard (host);
    EXPECT_EQ (second.update(), inFront);
}

TEST_F (EditorWindows, MinimisedHostOrEmptyEditorIsInactive)
{
    const auto host = createTopLevel (ownProcess);
    // The editor inside a component of the host's window, as plug-in wrappers hold it.
    juce::Component holder;
    embed (holder, host);
    Editor editor;
    editor.component.setBounds (0, 0, 200, 100);
    holder.addAndMakeVisible (editor.component);
    bringToFront (host);
    editor.observe();
    EXPECT_EQ (editor.reports.last(), cameToFront);

    setWindowState (host, IconicState);
    EXPECT_EQ (editor.update(), inactive);
    setWindowState (host, NormalState);
    EXPECT_EQ (editor.update(), cameToFront);

    setLong (host, "_NET_WM_STATE", XA_ATOM, atom ("_NET_WM_STATE_HIDDEN"));
    EXPECT_EQ (editor.update(), inactive);
    XDeleteProperty (display, host, atom ("_NET_WM_STATE"));
    XSync (display, False);
    EXPECT_EQ (editor.update(), cameToFront);

    editor.component.setSize (0, 0);
    EXPECT_EQ (editor.update(), inactive);
    editor.component.setSize (200, 100);
    EXPECT_EQ (editor.update(), cameToFront);

    editor.component.setVisible (false);
    EXPECT_EQ (editor.update(), inactive);
}

TEST_F (EditorWindows, FloatingEditorWithoutParentIsInactive)
{
    Editor editor;
    editor.component.setSize (300, 200);
    editor.component.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor.component.setVisible (true);
    const auto window = windowOf (editor.component);
    ASSERT_TRUE (pumpUntil ([&] { return isViewable (window); }));
    setLong (window, "_NET_WM_PID", XA_CARDINAL, ownProcess);
    bringToFront (window);
    giveKeyboard (window);

    editor.observe();
    EXPECT_EQ (editor.reports.last(), inactive);
    EXPECT_EQ (readMark (window), 1);
}

TEST_F (EditorWindows, ClosingTakesTheMarkAwayAndReportsInactive)
{
    const auto host = createTopLevel (ownProcess);
    Editor editor;
    embed (editor.component, host);
    bringToFront (host);
    editor.observe();
    const auto window = windowOf (editor.component);
    ASSERT_EQ (readMark (window), 1);

    editor.observer.reset();
    EXPECT_EQ (readMark (window), -1);
    EXPECT_EQ (editor.reports.last(), inactive);
}

TEST_F (EditorWindows, TheMarkFollowsTheEditorToAnotherWindow)
{
    const auto host = createTopLevel (ownProcess);
    juce::Component firstHolder, secondHolder;
    embed (firstHolder, host);
    embed (secondHolder, host);
    bringToFront (host);
    giveKeyboard (host);

    Editor editor;
    editor.component.setBounds (0, 0, 200, 100);
    firstHolder.addAndMakeVisible (editor.component);
    editor.observe();
    EXPECT_EQ (readMark (windowOf (firstHolder)), 1);
    EXPECT_EQ (editor.reports.last(), cameToFront);

    secondHolder.addAndMakeVisible (editor.component);
    EXPECT_EQ (editor.update(), cameToFront);
    EXPECT_EQ (readMark (windowOf (firstHolder)), -1);
    EXPECT_EQ (readMark (windowOf (secondHolder)), 1);

    // A mark stripped by someone else is put back.
    XDeleteProperty (display, windowOf (secondHolder), atom ("ZantorRemoteEditorV1"));
    XSync (display, False);
    EXPECT_EQ (editor.update(), cameToFront);
    EXPECT_EQ (readMark (windowOf (secondHolder)), 1);

    secondHolder.removeChildComponent (&editor.component);
    EXPECT_EQ (editor.update(), inactive);
    EXPECT_EQ (readMark (windowOf (secondHolder)), -1);
}

TEST_F (EditorWindows, HostWindowInAWindowManagerFrame)
{
    const auto host = createFramedTopLevel (ownProcess);
    Editor editor;
    embed (editor.component, host);
    bringToFront (host);
    editor.observe();
    EXPECT_EQ (editor.reports.last(), cameToFront);
}

TEST_F (EditorWindows, WithoutTheWindowInFrontNamedTheKeyboardTellsIt)
{
    // Two instances, each editor in a host window of its own, framed by the window manager.
    const auto firstHost = createFramedTopLevel (ownProcess);
    const auto secondHost = createFramedTopLevel (ownProcess);
    const auto otherApplication = createFramedTopLevel (otherProcess);
    Editor first, second;
    embed (first.component, firstHost);
    embed (second.component, secondHost);
    const auto firstEditor = windowOf (first.component);
    const auto secondEditor = windowOf (second.component);

    struct Case
    {
        const char* name;
        std::optional<Window> namedInFront;   // the root's property; none when it is absent
        Window keyboard;
        FocusReport firstReport, secondReport;
    };

    const Case cases[] = {
        { "no property, keyboard in the first editor", std::nullopt, firstEditor, cameToFront, behindOwnWindow },
        { "no property, keyboard in the second editor", std::nullopt, secondEditor, behindOwnWindow, cameToFront },
        { "no property, keyboard in a host window", std::nullopt, secondHost, behindOwnWindow, cameToFront },
        { "no property, keyboard in another application", std::nullopt, otherApplication, inactive, inactive },
        { "no property, keyboard on the root", std::nullopt, root, inactive, inactive },
        { "no property, keyboard following the pointer", std::nullopt, (Window) PointerRoot, inactive, inactive },
        { "no property, keyboard nowhere", std::nullopt, (Window) None, inactive, inactive },
        { "property naming no window", (Window) None, firstEditor, inactive, inactive },
        { "property naming the second host", secondHost, firstEditor, behindOwnWindow, cameToFront },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        if (c.namedInFront.has_value())
            bringToFront (*c.namedInFront);
        else
            removeWindowInFront();

        giveKeyboard (c.keyboard);
        first.observer.reset();
        second.observer.reset();
        first.observe();
        second.observe();
        EXPECT_EQ (first.reports.last(), c.firstReport);
        EXPECT_EQ (second.reports.last(), c.secondReport);
    }
}

TEST_F (EditorWindows, WindowsThatHaveGoneFailQuietly)
{
    // Xlib's default error handler, which ends the process, stays in place meanwhile.
    zantor::remote::X11Windows windows;
    const auto window = createTopLevel (ownProcess);
    ASSERT_TRUE (windows.setMark (window));
    EXPECT_TRUE (windows.hasMark (window));
    EXPECT_EQ (windows.gather (window).editorWindow, window);

    XDestroyWindow (display, window);
    created.clear();
    XSync (display, False);

    EXPECT_FALSE (windows.exists (window));
    EXPECT_FALSE (windows.hasMark (window));
    EXPECT_FALSE (windows.setMark (window));
    windows.removeMark (window);
    EXPECT_EQ (windows.gather (window).editorWindow, 0u);
}
} // namespace
