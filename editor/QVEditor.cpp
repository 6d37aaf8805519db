/*
 * Builds the plug-in window and keeps it in step with the processor. The constructor ties each
 * inventory row to its member and makes the step knobs, so controlOf and getStepKnob work. It then
 * sizes the window, configures the controls and attaches them to the parameter tree, in that
 * order. Each timer tick polls the processor for the remote, wheel undo steps, MIDI pitch
 * learning, page, chain mode, lamp timers and the playing step, then repaints. Painting takes
 * snapshots of control and parameter state (PanelView, PointerView) and hands them to the painter,
 * with the dragged knob's value readout drawn on top.
 */
#include "editor/QVEditor.h"

#include "editor/EmbeddedArtwork.h"
#include "editor/PanelGeometry.h"
#include "editor/ValueReadout.h"
#include "processor/ParameterLayout.h"
#include "processor/ValueText.h"

using zantor::ControlKind;
using zantor::ControlSpec;
namespace ControlFlags = zantor::ControlFlags;

namespace
{
// Smallest window size. getInitialSize falls back to the default size when a saved size is below
// either limit.
constexpr int minimumWidth = 960;
constexpr int minimumHeight = 546;

// Blink period in timer ticks: 24 × 41 ms is about 0.98 s.
constexpr int blinkCycleTicks = 24;

// Width over height of the design canvas; the constrainer keeps every window size at this ratio.
float canvasAspectRatio() noexcept
{
    return (float) zantor::DesignCanvas::width / (float) zantor::DesignCanvas::height;
}
} // namespace

// Used by member initialisers through styleOf and textOf. An unknown name asserts in debug builds
// and falls back to the first inventory row, so construction still gets a style and text.
const ControlSpec& QVEditor::specOf (const char* member)
{
    const auto* spec = zantor::findControlSpec (member);
    jassert (spec != nullptr);
    return spec != nullptr ? *spec : zantor::controlInventory.front();
}

// A saved size below either minimum gives the default size. For example, a saved 950 × 700 gives
// 1320 × 751, because 950 < 960, even though the height is large enough.
juce::Point<int> QVEditor::getInitialSize (int savedWidth, int savedHeight) noexcept
{
    if (savedWidth < minimumWidth || savedHeight < minimumHeight)
        return { defaultWidth, defaultHeight };

    // The saved width decides; the height always follows the panel's aspect ratio.
    const auto width = juce::jlimit (minimumWidth, zantor::DesignCanvas::width, savedWidth);
    // The saved height is only checked against the minimum; the real height is derived from the
    // clamped width.
    const auto height = juce::roundToInt ((float) width * (float) zantor::DesignCanvas::height
                                          / (float) zantor::DesignCanvas::width);
    return { width, height };
}

