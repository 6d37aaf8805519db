/*
 * Text button that runs onBeforeInteraction and onAfterInteraction around mouse clicks and around
 * a Return key press. For a key press, onKey gets the first chance at the key. Return then clicks
 * at once, and any other key is not consumed.
 */
#include "editor/QVTextButton.h"

QVTextButton::QVTextButton (const juce::String& buttonText, int style)
    : juce::TextButton (buttonText),
      buttonStyle (style)
{
}

QVTextButton::~QVTextButton()
{
    onBeforeInteraction = nullptr;
    onAfterInteraction = nullptr;
    onKey = nullptr;
}

void QVTextButton::mouseDown (const juce::MouseEvent& event)
{
    if (onBeforeInteraction)
        onBeforeInteraction();

    // The before hook runs ahead of the base press handling.
    juce::TextButton::mouseDown (event);
}

void QVTextButton::mouseUp (const juce::MouseEvent& event)
{
    juce::TextButton::mouseUp (event);

    if (onAfterInteraction)
        onAfterInteraction();
}

bool QVTextButton::keyPressed (const juce::KeyPress& key)
{
    // A key that onKey takes skips both interaction hooks.
    if (onKey && onKey (key))
        return true;

    if (onBeforeInteraction)
        onBeforeInteraction();

    auto consumed = false;

    // The base button clicks asynchronously; this click happens now, inside the hooks.
    if (isEnabled() && key.getKeyCode() == juce::KeyPress::returnKey)
    {
        // The click uses the modifiers held now.
        internalClickCallback (juce::ModifierKeys::currentModifiers);
        consumed = true;
    }

    if (onAfterInteraction)
        onAfterInteraction();

    // Keys other than Return never reach the base keyPressed and return false.
    return consumed;
}
