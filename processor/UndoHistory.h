#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace zantor
{

/** A parameter's real value, in its own units (not normalised). */
struct ParameterValue
{
    juce::String paramID;
    float value = 0.0f;
};

/** The processor's state at one moment, as an undo step sees it. */
struct UndoSnapshot
{
    std::vector<ParameterValue> values; // in the parameter tree's order
    juce::String presetName;
    juce::String presetPath;
    int presetSource = 0;
    std::int64_t baselineFingerprint = 0;
    bool pageBInitialised = false;
    bool chainMode = false;
    int page = 0;
    std::uint64_t generation = 0;
};

/** One step of the history: the values a step changed, as they were before it, and
    the snapshot of its start without values (the preset and page state only). */
struct UndoEntry
{
    std::vector<ParameterValue> values;
    UndoSnapshot state;
    bool restoresPresetState = false;
    std::int64_t byteSize = 0;
};

/** The memory estimate that bounds the history: 16 bytes per value slot, 112 for the
    entry itself, plus the text of the IDs and of the preset name and path. */
std::int64_t estimateUndoEntryBytes (const UndoEntry& entry);

/** Compares the snapshot from a step's start with the one from its end. paramIDs
    restricts the step to those parameters and keeps the preset state out; empty
    means every parameter and the preset state. The run switch is never recorded.
    Returns nothing when the step changed nothing worth undoing. */
std::optional<UndoEntry> makeUndoEntry (UndoSnapshot before, const UndoSnapshot& after, const juce::StringArray& paramIDs);

/** The open step and the bounded list of entries, oldest first.

    Clearing starts a new generation: a step opened, or an entry taken, before a
    clear belongs to the old one and must not be recorded or restored. The lock is
    only held while members change, never while a caller captures or restores. */
class UndoHistory
{
public:
    static constexpr std::size_t maxEntries = 100;
    static constexpr std::uint64_t maxBytes = 8 * 1024 * 1024;

    struct OpenStep
    {
        std::unique_ptr<UndoSnapshot> snapshot; // null when no step was open
        juce::StringArray paramIDs;
    };

    std::uint64_t getGeneration() const noexcept { return generation.load(); }

    /** Opens a step, dropping one that is still open. */
    void open (std::unique_ptr<UndoSnapshot> snapshot, const juce::StringArray& paramIDs);

    /** Takes the open step out, leaving none open. */
    OpenStep takeOpenStep();

    /** True when a step is open and restricted to a list that names paramID. */
    bool isOpenFor (const juce::String& paramID) const;

    /** Appends the entry unless the history was cleared since its state was captured,
        then drops the oldest entries until both limits hold again. */
    void add (UndoEntry entry);

    /** Removes the newest entry and returns it. */
    std::optional<UndoEntry> takeNewest();

    /** Drops the open step and every entry, and starts a new generation. */
    void clear();

    std::size_t getNumEntries() const;
    std::uint64_t getNumBytes() const;

private:
    mutable juce::CriticalSection lock;
    std::unique_ptr<UndoSnapshot> pendingSnapshot;
    juce::StringArray pendingIds;
    std::deque<UndoEntry> entries;
    std::uint64_t bytes = 0;
    std::atomic<std::uint64_t> generation { 0 };
};

enum class StepLaneKind
{
    None = 0,
    Pitch = 1,
    Velocity = 2,
    Mod = 3
};

/** The lane a step parameter belongs to; values are copied and pasted only within a
    kind, mod A and mod B being one kind. */
StepLaneKind getStepLaneKind (const juce::String& paramID);

} // namespace zantor