QVEditor::QVEditor (QVProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      painter (zantor::EmbeddedArtwork::loadPanelImage(), zantor::EmbeddedArtwork::loadLampImage())
{
    // Must run before anything calls controlOf: until then every inventoryControls slot is null.
    bindInventoryMembers();

    // Each lane's OwnedArray owns its numSteps knobs, and getStepKnob indexes them by step in the
    // order added.
    for (int lane = 0; lane < zantor::numStepLanes; ++lane)
        for (int step = 0; step < zantor::numSteps; ++step)
            stepKnobsOf (lane).add (new QVSlider (zantor::stepKnobStyle));

    setWantsKeyboardFocus (true);
    setResizable (true, true);

    // Host and corner resizing stay at the canvas aspect ratio, between the minimum size and the
    // canvas size.
    if (auto* sizeLimits = getConstrainer())
    {
        sizeLimits->setFixedAspectRatio (canvasAspectRatio());
        sizeLimits->setSizeLimits (minimumWidth, minimumHeight, zantor::DesignCanvas::width, zantor::DesignCanvas::height);
    }

    // This is the size resized() stored in the processor, so a reopened window keeps its last
    // size. setSize calls resized(), which needs the bound members and step knobs made above.
    const auto [savedWidth, savedHeight] = processor.getEditorSize();
    const auto size = getInitialSize (savedWidth, savedHeight);
    setSize (size.x, size.y);

    setLookAndFeel (&lookAndFeel);
    startTimer (timerIntervalMs);

    // setUpControls adds the box item lists, which must exist before attachControls makes the
    // combo box attachments select an item from the parameter.
    setUpControls();
    attachControls();

    // Opening the window shows the processor's page; it never switches the playback.
    showPage (processor.currentPage.load());
    rebuildPresetMenu();

    // Last: the focus observer reports on the finished window from its first run.
    setUpRemote();
}

QVEditor::~QVEditor()
{
    // The remote and the timer stop first, so neither calls back into a window being destroyed.
    // Any open undo step, such as a wheel edit not yet committed, is then closed.
    stopRemote();
    stopTimer();
    processor.commitUndoStep();
    // Detaches the look and feel before the lookAndFeel member is destroyed.
    setLookAndFeel (nullptr);
}

//==============================================================================
void QVEditor::bindInventoryMembers()
{
    // Each pair names an inventory row and the member that shows it. A name the inventory lacks is
    // skipped below and leaves its slot null.
    const std::pair<const char*, juce::Component*> members[] {
        { "remotePortButton", &remotePortButton }, { "presetBox", &presetBox },
        { "prevButton", &prevButton }, { "nextButton", &nextButton }, { "saveButton", &saveButton },
        { "deleteButton", &deleteButton }, { "initButton", &initButton },
        { "vcoDecayKnob", &vcoDecayKnob }, { "vco1EgAmtKnob", &vco1EgAmtKnob }, { "vco1FreqKnob", &vco1FreqKnob },
        { "fmAmountKnob", &fmAmountKnob }, { "vco2EgAmtKnob", &vco2EgAmtKnob }, { "vco2FreqKnob", &vco2FreqKnob },
        { "vco1LevelKnob", &vco1LevelKnob }, { "vco2LevelKnob", &vco2LevelKnob }, { "noiseLevelKnob", &noiseLevelKnob },
        { "vco2DecayKnob", &vco2DecayKnob }, { "vcoEgShapeBox", &vcoEgShapeBox }, { "clickTuneKnob", &clickTuneKnob },
        { "clickDecayKnob", &clickDecayKnob }, { "clickLevelKnob", &clickLevelKnob }, { "noiseColorKnob", &noiseColorKnob },
        { "noiseDecayKnob", &noiseDecayKnob }, { "noiseVcfBypassButton", &noiseVcfBypassButton },
        { "clickVcfBypassButton", &clickVcfBypassButton }, { "untzKnob", &untzKnob }, { "cutoffKnob", &cutoffKnob },
        { "resonanceKnob", &resonanceKnob }, { "vcfDecayKnob", &vcfDecayKnob }, { "vcfEgAmtKnob", &vcfEgAmtKnob },
        { "noiseVcfModKnob", &noiseVcfModKnob }, { "vcaDecayKnob", &vcaDecayKnob }, { "vcaEgKnob", &vcaEgKnob },
        { "volumeKnob", &volumeKnob }, { "preDriveKnob", &preDriveKnob }, { "postDriveKnob", &postDriveKnob },
        { "modADestBox", &modADestBox }, { "modBDestBox", &modBDestBox }, { "lfoRateKnob", &lfoRateKnob },
        { "lfoAmtKnob", &lfoAmtKnob }, { "lfoWaveBox", &lfoWaveBox }, { "lfoSyncButton", &lfoSyncButton },
        { "lfoRetrigButton", &lfoRetrigButton }, { "lfoDestBox", &lfoDestBox }, { "swingKnob", &swingKnob },
        { "runStopButton", &runStopButton }, { "triggerButton", &triggerButton }, { "resetButton", &resetButton },
        { "patternAButton", &patternAButton }, { "patternBButton", &patternBButton }, { "chainButton", &chainButton },
        { "seqPitchModBox", &seqPitchModBox }, { "hardSyncButton", &hardSyncButton }, { "vco1WaveBox", &vco1WaveBox },
        { "vco2WaveBox", &vco2WaveBox }, { "vcfModeBox", &vcfModeBox }, { "clockMultKnob", &clockMultKnob },
        { "pitchStepsBox", &pitchStepsBox }, { "velStepsBox", &velStepsBox }, { "modAStepsBox", &modAStepsBox },
        { "modBStepsBox", &modBStepsBox },
    };

    // The slot index is the row's position in controlInventory, found by pointer difference, so
    // controlOf maps a spec back to its component in constant time.
    for (const auto& [name, component] : members)
        if (const auto* spec = zantor::findControlSpec (name))
            inventoryControls[(size_t) (spec - zantor::controlInventory.data())] = component;

    // Debug check that every inventory row got a member.
    jassert (std::find (inventoryControls.begin(), inventoryControls.end(), nullptr) == inventoryControls.end());
}

juce::Component& QVEditor::controlOf (const ControlSpec& spec)
{
    // spec must refer to an element of controlInventory itself; a copy of a spec gives a
    // meaningless index.
    return *inventoryControls[(size_t) (&spec - zantor::controlInventory.data())];
}

juce::Component* QVEditor::findControl (const juce::String& member)
{
    const auto* spec = zantor::findControlSpec (member);
    // Returns null for a name not in the inventory.
    return spec != nullptr ? &controlOf (*spec) : nullptr;
}

juce::OwnedArray<QVSlider>& QVEditor::stepKnobsOf (int lane)
{
    // Lanes in order: pitch, velocity, mod A, mod B. An out-of-range lane is clamped, so lane 7
    // gives the mod B knobs.
    std::array<juce::OwnedArray<QVSlider>*, zantor::numStepLanes> lanes { &stepPitchKnobs, &stepVelKnobs, &stepModAKnobs, &stepModBKnobs };
    return *lanes[(size_t) juce::jlimit (0, zantor::numStepLanes - 1, lane)];
}

QVSlider& QVEditor::getStepKnob (int lane, int step)
{
    // step must be in 0 to numSteps - 1.
    return *stepKnobsOf (lane)[step];
}

juce::TextButton& QVEditor::getSelectorButton (int index)
{
    return selectorButtons[(size_t) index];
}

//==============================================================================
void QVEditor::setUpControls()
{
    using namespace ControlFlags;

    // One pass over the inventory, configuring each control by its kind and flags.
    for (const auto& spec : zantor::controlInventory)
    {
        auto* component = &controlOf (spec);

        switch (spec.kind)
        {
            case ControlKind::knob:
            {
                auto& knob = *static_cast<QVSlider*> (component);
                addKnob (knob);

                // The knob asks the editor whether the LFO rate is in sync mode.
                if (spec.has (syncModeHook))
                    knob.isSyncMode = [this] { return isLfoRateInSyncMode(); };

                // A position-switch knob moves in whole steps from 0 to 8. Its name is its
                // parameter ID, which getKnobValueText reads.
                if (spec.has (positionSwitch))
                {
                    knob.setRange (0.0, 8.0, 1.0);
                    knob.setMouseDragSensitivity (180);
                    knob.setName (spec.parameterId);
                }
                break;
            }

            case ControlKind::box:
            {
                auto& box = *static_cast<QVComboBox*> (component);
                // Item IDs start at 1 because ComboBox reserves ID 0 for no selection.
                box.addItemList (zantor::getBoxItemTexts (spec), 1);

                // Placed boxes go through addChoiceBox, unplaced ones through setUpChoiceBox;
                // resized() positions only placed controls.
                if (spec.placement.isPlaced())
                    addChoiceBox (box);
                else
                    setUpChoiceBox (box);

                // The box's name is its parameter ID: the undo hooks read it.
                box.setName (spec.parameterId);
                break;
            }

            case ControlKind::toggleSwitch:
            {
                // Slide switches are invisible buttons over the panel artwork. makePanelView reads
                // their toggle state so the painter draws each switch's position.
                auto& button = *static_cast<QVTextButton*> (component);
                button.setClickingTogglesState (true);
                button.setTriggeredOnMouseDown (true);
                button.setAlpha (0.0f);
                addAndMakeVisible (button);

                const juce::String parameterID (spec.parameterId);
                // The ID is copied into a juce::String that the lambda owns, so it outlives the
                // inventory loop.
                button.onBeforeInteraction = [this, parameterID] { onSwitchBeforeClick (parameterID); };
                button.onAfterInteraction = [this] { onSwitchAfterClick(); };
                // Keys on a switch go to the editor through forwardKeyToEditor first.
                button.onKey = [this] (const juce::KeyPress& key) { return forwardKeyToEditor (key); };
                break;
            }

            case ControlKind::button:
            {
                auto& button = *static_cast<QVTextButton*> (component);
                button.setClickingTogglesState (spec.has (togglesOnClick));
                button.setTriggeredOnMouseDown (spec.has (triggeredOnMouseDown));
                button.setTooltip (spec.tooltip);
                // An alpha of 0 hides the button but still takes clicks, so an invisible button
                // acts over its picture.
                button.setAlpha (spec.has (visible) ? 1.0f : 0.0f);
                addAndMakeVisible (button);
                break;
            }

            case ControlKind::selector:
                break;
        }
    }

    // JUCE draws the embedded face unhinted on whole-pixel baselines. At 15 pixels its x-height
    // ends on a pixel edge and the i's dot keeps a dark row above the stem; at 14 the gap of
    // 0.85 pixels falls across two half-lit rows and "iPad" reads "lPad".
    remotePortButton.getProperties().set ("zr16FontSize", 15.0);
    presetBox.setJustificationType (juce::Justification::centredLeft);
    setUpPresetBar();

    runStopButton.onClick = [this] { onRunStopClicked(); };
    triggerButton.onClick = [this] { onTriggerClicked(); };
    resetButton.onClick = [this] { onResetClicked(); };
    patternAButton.onClick = [this] { onPatternAClicked(); };
    patternBButton.onClick = [this] { onPatternBClicked(); };
    chainButton.onClick = [this] { onChainClicked(); };

    // A forced update fills the step-count items now; the timer later calls it unforced on every
    // tick.
    updateStepCountItems (true);

    for (int i = 0; i < zantor::numSelectorButtons; ++i)
    {
        const auto& selector = zantor::selectorButtonSpecs[(size_t) i];

        // The button at zeroSelectorIndex runs onZeroClicked. Every other button selects one item
        // of the box its spec names, and that box must be a QVComboBox in the inventory.
        if (i == zantor::zeroSelectorIndex)
            setUpSelectorButton (selectorButtons[(size_t) i], [this] { onZeroClicked(); });
        else
            addChoiceSelectorButton (selectorButtons[(size_t) i], *static_cast<QVComboBox*> (findControl (selector.boxMember)),
                                     selector.itemId);
    }

    for (int step = 0; step < zantor::numSteps; ++step)
    {
        for (int lane = 0; lane < zantor::numStepLanes; ++lane)
        {
            auto& knob = getStepKnob (lane, step);
            // Each step knob takes its lane's step size and whether that step counts as a
            // proportion, then is added like a panel knob.
            knob.stepSize = zantor::stepLanes[(size_t) lane].stepSize;
            knob.stepInProportion = zantor::stepLanes[(size_t) lane].stepInProportion;
            addKnob (knob);
        }
    }
}

void QVEditor::attachControls()
{
    auto& tree = processor.getParameterTree();

    for (const auto& spec : zantor::controlInventory)
    {
        // Rows without a parameter ID get no attachment.
        if (*spec.parameterId == 0)
            continue;

        auto* component = &controlOf (spec);

        switch (spec.kind)
        {
            case ControlKind::knob:
                sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                    tree, spec.parameterId, *static_cast<QVSlider*> (component)));
                break;
            // Only toggle switches are tied to a parameter; plain buttons and selectors act
            // through their click handlers.
            case ControlKind::toggleSwitch:
                buttonAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
                    tree, spec.parameterId, *static_cast<QVTextButton*> (component)));
                break;
            case ControlKind::box:
                comboBoxAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                    tree, spec.parameterId, *static_cast<QVComboBox*> (component)));
                break;
            case ControlKind::button:
            case ControlKind::selector:
                break;
        }
    }

    for (int step = 0; step < zantor::numSteps; ++step)
    {
        for (int lane = 0; lane < zantor::numStepLanes; ++lane)
        {
            // A step knob's parameter ID is its lane prefix indexed by step.
            const auto id = zantor::makeIndexedParamID (zantor::stepLanes[(size_t) lane].parameterPrefix, step);
            auto& knob = getStepKnob (lane, step);
            sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, id, knob));
            bindKnobToParameter (knob, id);
        }
    }

    for (const auto& spec : zantor::controlInventory)
    {
        if (spec.kind != ControlKind::knob)
            continue;

        auto& knob = static_cast<QVSlider&> (controlOf (spec));

        // Position-switch knobs skip bindKnobToParameter.
        if (! spec.has (ControlFlags::positionSwitch))
            bindKnobToParameter (knob, spec.parameterId);

        // After the attachment and the binding, which both set the parameter's default.
        if (spec.reset != zantor::KnobReset::parameterDefault)
        {
            // KnobReset::zero resets to 0.0; any other kind that is not parameterDefault resets to
            // the spec's resetValue.
            const auto value = spec.reset == zantor::KnobReset::zero ? 0.0 : (double) spec.resetValue;
            // Double-click and the knob's reset action both go to this value, overriding the
            // parameter default set earlier.
            knob.setDoubleClickReturnValue (true, value);
            knob.setResetValue (value);
        }
    }
}

