/*
 * Implements undo and the step clipboard. Each undo step captures a full snapshot of real
 * parameter values and preset state when it opens, and compares it with a second snapshot taken
 * when it commits. The UndoHistory generation marks snapshots taken before the history moved on,
 * and such steps and entries are discarded. Undo writes recorded values back through the host and
 * restores preset state when the entry carries it, then recomputes the modified flag from the
 * fingerprint.
 */
#include "processor/QVProcessor.h"

#include "processor/RealValue.h"

using zantor::getRealValue;
using zantor::setRealValueNotifyingHost;

zantor::UndoSnapshot QVProcessor::captureUndoSnapshot()
{
    zantor::UndoSnapshot snapshot;
    // The generation lets commit and undo tell whether this snapshot predates a history change.
    snapshot.generation = undoHistory.getGeneration();

    const auto state = parameters.copyState();
    snapshot.values.reserve ((size_t) state.getNumChildren());

    for (const auto& child : state)
    {
        const auto id = child.getProperty ("id").toString();

        // A PARAM left over from an older version names no parameter and is skipped.
        if (auto* parameter = id.isNotEmpty() ? parameters.getParameter (id) : nullptr)
            snapshot.values.push_back ({ id, getRealValue (*parameter) });
    }

    {
        const juce::ScopedLock sl (presetLock);
        snapshot.presetName = currentPresetName;
        snapshot.presetPath = currentPresetFile;
        // Stored as an int and cast back to PresetSource when undone.
        snapshot.presetSource = static_cast<int> (currentPresetSource);
    }

    snapshot.baselineFingerprint = baselineFingerprint;
    snapshot.pageBInitialised = pageBInitialised.load();
    snapshot.chainMode = chainMode.load();
    snapshot.page = currentPage.load();
    return snapshot;
}

void QVProcessor::beginUndoStep (const juce::StringArray& paramIDs)
{
    // Steps never nest: one still open is recorded first.
    commitUndoStep();
    undoHistory.open (std::make_unique<zantor::UndoSnapshot> (captureUndoSnapshot()), paramIDs);
}

void QVProcessor::commitUndoStep()
{
    auto step = undoHistory.takeOpenStep();
    // No open step, or one opened before the history changed, records nothing.
    if (step.snapshot == nullptr || step.snapshot->generation != undoHistory.getGeneration())
        return;

    const auto now = captureUndoSnapshot();
    if (now.generation != step.snapshot->generation)
        return;

    // Nothing is added when makeUndoEntry yields no entry.
    if (auto entry = zantor::makeUndoEntry (std::move (*step.snapshot), now, step.paramIDs))
        undoHistory.add (std::move (*entry));
}

void QVProcessor::commitUndoStepFor (const juce::String& paramID)
{
    if (undoHistory.isOpenFor (paramID))
        commitUndoStep();
}

void QVProcessor::performUndoableEdit (const juce::StringArray& paramIDs, std::function<void()> action)
{
    beginUndoStep (paramIDs);
    action();
    commitUndoStep();
}

bool QVProcessor::undo()
{
    // A step still open is committed first, so undo can take it back too.
    commitUndoStep();

    auto entry = undoHistory.takeNewest();
    // Entries from an older generation are refused.
    if (! entry.has_value() || entry->state.generation != undoHistory.getGeneration())
        return false;

    for (const auto& recorded : entry->values)
        if (auto* parameter = parameters.getParameter (recorded.paramID))
            setRealValueNotifyingHost (*parameter, recorded.value);

    // Restores the preset association, sequencer flags, page and baseline as they were before the
    // step.
    if (entry->restoresPresetState)
    {
        const auto& state = entry->state;

        {
            const juce::ScopedLock sl (presetLock);
            currentPresetName = state.presetName;
            currentPresetSource = static_cast<zantor::PresetSource> (state.presetSource);
            currentPresetFile = state.presetPath;
        }

        pageBInitialised.exchange (state.pageBInitialised);
        chainMode = state.chainMode;
        currentPage = state.page;
        pageChanged = true;
        baselineFingerprint = state.baselineFingerprint;

        const auto programBefore = currentProgram.load();
        syncProgramIndex();
        notifyHostIfProgramChanged (programBefore);
    }

    // Without a baseline there is nothing the state could match, so it stays modified.
    modified = baselineFingerprint == 0 || baselineFingerprint != computeStateFingerprint();
    return true;
}

void QVProcessor::clearUndoHistory()
{
    undoHistory.clear();
    // The clipboard is cleared along with the history, so nothing copied from a replaced state can
    // be pasted.
    stepClipboardId.clear();
}

bool QVProcessor::copyStepValue (const juce::String& paramID)
{
    // Only parameters belonging to a step lane can be copied.
    if (zantor::getStepLaneKind (paramID) == zantor::StepLaneKind::None)
        return false;

    auto* parameter = parameters.getParameter (paramID);
    if (parameter == nullptr)
        return false;

    stepClipboardId = paramID;
    stepClipboardValue = getRealValue (*parameter);
    return true;
}

bool QVProcessor::pasteStepValue (const juce::String& paramID)
{
    const auto kind = zantor::getStepLaneKind (paramID);
    // The target must be the same lane kind as the copied step.
    if (kind == zantor::StepLaneKind::None || zantor::getStepLaneKind (stepClipboardId) != kind)
        return false;

    auto* parameter = parameters.getParameter (paramID);
    if (parameter == nullptr)
        return false;

    // Goes through the undo machinery, so each paste can be undone on its own.
    performUndoableEdit ({ paramID }, [this, parameter] { setRealValueNotifyingHost (*parameter, stepClipboardValue); });
    return true;
}
