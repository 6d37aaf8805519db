#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset browser's flat text button; it draws itself instead of asking the look
    and feel. */
class QVBrowserButton final : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QVBrowserButton)
};