//==============================================================================
void QVEditor::resized()
{
    // Saved in the processor so getInitialSize can restore the size when the window reopens.
    processor.setEditorSize (getWidth(), getHeight());

    const auto bounds = getLocalBounds();

    // Placements are in design-canvas units and are scaled onto the current window bounds.
    for (const auto& spec : zantor::controlInventory)
        if (spec.placement.isPlaced())
            controlOf (spec).setBounds (spec.placement.scaledTo (bounds));

    for (int lane = 0; lane < zantor::numStepLanes; ++lane)
        for (int step = 0; step < zantor::numSteps; ++step)
            getStepKnob (lane, step).setBounds (zantor::getStepKnobPlacement (lane, step).scaledTo (bounds));

    for (int i = 0; i < zantor::numSelectorButtons; ++i)
        selectorButtons[(size_t) i].setBounds (zantor::selectorButtonSpecs[(size_t) i].placement.scaledTo (bounds));

    // The open preset browser covers the whole window.
    if (presetBrowser != nullptr)
        presetBrowser->setBounds (bounds);

    // Keeps the step knob visibility in line with the processor's page after the relayout.
    showPage (processor.currentPage.load());
}

void QVEditor::showPage (int page)
{
    // Only the window changes, never the processor. The page is clamped, so page 5 shows B and -1
    // shows A.
    shownPage = juce::jlimit (0, 1, page);

    patternAButton.setToggleState (shownPage == 0, juce::dontSendNotification);
    patternBButton.setToggleState (shownPage == 1, juce::dontSendNotification);

    for (int lane = 0; lane < zantor::numStepLanes; ++lane)
    {
        // Column c is step c on page A and step c + stepsPerPage on page B, so numSteps must be at
        // least 2 × stepsPerPage.
        for (int column = 0; column < zantor::stepsPerPage; ++column)
        {
            getStepKnob (lane, column).setVisible (shownPage == 0);
            getStepKnob (lane, column + zantor::stepsPerPage).setVisible (shownPage == 1);
        }
    }
}

