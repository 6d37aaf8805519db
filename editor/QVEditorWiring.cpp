// How the panel controls reach the processor: setup, parameter bindings, the undo step
// of every gesture, the sequencer and pattern buttons and the window's shortcuts.

#include "editor/QVEditor.h"

#include "processor/ParameterLayout.h"

namespace
{
// Ticks a trigger, reset or zero flash lasts.
constexpr int flashTicks = 4;

// One colour set for a choice box; zero in a field leaves that part transparent.
struct ChoiceBoxColours
{
    juce::uint32 background, outline, text, arrow;
};

// Indexed by the box's colour scheme: dark, muted, panel.
constexpr ChoiceBoxColours choiceBoxColours[] {
    { 0xff080706, 0x73e89a2e, 0xffe89a2e, 0x00000000 },
    { 0xff0c0b0a, 0xff282422, 0x00000000, 0x00000000 },
    { 0xff141311, 0xff050505, 0xffefe7d8, 0xffefe7d8 },
};
} // namespace

//==============================================================================
void QVEditor::setUpKnob (QVSlider& knob)
{
    // Every knob gets a keyboard step.
    if (knob.stepSize <= 0.0)
    {
        // A knob without its own step gets 0.01, read as a proportion of its range.
        knob.stepInProportion = true;
        knob.stepSize = 0.01;
    }

    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    // Placeholders until the attachment brings the parameter's range and value. No
    // notification: a late one would write the placeholder back through the attachment.
    knob.setRange (0.0, 1.0);
    // Placeholder value that sends no notification.
    knob.setValue (0.5, juce::dontSendNotification);

    // Invisible but still takes mouse and keyboard; the editor paints the knob's look itself.
    knob.setAlpha (0.0f);
    knob.setWantsKeyboardFocus (true);
    knob.setMouseClickGrabsKeyboardFocus (true);

    knob.onValueChange = [this] { onKnobValueChange(); };
    knob.onPress = [this] (QVSlider& k) { onKnobDragStart (k); };
    knob.onRelease = [this] (QVSlider& k) { onKnobDragEnd (k); };
    knob.onKey = [this] (const juce::KeyPress& key) { return forwardKeyToEditor (key); };
    // A keyboard step is wrapped in its own undo step, begun here and committed by onAfterStep.
    knob.onBeforeStep = [this] (QVSlider& k) { beginKnobEdit (k); };
    knob.onAfterStep = [this] (QVSlider&) { endKnobEdit(); };
    knob.onWheel = [this] (QVSlider& k) { onKnobWheel (k); };
}

void QVEditor::addKnob (QVSlider& knob)
{
    setUpKnob (knob);
    addAndMakeVisible (knob);
}

void QVEditor::bindKnobToParameter (QVSlider& knob, const juce::String& parameterID)
{
    knob.setName (parameterID);

    // An unknown ID leaves the knob named but without a reset value or remote source.
    auto* parameter = processor.getParameterTree().getParameter (parameterID);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // The normalised default is clamped to 0..1, mapped into the real range and snapped; e.g.
    // range 0..10 with interval 1 and default 0.55 gives 5.5, snapped to 6.
    const auto defaultValue = (double) range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getDefaultValue())));

    knob.setDoubleClickReturnValue (true, defaultValue);
    knob.setResetValue (defaultValue);

    // Only continuous parameters read the processor's remote value stamp.
    if (! parameter->isDiscrete() && ! parameter->isBoolean())
    {
        const auto index = parameter->getParameterIndex();
        knob.setExternalValueSource ([this, index] { return processor.getRemoteValueStamp (index); });
    }
}

void QVEditor::setUpChoiceBox (QVComboBox& box)
{
    box.onKey = [this] (const juce::KeyPress& key) { return forwardKeyToEditor (key); };
    box.onBeforeInteraction = [this, &box] { beginChoiceEdit (box); };
    // The box's name is passed so the commit can be matched with the step opened for that box.
    box.onChange = [this, &box] { commitChoiceEditIfPending (box); };

    box.setJustificationType (juce::Justification::centred);
    box.setAlpha (0.0f);

    // The scheme is clamped, so a value above 2 uses the panel colours and a negative one the dark
    // colours.
    const auto& colours = choiceBoxColours[juce::jlimit (0, (int) std::size (choiceBoxColours) - 1, box.colourScheme)];
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colour (colours.background));
    box.setColour (juce::ComboBox::outlineColourId, juce::Colour (colours.outline));
    box.setColour (juce::ComboBox::textColourId, juce::Colour (colours.text));
    box.setColour (juce::ComboBox::arrowColourId, juce::Colour (colours.arrow));
}

