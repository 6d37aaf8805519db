/*
 * Tests the undo building blocks without a processor. makeUndoEntry compares a before and an after
 * snapshot, optionally restricted to some parameter ids, and yields an entry holding the before
 * values and, when preset-level fields changed, the before preset state. estimateUndoEntryBytes
 * sizes the entry, and UndoHistory keeps entries within count and byte limits, tags them with a
 * generation that clear advances, and holds at most one open step. getStepLaneKind classifies step
 * parameter ids by prefix.
 */
#include "processor/UndoHistory.h"

#include <gtest/gtest.h>

namespace
{
using zantor::ParameterValue;
using zantor::UndoEntry;
using zantor::UndoHistory;
using zantor::UndoSnapshot;

// Every snapshot carries the same preset name, so only the fields a case changes differ.
UndoSnapshot snapshotOf (std::vector<ParameterValue> values)
{
    UndoSnapshot s;
    s.values = std::move (values);
    s.presetName = "Init";
    return s;
}

UndoEntry entryWithValue (float value, std::uint64_t generation = 0)
{
    UndoEntry entry;
    entry.values.push_back ({ "cutoff", value });
    entry.state.generation = generation;
    // add relies on byteSize, so the estimate is stored here as a real entry would store it.
    entry.byteSize = zantor::estimateUndoEntryBytes (entry);
    return entry;
}

TEST (UndoEntry, RecordsOnlyDifferencesAboveTheThreshold)
{
    struct Case
    {
        float before, after;
        bool recorded;
    };

    // A difference of 1e-8 is ignored and 2e-8 recorded, so the threshold lies between them; the
    // recorded value is the one from before, which undo restores.
    const Case cases[] = {
        { 0.0f, 1.0e-9f, false },
        { 0.0f, 1.0e-8f, false },
        { 0.0f, 2.0e-8f, true },
        { 5000.0f, 5000.0f, false },
        { 5000.0f, 4000.0f, true },
    };

    for (const auto& c : cases)
    {
        const auto entry = zantor::makeUndoEntry (snapshotOf ({ { "cutoff", c.before } }), snapshotOf ({ { "cutoff", c.after } }), {});
        EXPECT_EQ (entry.has_value(), c.recorded) << c.before << " -> " << c.after;
        if (entry)
        {
            ASSERT_EQ (entry->values.size(), 1u);
            EXPECT_EQ (entry->values[0].value, c.before);
        }
    }
}

TEST (UndoEntry, KeepsTheValuesFromBeforeInSnapshotOrderAndDropsTheSnapshotValues)
{
    const auto before = snapshotOf ({ { "cutoff", 1.0f }, { "resonance", 0.1f }, { "seqRun", 1.0f }, { "seqResetOnStart", 0.0f }, { "volume", 0.8f } });
    // The after snapshot lists the same ids in reverse; the entry must still follow the before
    // order.
    const auto after = snapshotOf ({ { "volume", 0.8f }, { "seqResetOnStart", 1.0f }, { "seqRun", 0.0f }, { "resonance", 0.2f }, { "cutoff", 2.0f } });

    struct Case
    {
        juce::StringArray restriction;
        std::vector<juce::String> recorded;
    };

    // seqRun is dropped even when named; a restriction holding only an empty id matches nothing
    // and gives no entry.
    const Case cases[] = {
        { {}, { "cutoff", "resonance", "seqResetOnStart" } }, // never the run switch
        { { "cutoff" }, { "cutoff" } },
        { { "resonance", "seqRun" }, { "resonance" } },
        { { "" }, {} },
    };

    for (const auto& c : cases)
    {
        const auto entry = zantor::makeUndoEntry (before, after, c.restriction);
        std::vector<juce::String> ids;
        if (entry)
        {
            EXPECT_TRUE (entry->state.values.empty());
            // A capacity of 0 shows the snapshot's value storage is released, not just emptied.
            EXPECT_EQ (entry->state.values.capacity(), 0u);
            for (const auto& v : entry->values)
                ids.push_back (v.paramID);
        }
        EXPECT_EQ (ids, c.recorded) << c.restriction.joinIntoString (",");
    }
}

TEST (UndoEntry, PresetStateIsRestoredOnlyForUnrestrictedSteps)
{
    struct Case
    {
        std::function<void (UndoSnapshot&)> change;
        bool restores;
    };

    // Name, source, path, the page B flag and chain mode make an unrestricted step restore the
    // preset state; the page and the baseline fingerprint alone produce no entry.
    const Case cases[] = {
        { [] (UndoSnapshot& s) { s.presetName = "Kick"; }, true },
        { [] (UndoSnapshot& s) { s.presetSource = 2; }, true },
        { [] (UndoSnapshot& s) { s.presetPath = "/presets/Kick.xml"; }, true },
        { [] (UndoSnapshot& s) { s.pageBInitialised = true; }, true },
        { [] (UndoSnapshot& s) { s.chainMode = true; }, true },
        { [] (UndoSnapshot& s) { s.presetName = "init"; }, true }, // names compare case-sensitively
        { [] (UndoSnapshot& s) { s.page = 1; }, false },
        { [] (UndoSnapshot& s) { s.baselineFingerprint = 42; }, false },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        auto before = snapshotOf ({});
        before.baselineFingerprint = 7;
        auto after = before;
        cases[i].change (after);

        const auto entry = zantor::makeUndoEntry (before, after, {});
        EXPECT_EQ (entry.has_value(), cases[i].restores) << i;
        if (entry)
        {
            EXPECT_TRUE (entry->restoresPresetState);
            // The stored state is the one from before, with its baseline 7, whichever field
            // changed.
            EXPECT_EQ (entry->state.presetName, "Init");
            EXPECT_EQ (entry->state.baselineFingerprint, 7);
        }

        // With a restriction only the listed values count, and cutoff is absent from these empty
        // snapshots, so preset-level changes alone never record.
        EXPECT_FALSE (zantor::makeUndoEntry (before, after, { "cutoff" }).has_value()) << i;
    }
}

TEST (UndoEntry, ByteEstimateCountsSlotsAndText)
{
    auto before = snapshotOf ({ { "cutoff", 1.0f } });
    before.presetName = "Kick";
    before.presetPath = "/p/Kick.xml";
    const auto entry = zantor::makeUndoEntry (before, snapshotOf ({ { "cutoff", 2.0f } }), {});

    ASSERT_TRUE (entry.has_value());
    // The estimate is 16 bytes per value slot plus 7 fixed slots, plus the lengths of the id
    // cutoff (6), the name Kick (4) and the path (11); with a capacity of 1 that is 16 * 8 + 21 =
    // 149.
    const auto slots = (std::int64_t) entry->values.capacity() + 7;
    EXPECT_EQ (entry->byteSize, 16 * slots + 6 + 4 + 11);
}

TEST (UndoHistory, The101stEntryPushesOutTheOldest)
{
    UndoHistory history;
    for (int i = 0; i <= 100; ++i)
        history.add (entryWithValue ((float) i));

    EXPECT_EQ (history.getNumEntries(), UndoHistory::maxEntries);
    // 101 adds leave maxEntries, and the byte total equals 100 identical estimates, so the
    // pushed-out entry's bytes were subtracted.
    EXPECT_EQ (history.getNumBytes(), 100u * (std::uint64_t) entryWithValue (0.0f).byteSize);

    float oldest = -1.0f;
    // takeNewest yields entries newest first until none remain, so the last one taken is the
    // oldest kept: value 1, since 0 was pushed out.
    while (auto entry = history.takeNewest())
        oldest = entry->values[0].value;

    EXPECT_EQ (oldest, 1.0f);
    EXPECT_EQ (history.getNumBytes(), 0u);
}

TEST (UndoHistory, TheByteLimitTrimsTheOldestAndAnOversizedEntryAtOnce)
{
    UndoHistory history;
    history.add (entryWithValue (1.0f));

    auto big = entryWithValue (2.0f);
    // Sized so the two entries total maxBytes + 1, one over the limit: the older is trimmed and
    // only this one stays.
    big.byteSize = (std::int64_t) UndoHistory::maxBytes - big.byteSize + 1;
    history.add (std::move (big));
    EXPECT_EQ (history.getNumEntries(), 1u);
    EXPECT_EQ (history.takeNewest()->values[0].value, 2.0f);

    auto huge = entryWithValue (3.0f);
    huge.byteSize = (std::int64_t) UndoHistory::maxBytes + 1;
    // An entry larger than the whole limit is not kept at all, even in an empty history.
    history.add (std::move (huge));
    EXPECT_EQ (history.getNumEntries(), 0u);
    EXPECT_EQ (history.getNumBytes(), 0u);
}

TEST (UndoHistory, ClearingStartsANewGeneration)
{
    UndoHistory history;
    history.add (entryWithValue (1.0f));
    history.open (std::make_unique<UndoSnapshot>(), { "cutoff" });
    EXPECT_TRUE (history.isOpenFor ("cutoff"));
    // Open-step ids are matched case-sensitively.
    EXPECT_FALSE (history.isOpenFor ("Cutoff"));

    history.clear();
    // clear advances the generation from 0 to 1, empties the entries and closes the open step.
    EXPECT_EQ (history.getGeneration(), 1u);
    EXPECT_EQ (history.getNumEntries(), 0u);
    EXPECT_FALSE (history.isOpenFor ("cutoff"));
    EXPECT_EQ (history.takeOpenStep().snapshot, nullptr);

    // An entry captured before the clear is dropped.
    history.add (entryWithValue (2.0f, 0));
    EXPECT_EQ (history.getNumEntries(), 0u);
    // Only an entry carrying the current generation is accepted.
    history.add (entryWithValue (3.0f, 1));
    EXPECT_EQ (history.getNumEntries(), 1u);
}

TEST (UndoHistory, TakingTheOpenStepLeavesNoneOpen)
{
    UndoHistory history;
    history.open (std::make_unique<UndoSnapshot>(), { "cutoff" });
    // A second open replaces the first: the step taken has the empty id list of the second call.
    history.open (std::make_unique<UndoSnapshot>(), {});

    auto step = history.takeOpenStep();
    EXPECT_NE (step.snapshot, nullptr);
    EXPECT_TRUE (step.paramIDs.isEmpty());
    EXPECT_EQ (history.takeOpenStep().snapshot, nullptr);
}

TEST (StepLaneKind, FollowsTheIdPrefix)
{
    const std::pair<const char*, zantor::StepLaneKind> cases[] = {
        { "stepPitch0", zantor::StepLaneKind::Pitch }, { "stepPitch15", zantor::StepLaneKind::Pitch },
        { "stepVel3", zantor::StepLaneKind::Velocity }, { "stepModA4", zantor::StepLaneKind::Mod },
        { "stepModB11", zantor::StepLaneKind::Mod }, { "stepActive2", zantor::StepLaneKind::None },
        { "steppitch0", zantor::StepLaneKind::None }, { "cutoff", zantor::StepLaneKind::None },
        { "", zantor::StepLaneKind::None },
    };

    // The Pitch, Vel, ModA and ModB prefixes are matched case-sensitively; stepActive, other ids
    // and the empty id give None.
    for (auto [id, kind] : cases)
        EXPECT_EQ (zantor::getStepLaneKind (id), kind) << id;
}
} // namespace