void QVEditor::showSequencerPage (int page)
{
    // Passes the clamped page on to the processor, not the raw argument.
    showPage (page);

    // Also copies page A into page B the first time B is shown, and marks the change.
    processor.setSequencerPage (shownPage);
}

//==============================================================================
void QVEditor::timerCallback()
{
    pollRemotePortState();

    // A wheel edit groups wheel moves into one undo step. Once the group is due it is cleared and
    // the step committed.
    if (wheelEdit.isDue (juce::Time::getMillisecondCounterHiRes()))
    {
        wheelEdit.forget();
        processor.commitUndoStep();
    }

    learnStepPitchFromMidi();
    followCurrentPreset();

    // Follows page changes made by the processor or the host.
    if (processor.currentPage.load() != shownPage)
        showPage (processor.currentPage.load());

    chainButton.setToggleState (processor.chainMode.load(), juce::dontSendNotification);
    updateStepCountItems (false);

    // The run switch toggles on the tick where the countdown reaches zero; at zero nothing
    // happens.
    if (runStopCountdown > 0)
    {
        --runStopCountdown;
        if (runStopCountdown == 0)
            toggleRunSwitch();
    }

    // The phase cycles through 0 to 23.
    blinkPhase = (blinkPhase + 1) % blinkCycleTicks;

    // Each flash lamp stays lit while its counter is above zero and goes out as the counter runs
    // down.
    for (auto* counter : { &triggerFlashTicks, &zeroFlashTicks, &resetFlashTicks })
        if (*counter > 0)
            --*counter;

    for (auto& counter : presetButtonFlash)
        if (counter > 0)
            --counter;

    // A negative step means no current step. Once a real step arrives, the display held by a reset
    // press ends.
    const auto step = processor.getSequencer().currentStep.load();
    if (step >= 0)
        resetPressed = false;

    // After a reset press the display shows step 0 until the sequencer reports a step.
    shownStep = resetPressed ? 0 : step;
    repaint();
}

