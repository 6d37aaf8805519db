/*
 * A choice box that lets the editor act before each mouse click, wheel turn and key reaches the
 * base box. An onKey hook may take a key first, and onFocusGained reports focus once the base
 * class has handled it.
 */
#include "editor/QVComboBox.h"

QVComboBox::QVComboBox (int scheme)
    : juce::ComboBox (juce::String()),
      colourScheme (scheme)
{
}

QVComboBox::~QVComboBox()
{
    onBeforeInteraction = nullptr;
    onKey = nullptr;
    onFocusGained = nullptr;
}

void QVComboBox::mouseDown (const juce::MouseEvent& event)
{
    if (onBeforeInteraction)
        onBeforeInteraction();

    juce::ComboBox::mouseDown (event);
}

void QVComboBox::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (onBeforeInteraction)
        onBeforeInteraction();

    juce::ComboBox::mouseWheelMove (event, wheel);
}

bool QVComboBox::keyPressed (const juce::KeyPress& key)
{
    // A key the onKey hook takes ends here: onBeforeInteraction does not fire, and the base box
    // never sees the key.
    if (onKey && onKey (key))
        return true;

    if (onBeforeInteraction)
        onBeforeInteraction();

    // The base box takes the arrows and Return only without modifiers, skipping disabled items.
    return juce::ComboBox::keyPressed (key);
}

void QVComboBox::focusGained (FocusChangeType cause)
{
    // The base class runs first, so the hook sees a box that already has the focus.
    juce::ComboBox::focusGained (cause);

    if (onFocusGained)
        onFocusGained();
}
