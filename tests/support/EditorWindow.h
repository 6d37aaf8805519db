#pragma once

#include "editor/QVEditor.h"
#include "DesktopWindow.h"
#include "MessagePump.h"
#include "ParameterAccess.h"

/** A QVEditor on its processor in a real window, driven through the window's peer. */
struct EditorWindow
{
    explicit EditorWindow (QVProcessor& p)
        : processor (p),
          editor (std::make_unique<QVEditor> (p)),
          window (*editor)
    {
    }

    juce::Component& control (const juce::String& member)
    {
        auto* component = editor->findControl (member);
        jassert (component != nullptr);
        return *component;
    }

    QVSlider& knob (const juce::String& member) { return *dynamic_cast<QVSlider*> (&control (member)); }
    QVComboBox& box (const juce::String& member) { return *dynamic_cast<QVComboBox*> (&control (member)); }
    juce::Button& button (const juce::String& member) { return *dynamic_cast<juce::Button*> (&control (member)); }

    static juce::Point<float> centreOf (const juce::Component& c) { return c.getBounds().getCentre().toFloat(); }

    /** Puts the pointer over a point of the editor: the X pointer (which the editor's own
        mouse queries read) and a move event through the peer. */
    void hover (juce::Point<float> at)
    {
        juce::Desktop::setMousePosition (editor->localPointToGlobal (at.roundToInt()));
        window.move (at);
    }

    void hover (const juce::Component& c) { hover (centreOf (c)); }
    void click (const juce::Component& c, juce::ModifierKeys mods = {}) { window.click (centreOf (c), mods); }

    void doubleClick (const juce::Component& c)
    {
        click (c);
        click (c);
    }

    /** Lets the double-click time pass before the next click. */
    void pause() { window.time += 1000; }

    bool pressKey (const juce::KeyPress& key) { return window.peer().handleKeyPress (key); }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    /** Undoes everything; the number of entries the history held. */
    int countUndoEntries()
    {
        int count = 0;
        while (processor.undo())
            ++count;
        return count;
    }

    static juce::KeyPress ctrlKey (char letter)
    {
        return { (int) letter, juce::ModifierKeys::ctrlModifier, 0 };
    }

    QVProcessor& processor;
    std::unique_ptr<QVEditor> editor;
    DesktopWindow window;
};