bool QVEditor::isSequencerPlaying() const
{
    // A stop by the user overrides both the internal run and the host's playback.
    return ! processor.stoppedByUser.load() && (processor.internalRunning.load() || processor.hostPlaying.load());
}

void QVEditor::toggleRunSwitch()
{
    // Three cases, in order. After a user stop the sequencer restarts. Without an internal run it
    // is stopped by the user. With an internal run the pending start is cancelled.
    if (processor.stoppedByUser.load())
        processor.setSequencerRunning (true, true);
    else if (! processor.internalRunning.load())
        processor.setSequencerRunning (false, true);
    else
        processor.cancelPendingStart(); // stops the own run; nothing while the host plays

    // The blink cycle restarts at phase 0.
    blinkPhase = 0;
    repaint();
}

void QVEditor::learnStepPitchFromMidi()
{
    const auto counter = processor.midiNoteCounter.load();
    // A new note shows as a changed counter. Notes arriving between two ticks leave only the last
    // one to learn.
    if (counter == lastNoteCounter)
        return;

    lastNoteCounter = counter;

    const auto step = findHoveredStepColumn();
    const auto note = processor.lastMidiNote.load();
    // Nothing is learnt unless the mouse is over a shown pitch knob and a note has been received.
    if (step < 0 || note < 0)
        return;

    const auto id = zantor::makeIndexedParamID ("stepPitch", step);
    auto* parameter = processor.getParameterTree().getParameter (id);
    if (parameter == nullptr)
        return;

    // Each learnt note is its own undo step.
    processor.beginUndoStep ({ id });
    // The note number is snapped into the parameter's legal range before being converted to 0 to 1
    // for the host.
    const auto value = parameter->getNormalisableRange().snapToLegalValue ((float) note);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    processor.commitUndoStep();
}

