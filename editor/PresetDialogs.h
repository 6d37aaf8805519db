#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace zantor
{

/** The preset prompts and reports, with their fixed texts. Prompts are async modal
    alert windows; reports are async message boxes with the warning icon and "OK". */
namespace PresetDialogs
{
    std::unique_ptr<juce::AlertWindow> makeSaveChangesPrompt (const juce::String& name, juce::Component* placedOver);
    std::unique_ptr<juce::AlertWindow> makeDeletePresetPrompt (const juce::String& name);
    std::unique_ptr<juce::AlertWindow> makeDeleteUserPresetPrompt (const juce::String& name);

    void showUseUserPresets();
    void showPresetExists (const juce::String& name);
    void showDeleteFailed (const juce::String& name);
    void showLoadFailed (const juce::String& name);

    /** Shows the prompt modally and asynchronously. The answer reaches the asking
        component only while it is alive; the window is deleted after the answer in
        every case. */
    template <typename Asker>
    void ask (Asker& asker, std::unique_ptr<juce::AlertWindow> prompt, std::function<void (Asker&, int)> onAnswer)
    {
        auto* window = prompt.release();
        juce::Component::SafePointer<Asker> weakAsker (&asker);

        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create ([weakAsker, window, onAnswer] (int answer)
                                 {
                                     const std::unique_ptr<juce::AlertWindow> owned (window);
                                     if (auto* alive = weakAsker.getComponent())
                                         onAnswer (*alive, answer);
                                 }),
                                 false);
    }
} // namespace PresetDialogs

} // namespace zantor