void QVEditor::addChoiceBox (QVComboBox& box)
{
    setUpChoiceBox (box);
    addAndMakeVisible (box);
}

void QVEditor::setUpSelectorButton (juce::TextButton& button, std::function<void()> action)
{
    button.setAlpha (0.0f);
    button.setClickingTogglesState (false);
    button.setTriggeredOnMouseDown (true);
    button.onClick = std::move (action);
    addAndMakeVisible (button);
}

void QVEditor::addChoiceSelectorButton (juce::TextButton& button, QVComboBox& box, int itemId)
{
    // Each selector click selects its item as one undo step.
    setUpSelectorButton (button, [this, &box, itemId] { selectChoiceUndoable (box, itemId); });
}

void QVEditor::selectChoiceUndoable (QVComboBox& box, int itemId)
{
    // The attachment sets the parameter and the box's onChange commits the step.
    processor.beginUndoStep ({ box.getName() });
    // Synchronous, so the attachment writes the parameter and onChange runs while the step is
    // open.
    box.setSelectedId (itemId, juce::sendNotificationSync);
    processor.commitUndoStep();
}

//==============================================================================
void QVEditor::onKnobValueChange()
{
    repaint();
}

void QVEditor::onKnobDragStart (QVSlider& knob)
{
    beginKnobEdit (knob);
    // Remembered so the value readout knows which knob to show.
    draggedKnob = &knob;

    if (processor.valueReadout)
        repaint();
}

void QVEditor::onKnobDragEnd (QVSlider& knob)
{
    // A wheel run ends with the drag, so the next wheel event opens a new step.
    wheelEdit.forget();
    processor.commitUndoStep();

    // Only the knob being tracked clears the pointer; a release from another knob leaves it.
    if (draggedKnob == &knob)
    {
        draggedKnob = nullptr;

        if (processor.valueReadout)
            repaint();
    }
}

void QVEditor::beginKnobEdit (QVSlider& knob)
{
    // Forgetting the wheel run keeps a later wheel event from joining this step.
    wheelEdit.forget();
    processor.beginUndoStep ({ knob.getName() });
}

void QVEditor::endKnobEdit()
{
    wheelEdit.forget();
    processor.commitUndoStep();
}

void QVEditor::onKnobWheel (QVSlider& knob)
{
    const auto now = juce::Time::getMillisecondCounterHiRes();

    // Wheel events on the same knob that continue a run share one undo step; another knob or a run
    // that no longer continues begins a new step.
    if (! wheelEdit.continues (&knob, now))
        beginKnobEdit (knob);

    wheelEdit.noteEvent (&knob, now);
}

bool QVEditor::forwardKeyToEditor (const juce::KeyPress& key)
{
    return keyPressed (key);
}

void QVEditor::beginChoiceEdit (QVComboBox& box)
{
    // The preset box has no name and opens no step.
    if (box.getName().isNotEmpty())
        processor.beginUndoStep ({ box.getName() });
}

void QVEditor::commitChoiceEditIfPending (QVComboBox& box)
{
    processor.commitUndoStepFor (box.getName());
}

void QVEditor::onSwitchBeforeClick (const juce::String& parameterID)
{
    processor.beginUndoStep ({ parameterID });
}

void QVEditor::onSwitchAfterClick()
{
    processor.commitUndoStep();
}

bool QVEditor::isLfoRateInSyncMode() const
{
    const auto* sync = processor.getParameterTree().getRawParameterValue ("lfoSync");
    // A missing lfoSync parameter counts as not synced; otherwise above 0.5 means on.
    return sync != nullptr && sync->load() > 0.5f;
}

//==============================================================================
void QVEditor::onRunStopClicked()
{
    // While the host plays, or the internal clock runs without a user stop, a click just toggles
    // the run switch.
    if (processor.hostPlaying.load() || (! processor.stoppedByUser.load() && processor.internalRunning.load()))
    {
        toggleRunSwitch();
        return;
    }

    // Stopped: the single-click action waits for the double-click window to pass.
    if (runStopCountdown < 1)
    {
        // First click while stopped only arms the window.
        runStopCountdown = runStopWindowTicks;
        return;
    }

    // A second click while the countdown is still at least 1 starts the sequencer at once.
    runStopCountdown = 0;
    processor.requestSequencerStart();
    // The blink restarts from its first phase.
    blinkPhase = 0;
    repaint();
}

void QVEditor::onTriggerClicked()
{
    processor.triggerRequested = true;
    triggerFlashTicks = flashTicks;
    repaint();
}