int QVEditor::findHoveredStepColumn() const
{
    const auto mouse = getMouseXYRelative();

    // Only showing knobs count, so a hidden page's knob in the same place is never picked. The
    // result is a step index, or -1.
    for (int step = 0; step < zantor::numSteps; ++step)
        if (const auto* knob = stepPitchKnobs[step]; knob->isShowing() && knob->getBounds().contains (mouse))
            return step;

    return -1;
}

//==============================================================================
void QVEditor::paint (juce::Graphics& g)
{
    // The painter fills the background itself where the panel does not cover it.
    painter.paint (g, getWidth(), getHeight(), makePanelView());
}

void QVEditor::paintOverChildren (juce::Graphics& g)
{
    // The open preset browser covers the panel: nothing is drawn over it.
    if (presetBrowser != nullptr)
        return;

    // Knob pointers are drawn over the transparent knobs, then the readout over them.
    painter.paintOverChildren (g, getWidth(), getHeight(), makePointerView());
    drawValueReadout (g);
}

zantor::PanelView QVEditor::makePanelView()
{
    auto& tree = processor.getParameterTree();
    // A missing parameter reads as the given fallback instead of failing.
    auto rawValue = [&tree] (const char* id, float missing)
    {
        const auto* value = tree.getRawParameterValue (id);
        return value != nullptr ? value->load() : missing;
    };

    zantor::PanelView view;

    // Each slide switch in the panel geometry takes the toggle state of the toggle-switch row with
    // the same parameter ID. A switch without such a row keeps PanelView's default.
    for (size_t i = 0; i < zantor::PanelGeometry::slideSwitches.size(); ++i)
        for (const auto& spec : zantor::controlInventory)
            if (spec.kind == ControlKind::toggleSwitch && juce::String (spec.parameterId) == zantor::PanelGeometry::slideSwitches[i].parameterId)
                view.switchesOn[i] = static_cast<juce::Button&> (controlOf (spec)).getToggleState();

    view.presetText = presetDisplayText;

    const std::array<QVComboBox*, 3> destinations { &lfoDestBox, &modADestBox, &modBDestBox };
    for (size_t i = 0; i < destinations.size(); ++i)
        view.destinationTexts[i] = zantor::PanelPainter::getChoiceDisplayText (destinations[i]->getSelectedId(), destinations[i]->getText());

    const std::array<QVComboBox*, 4> stepCounts { &pitchStepsBox, &velStepsBox, &modAStepsBox, &modBStepsBox };
    for (size_t i = 0; i < stepCounts.size(); ++i)
        view.stepCountIds[i] = stepCounts[i]->getSelectedId();

    view.chainOn = chainButton.getToggleState();

    for (size_t i = 0; i < zantor::PanelGeometry::choiceLampRows.size(); ++i)
        view.choiceIndices[i] = juce::roundToInt (rawValue (zantor::PanelGeometry::choiceLampRows[i].parameterId, 0.0f));

    view.patternLampsOn = { patternAButton.getToggleState(), patternBButton.getToggleState(), chainButton.getToggleState() };
    view.zeroFlash = zeroFlashTicks > 0;
    view.triggerFlash = triggerFlashTicks > 0;

    for (size_t i = 0; i < presetButtonFlash.size(); ++i)
        view.presetButtonFlashes[i] = presetButtonFlash[i] > 0;

    view.sequencerSwitchedIn = ! processor.stoppedByUser.load();
    view.sequencerPlaying = isSequencerPlaying();
    view.blinkPhase = blinkPhase;
    // Reads the boolean parameter as on at 0.5 or above.
    view.resetOnStart = rawValue ("seqResetOnStart", 0.0f) >= 0.5f;
    view.resetFlash = resetFlashTicks > 0;
    view.shownStep = shownStep;
    view.shownPage = shownPage;
    return view;
}

