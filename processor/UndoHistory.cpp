/*
 * Turns parameter edits into undo entries and keeps them in a bounded, lock-guarded history. A
 * step opens with a snapshot and is taken out again with takeOpenStep. makeUndoEntry compares the
 * before and after snapshots and keeps only the old values of changed parameters, plus the start
 * state without its values. add stores an entry only if no clear has advanced the generation since
 * its snapshot. takeNewest pops entries for undo, and byte estimates hold the history under both
 * maxEntries and maxBytes.
 */
#include "processor/UndoHistory.h"

#include <algorithm>
#include <cmath>

namespace zantor
{

namespace
{
// Counts only the UTF-8 bytes of the ID text; the float and the string object are covered by the
// slot estimate.
std::int64_t textBytes (const std::vector<ParameterValue>& values)
{
    std::int64_t bytes = 0;
    for (const auto& v : values)
        bytes += (std::int64_t) v.paramID.getNumBytesAsUTF8();
    return bytes;
}
} // namespace

std::int64_t estimateUndoEntryBytes (const UndoEntry& entry)
{
    constexpr std::int64_t slotBytes = 16;
    constexpr std::int64_t entrySlots = 7;

    // Capacity is counted rather than size, so spare allocated slots count too. Example: 3 changed
    // values in a vector of capacity 4 with an emptied state vector give 16 × (4 + 0 + 7) = 176
    // bytes, plus the text.
    const auto slots = (std::int64_t) entry.values.capacity() + (std::int64_t) entry.state.values.capacity() + entrySlots;
    return slotBytes * slots
         + textBytes (entry.values)
         + textBytes (entry.state.values)
         + (std::int64_t) entry.state.presetName.getNumBytesAsUTF8()
         + (std::int64_t) entry.state.presetPath.getNumBytesAsUTF8();
}

// before is taken by value, so its values can be dropped and the rest moved into the entry without
// touching the caller's snapshot.
std::optional<UndoEntry> makeUndoEntry (UndoSnapshot before, const UndoSnapshot& after, const juce::StringArray& paramIDs)
{
    const auto restricted = ! paramIDs.isEmpty();

    // The page itself is not compared: switching pages alone is not an edit.
    const auto presetStateChanged = before.presetName != after.presetName
                                 || before.presetSource != after.presetSource
                                 || before.presetPath != after.presetPath
                                 || before.pageBInitialised != after.pageBInitialised
                                 || before.chainMode != after.chainMode;

    UndoEntry entry;
    entry.restoresPresetState = ! restricted && presetStateChanged;

    for (const auto& old : before.values)
    {
        if (restricted && ! paramIDs.contains (old.paramID))
            continue;

        // The run switch is transport, not sound.
        if (old.paramID == "seqRun")
            continue;

        // A parameter missing from after is skipped, and one present only in after is never
        // recorded.
        const auto now = std::find_if (after.values.begin(), after.values.end(),
                                       [&old] (const ParameterValue& v) { return v.paramID == old.paramID; });

        if (now != after.values.end() && std::abs (now->value - old.value) > 1.0e-8f)
            entry.values.push_back (old);
    }

    if (entry.values.empty() && ! entry.restoresPresetState)
        return std::nullopt;

    // Clears the values and asks the vector to release its storage, so the capacity counted by the
    // estimate shrinks.
    before.values.clear();
    before.values.shrink_to_fit();
    entry.state = std::move (before);
    entry.byteSize = estimateUndoEntryBytes (entry);
    return entry;
}

void UndoHistory::open (std::unique_ptr<UndoSnapshot> snapshot, const juce::StringArray& paramIDs)
{
    const juce::ScopedLock sl (lock);
    // Any step still pending is replaced, and its snapshot is destroyed.
    pendingSnapshot = std::move (snapshot);
    pendingIds = paramIDs;
}

UndoHistory::OpenStep UndoHistory::takeOpenStep()
{
    OpenStep step;
    const juce::ScopedLock sl (lock);
    step.snapshot = std::move (pendingSnapshot);
    step.paramIDs = std::move (pendingIds);
    // Cleared explicitly because a moved-from StringArray is not guaranteed to be empty.
    pendingIds.clear();
    return step;
}

bool UndoHistory::isOpenFor (const juce::String& paramID) const
{
    const juce::ScopedLock sl (lock);
    // A step opened with an empty ID list, covering every parameter, gives false here.
    return pendingSnapshot != nullptr && pendingIds.contains (paramID);
}

void UndoHistory::add (UndoEntry entry)
{
    const juce::ScopedLock sl (lock);

    if (entry.state.generation != generation.load())
        return;

    bytes += (std::uint64_t) entry.byteSize;
    entries.push_back (std::move (entry));

    // Entries are evicted oldest first. An entry larger than maxBytes on its own is evicted as
    // well, leaving the history empty.
    while (entries.size() > maxEntries || bytes > maxBytes)
    {
        bytes -= (std::uint64_t) entries.front().byteSize;
        entries.pop_front();
    }
}

std::optional<UndoEntry> UndoHistory::takeNewest()
{
    const juce::ScopedLock sl (lock);

    if (entries.empty())
        return std::nullopt;

    auto entry = std::move (entries.back());
    entries.pop_back();
    bytes -= (std::uint64_t) entry.byteSize;
    return entry;
}

void UndoHistory::clear()
{
    const juce::ScopedLock sl (lock);
    // The generation is atomic, so getGeneration can read it without the lock.
    ++generation;
    pendingSnapshot.reset();
    pendingIds.clear();
    entries.clear();
    bytes = 0;
}

std::size_t UndoHistory::getNumEntries() const
{
    const juce::ScopedLock sl (lock);
    return entries.size();
}

std::uint64_t UndoHistory::getNumBytes() const
{
    const juce::ScopedLock sl (lock);
    return bytes;
}

StepLaneKind getStepLaneKind (const juce::String& paramID)
{
    // Matches any ID with the prefix, for example "stepPitch3".
    if (paramID.startsWith ("stepPitch"))
        return StepLaneKind::Pitch;

    if (paramID.startsWith ("stepVel"))
        return StepLaneKind::Velocity;

    if (paramID.startsWith ("stepModA") || paramID.startsWith ("stepModB"))
        return StepLaneKind::Mod;

    return StepLaneKind::None;
}

} // namespace zantor
