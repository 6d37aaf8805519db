/*
 * Declares a text button with before and after interaction hooks, a key hook that can consume
 * keys, and an int style that is stored as given.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ControlStyles.h"

#include <functional>

/** A text button whose mouse and Return clicks lie between two editor hooks. */
class QVTextButton : public juce::TextButton
{
public:
    QVTextButton (const juce::String& buttonText, int buttonStyle);
    ~QVTextButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    bool keyPressed (const juce::KeyPress& key) override;

    /* Runs before a mouse press or key handling; onAfterInteraction runs after mouseUp or key
       handling. */
    std::function<void()> onBeforeInteraction;
    std::function<void()> onAfterInteraction;
    std::function<bool (const juce::KeyPress&)> onKey;
    int buttonStyle;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVTextButton)
};