zantor::PointerView QVEditor::makePointerView()
{
    zantor::PointerView view;

    auto addPointer = [&view] (QVSlider& knob)
    {
        // Hidden knobs, such as the other page's step knobs, get no pointer.
        if (knob.isVisible())
            view.knobs.push_back ({ knob.getName(), knob.getBounds(), knob.knobStyle, knob.valueToProportionOfLength (knob.getValue()) });
    };

    // Position-switch knobs are left out; the clock multiplier is passed as an index instead.
    for (const auto& spec : zantor::controlInventory)
        if (spec.kind == ControlKind::knob && ! spec.has (ControlFlags::positionSwitch))
            addPointer (static_cast<QVSlider&> (controlOf (spec)));

    for (int step = 0; step < zantor::numSteps; ++step)
        for (int lane = 0; lane < zantor::numStepLanes; ++lane)
            addPointer (getStepKnob (lane, step));

    const auto* clockMult = processor.getParameterTree().getRawParameterValue ("clockMult");
    // The index is clamped to 0 to 8, and a missing parameter gives 4.
    view.clockMultIndex = clockMult != nullptr ? juce::jlimit (0, 8, juce::roundToInt (clockMult->load())) : 4;
    view.clockMultBounds = clockMultKnob.getBounds();
    return view;
}

