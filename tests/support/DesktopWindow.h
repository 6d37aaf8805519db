#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <dlfcn.h>

/** A bare X server without a window manager lacks the window-manager atoms that JUCE sets
    on every new window without checking (WM_PROTOCOLS and friends), and the X error ends the
    process. Interning them at start-up, before JUCE connects and looks them up, on a
    connection that stays open so that the server keeps them, lets windows open under a
    plain xvfb-run. libX11 is loaded the way JUCE loads it. */
inline const bool windowManagerAtomsInterned = [] {
    if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW))
    {
        using OpenDisplay = void* (*) (const char*);
        using InternAtom = unsigned long (*) (void*, const char*, int);
        auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (x11, "XOpenDisplay"));
        auto internAtom = reinterpret_cast<InternAtom> (::dlsym (x11, "XInternAtom"));

        if (openDisplay != nullptr && internAtom != nullptr)
            if (auto* display = openDisplay (nullptr))
                for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                    "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN" })
                    internAtom (display, name, 0);
    }
    return true;
}();

/** Puts a component into a real window and feeds it mouse events through the window's
    peer, so they pass JUCE's own dispatch: enter and exit, drags, click counting and
    double-click timing, wheel handling. Needs a display (the tests run under xvfb-run). */
struct DesktopWindow
{
    explicit DesktopWindow (juce::Component& c)
        : component (c)
    {
        juce::ModifierKeys::currentModifiers = {};
        component.setTopLeftPosition (0, 0);
        component.addToDesktop (0);
        component.setVisible (true);
    }

    ~DesktopWindow()
    {
        juce::ModifierKeys::currentModifiers = {};
        component.removeFromDesktop();
    }

    juce::ComponentPeer& peer() { return *component.getPeer(); }

    void move (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        send (at, mods.withoutMouseButtons());
    }

    void press (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        send (at, mods.withoutMouseButtons());
        send (at, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void drag (juce::Point<float> to, juce::ModifierKeys mods = {})
    {
        send (to, mods.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void release (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        send (at, mods.withoutMouseButtons());
    }

    void click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        press (at, mods);
        release (at, mods);
    }

    /** A vertical drag in steps of a few pixels, as a hand would make it. */
    void dragVertically (juce::Point<float> from, float distance, juce::ModifierKeys mods = {})
    {
        press (from, mods);
        const int steps = juce::jmax (1, (int) std::abs (distance) / 4);
        for (int i = 1; i <= steps; ++i)
            drag (from.translated (0.0f, distance * (float) i / (float) steps), mods);
        release (from.translated (0.0f, distance), mods);
    }

    void wheel (juce::Point<float> at, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, at, nextTime(), details);
    }

    // As the X11 peer does, the keyboard modifiers are taken as the current ones first:
    // JUCE builds each event's modifiers from them.
    void send (juce::Point<float> at, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 nextTime());
    }

    // Event times advance by 50 ms: far enough apart for no drag to look like a flick,
    // close enough for two clicks to count as a double-click.
    juce::int64 nextTime() { return time += 50; }

    juce::Component& component;
    juce::int64 time = juce::Time::currentTimeMillis();
};
