#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/ControlStyles.h"

#include <functional>

/** A choice box that tells the editor before every user interaction and when it takes the
    keyboard focus, and lets it take keys first. */
class QVComboBox : public juce::ComboBox
{
public:
    explicit QVComboBox (int colourScheme);
    ~QVComboBox() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType cause) override;

    std::function<void()> onBeforeInteraction;
    std::function<bool (const juce::KeyPress&)> onKey;
    std::function<void()> onFocusGained;
    int colourScheme;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVComboBox)
};