void QVEditor::onResetClicked()
{
    // Read before the reset request is raised.
    const auto playing = isSequencerPlaying();
    processor.resetRequested = true;
    resetPressed = true;

    // Playing: reset just flashes. Stopped: it flips seqResetOnStart as one undo step.
    if (playing)
        resetFlashTicks = flashTicks;
    else if (auto* resetOnStart = processor.getParameterTree().getParameter ("seqResetOnStart"))
        processor.performUndoableEdit ({ "seqResetOnStart" }, [this, resetOnStart] { toggleBoolParameter (*resetOnStart); });

    repaint();
}

void QVEditor::toggleBoolParameter (juce::RangedAudioParameter& parameter)
{
    // Values of 0.5 and above become 0, the rest become 1.
    parameter.setValueNotifyingHost (parameter.getValue() >= 0.5f ? 0.0f : 1.0f);
}

void QVEditor::onPatternAClicked()
{
    // Switching to page A is not an undo step.
    showSequencerPage (0);
}

void QVEditor::onPatternBClicked()
{
    // The first showing of page B copies page A into it: undone together with the switch.
    processor.performUndoableEdit ({}, [this] { showSequencerPage (1); });
}

void QVEditor::onChainClicked()
{
    // The new mode is read from the button's toggle state.
    processor.performUndoableEdit ({}, [this] { processor.setChainMode (chainButton.getToggleState()); });
    updateStepCountItems (false);
}

void QVEditor::onZeroClicked()
{
    zeroFlashTicks = flashTicks;
    processor.performUndoableEdit ({}, [this] { zeroStepVelocities(); });
    repaint();
}

void QVEditor::zeroStepVelocities()
{
    // Every step's velocity goes to 0 inside the one undo step; a missing parameter is skipped.
    for (int step = 0; step < zantor::numSteps; ++step)
        if (auto* velocity = processor.getParameterTree().getParameter (zantor::makeIndexedParamID ("stepVel", step)))
            velocity->setValueNotifyingHost (0.0f);
}

void QVEditor::updateStepCountItems (bool force)
{
    const auto chain = processor.chainMode.load();
    // Without force, nothing is done until the chain mode differs from the one last shown.
    if (! force && chain == shownChainMode)
        return;

    // In each step-count box, ids 1..numSteps stay listed; those above stepsPerPage are enabled
    // only in chain mode.
    shownChainMode = chain;

    // The selection stays; the display clamps it to the enabled range.
    for (auto* box : { &pitchStepsBox, &velStepsBox, &modAStepsBox, &modBStepsBox })
        for (int id = 1; id <= zantor::numSteps; ++id)
            box->setItemEnabled (id, id <= zantor::stepsPerPage || chain);
}

//==============================================================================
QVSlider* QVEditor::findStepKnobUnderMouse()
{
    const auto mouse = getMouseXYRelative();

    for (int step = 0; step < zantor::numSteps; ++step)
    {
        for (int lane = 0; lane < zantor::numStepLanes; ++lane)
        {
            auto& knob = getStepKnob (lane, step);
            // The first visible knob whose bounds hold the mouse wins, searched step by step
            // across lanes.
            if (knob.isVisible() && knob.isShowing() && knob.getBounds().contains (mouse))
                return &knob;
        }
    }

    return nullptr;
}

bool QVEditor::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only shift, ctrl and alt count; other modifier bits are ignored.
    const auto held = mods.getRawFlags() & (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier
                                            | juce::ModifierKeys::altModifier);

    if (held == juce::ModifierKeys::ctrlModifier)
    {
        // Upper-cased so that the key's case does not matter.
        const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());

        // Copy and paste act only with the mouse over a step knob; otherwise the key goes on to
        // the checks below.
        if ((code == 'C' || code == 'V') && getLocalBounds().contains (getMouseXYRelative()))
        {
            if (auto* knob = findStepKnobUnderMouse())
                return code == 'C' ? processor.copyStepValue (knob->getName())
                                   : processor.pasteStepValue (knob->getName());
        }

        if (code == 'Z')
        {
            // The wheel run is forgotten so the next wheel event does not extend a step the undo
            // removed.
            wheelEdit.forget();
            processor.undo();
            // Forced, because the undo may change chain mode without the shown value noticing.
            updateStepCountItems (true);
            repaint();
            return true;
        }
    }

    const auto character = key.getTextCharacter();
    // Plain or shifted V toggles the readout; Ctrl or Alt with V does not.
    if ((character == 'v' || character == 'V') && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        processor.valueReadout = ! processor.valueReadout;
        repaint();
        return true;
    }

    // Unhandled keys go back to the caller.
    return false;
}
