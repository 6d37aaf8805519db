#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Input made by the X server itself, through its XTEST extension, as a user's hand makes
    it: the pointer really moves, a click goes to the window under the pointer and a key to
    the window holding the input focus, and the toolkit sees real X events with all that it
    does for them (a click brings its window to the front and gives it the input focus).
    Needs a display (the tests run under xvfb-run); the pointer goes back where it was. */
class ServerInput
{
public:
    ServerInput();
    ~ServerInput();

    bool isAvailable() const;

    /** Moves the pointer to a point on the screen, in the toolkit's screen coordinates,
        and presses and releases the left button there. */
    void click (juce::Point<int> screenPosition);

    /** Presses and releases the key of a KeySym (X11/keysymdef.h), such as 0xff1b Escape
        or 0xff0d Return. */
    void typeKey (unsigned long keySym);

private:
    void flush();

    struct Connection;
    std::unique_ptr<Connection> connection;
};