juce::String QVEditor::getKnobValueText (const QVSlider& knob) const
{
    const auto id = knob.getName();

    // The clock multiplier shows a label: the value is rounded and clamped, so 3.6 picks label 4.
    if (id == "clockMult")
    {
        return zantor::PanelGeometry::clockMultLabels[(size_t) juce::jlimit (0, 8, juce::roundToInt (knob.getValue()))];
    }

    const auto kind = zantor::getValueTextKind (id);
    // Other knobs are formatted by the text kind of their parameter ID. The LFO rate is formatted
    // in sync mode when the editor reports it.
    return zantor::valueToText (kind, knob.getValue(), kind == zantor::ValueTextKind::LfoRate && isLfoRateInSyncMode());
}

juce::Rectangle<float> QVEditor::getValueReadoutBounds()
{
    // No readout shows when the option is off, no knob is dragged, the clock multiplier is dragged
    // or the dragged knob is hidden.
    if (! processor.valueReadout || draggedKnob == nullptr || draggedKnob == &clockMultKnob || ! draggedKnob->isShowing())
        return {};

    const auto text = getKnobValueText (*draggedKnob);
    if (text.isEmpty())
        return {};

    // sx is the window-to-canvas scale: a window half the canvas width gives 0.5, which scales
    // both the font and the placement.
    const auto sx = (float) getWidth() / (float) zantor::DesignCanvas::width;
    const auto font = getValueReadoutFont (sx);
    return zantor::placeValueReadout (draggedKnob->getBounds(), getLocalBounds(), font.getStringWidthFloat (text), sx);
}

juce::Font QVEditor::getValueReadoutFont (float sx) const
{
    return fonts->condensedBold (zantor::getValueReadoutFontHeight (sx));
}

void QVEditor::drawValueReadout (juce::Graphics& g)
{
    // Empty bounds draw nothing. The text and font are worked out the same way as for the bounds,
    // so the text fits the box.
    const auto box = getValueReadoutBounds();
    if (box.isEmpty())
        return;

    const auto sx = (float) getWidth() / (float) zantor::DesignCanvas::width;
    g.setColour (juce::Colour (0xff26231f));
    g.setFont (getValueReadoutFont (sx));
    g.drawText (getKnobValueText (*draggedKnob), box, juce::Justification::centred, false);
}
