/*
 * Drives undo through QVProcessor as an editor and a host would: edits are grouped into steps with
 * beginUndoStep and commitUndoStep or performUndoableEdit, optionally restricted to named
 * parameters, and undo restores the values from before each step. The tests cover which changes
 * record an entry, the 100-entry limit, what clearing the history discards, the preset association
 * and modified mark that unrestricted steps bring back, the step-value clipboard and host program
 * changes. Each test gets a freshly constructed processor, so every test starts from the same
 * default state.
 */
#include "processor/PresetLibrary.h"
#include "processor/QVProcessor.h"
#include "../support/ParameterAccess.h"

#include <gtest/gtest.h>

namespace
{
struct Undo : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;

    // These accessors work in real parameter units through the support helpers; tests that need
    // normalised values call setValueNotifyingHost directly.
    juce::RangedAudioParameter& parameter (const juce::String& id) { return parameterOf (processor, id); }
    float value (const juce::String& id) { return realValueOf (processor, id); }
    void set (const juce::String& id, float realValue) { setRealValue (processor, id, realValue); }

    // Normalised values of every parameter with an id except seqRun, the run switch undo never
    // records, so two sounds can be compared.
    std::vector<float> soundValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId != nullptr && withId->paramID != "seqRun")
                values.push_back (p->getValue());
        return values;
    }

    static zantor::PresetItem factoryPreset (int index)
    {
        // Factory presets in listing order; index 0 serves as a preset whose sound differs from
        // the constructed state.
        return zantor::listPresetItems (zantor::getFactoryPresetFolder(), zantor::PresetSource::Factory)[index];
    }

    int undoAll()
    {
        int count = 0;
        while (processor.undo())
            ++count;
        return count;
    }
};

TEST_F (Undo, AKnobDragIsOneEntryAndUndoRestoresTheValueFromBeforeIt)
{
    const auto before = value ("cutoff");

    // Every change between begin and commit falls into one entry, so the three settings need one
    // undo and the next finds nothing left.
    processor.beginUndoStep ({ "cutoff" });
    for (float hz : { 900.0f, 1200.0f, 3000.0f })
        set ("cutoff", hz);
    processor.commitUndoStep();

    EXPECT_TRUE (processor.undo());
    EXPECT_NEAR (value ("cutoff"), before, 0.01f);
    EXPECT_FALSE (processor.undo());
}

TEST_F (Undo, AStepThatChangesNothingRecordsNothing)
{
    processor.performUndoableEdit ({ "volume" }, [this] { set ("volume", 0.3f); });
    // An empty edit and one that writes the current value change nothing, so only the volume step
    // is recorded and one undo returns it to its default of 0.8.
    processor.performUndoableEdit ({}, [] {});
    processor.performUndoableEdit ({ "cutoff" }, [this] { set ("cutoff", value ("cutoff")); });

    EXPECT_TRUE (processor.undo());
    EXPECT_FLOAT_EQ (value ("volume"), 0.8f);
    EXPECT_FALSE (processor.undo());
}

TEST_F (Undo, ARestrictedStepRecordsOnlyItsParameters)
{
    struct Case
    {
        juce::StringArray restriction;
        bool resonanceRestored;
    };

    const Case cases[] = { { { "cutoff" }, false }, { {}, true } };

    for (const auto& c : cases)
    {
        // Set outside any step, so these starting values are not recorded.
        set ("cutoff", 1000.0f);
        set ("resonance", 0.1f);

        // The host moves resonance while the knob is dragged.
        processor.beginUndoStep (c.restriction);
        set ("cutoff", 2000.0f);
        set ("resonance", 0.7f);
        processor.commitUndoStep();

        EXPECT_TRUE (processor.undo());
        EXPECT_NEAR (value ("cutoff"), 1000.0f, 0.01f);
        // Restricted to cutoff, the step ignores the host's resonance move, which stays at 0.7;
        // unrestricted, both values return.
        EXPECT_NEAR (value ("resonance"), c.resonanceRestored ? 0.1f : 0.7f, 1.0e-6f);
        EXPECT_FALSE (processor.undo());
    }
}

TEST_F (Undo, TheRunSwitchIsNeverRecordedButResetOnStartIs)
{
    processor.performUndoableEdit ({}, [this] { set ("seqRun", 0.0f); });
    // A step that only moves the run switch records nothing.
    EXPECT_FALSE (processor.undo());

    processor.performUndoableEdit ({}, [this] { set ("seqRun", 1.0f); set ("seqResetOnStart", 1.0f); });
    set ("seqRun", 0.0f);
    // The entry holds seqResetOnStart alone, so undo leaves seqRun at the 0 set afterwards.
    EXPECT_TRUE (processor.undo());
    EXPECT_EQ (value ("seqResetOnStart"), 0.0f);
    EXPECT_EQ (value ("seqRun"), 0.0f);
}

TEST_F (Undo, The101stEntryPushesOutTheOldest)
{
    for (int i = 1; i <= 101; ++i)
        processor.performUndoableEdit ({ "tempo" }, [this, i] { set ("tempo", 40.0f + (float) i); });

    EXPECT_EQ (undoAll(), 100);
    EXPECT_NEAR (value ("tempo"), 41.0f, 0.01f); // the step from the default was dropped
}

TEST_F (Undo, AStepOpenedBeforeAClearRecordsNothing)
{
    processor.performUndoableEdit ({ "volume" }, [this] { set ("volume", 0.3f); });

    processor.beginUndoStep ({});
    set ("cutoff", 300.0f);
    // The clear discards the earlier volume entry and leaves the open step nothing to record, so
    // its commit adds nothing and volume stays at 0.3.
    processor.clearUndoHistory();
    processor.commitUndoStep();

    EXPECT_FALSE (processor.undo());
    EXPECT_FLOAT_EQ (value ("volume"), 0.3f);
}

TEST_F (Undo, ABoxStepIsCommittedOnlyForItsOwnParameter)
{
    const std::pair<const char*, bool> cases[] = { { "vcfMode", true }, { "cutoff", false }, { "vcfmode", false } };

    for (auto [committedFor, recorded] : cases)
    {
        processor.beginUndoStep ({ "vcfMode" });
        set ("vcfMode", 1.0f);
        // Commits only when the id matches the step's parameter exactly, case included; otherwise
        // the step stays open.
        processor.commitUndoStepFor (committedFor);

        // Back to the start: a step still open now has nothing left to record.
        set ("vcfMode", 0.0f);
        EXPECT_EQ (processor.undo(), recorded) << committedFor;
        EXPECT_FALSE (processor.undo());
    }
}

TEST_F (Undo, PageAndChainChangesRestoreThePresetStateAndTheModifiedMark)
{
    processor.performUndoableEdit ({}, [this]
    {
        processor.setChainMode (true);
        processor.setSequencerPage (1);
    });
    // Selecting page 1 sets the page B flag, and pageChanged is cleared so the test can see undo
    // raise it again.
    ASSERT_TRUE (processor.pageBInitialised);
    processor.pageChanged = false;

    EXPECT_TRUE (processor.undo());
    EXPECT_FALSE (processor.chainMode);
    EXPECT_FALSE (processor.pageBInitialised);
    EXPECT_EQ (processor.currentPage, 0);
    EXPECT_TRUE (processor.pageChanged);
    EXPECT_FALSE (processor.isStateModified()); // back to the constructed state's fingerprint
}

TEST_F (Undo, StepValuesPasteWithinTheirLaneKind)
{
    struct Case
    {
        const char* from;
        const char* to;
        bool pasted;
    };

    const Case cases[] = {
        { "stepModA3", "stepModB10", true },
        { "stepModB2", "stepModA5", true },
        { "stepPitch1", "stepPitch9", true },
        { "stepVel4", "stepVel12", true },
        { "stepModA3", "stepVel10", false },
        { "stepPitch1", "stepModA1", false },
        { "stepVel4", "stepPitch4", false },
        { "stepVel4", "cutoff", false },
    };

    for (const auto& c : cases)
    {
        // Each case starts with an empty history and, since a clear also empties it, an empty
        // clipboard.
        processor.clearUndoHistory();
        // Set as a normalised value outside a step, so nothing is recorded before the copy.
        parameter (c.from).setValueNotifyingHost (0.37f);
        const auto source = value (c.from);
        const auto target = value (c.to);

        ASSERT_TRUE (processor.copyStepValue (c.from)) << c.from;
        set (c.from, parameter (c.from).getNormalisableRange().start); // the copy keeps the old value

        // ModA and ModB share the Mod kind, so pastes between them work; across Pitch, Velocity
        // and Mod, or to a non-step id, the paste is refused and records nothing.
        EXPECT_EQ (processor.pasteStepValue (c.to), c.pasted) << c.from << " -> " << c.to;
        if (c.pasted)
        {
            // The pasted value is the source's real value at copy time.
            EXPECT_FLOAT_EQ (value (c.to), source) << c.to;
            EXPECT_TRUE (processor.undo()); // the paste is one step
        }
        EXPECT_FLOAT_EQ (value (c.to), target) << c.to;
        EXPECT_FALSE (processor.undo());
    }
}

TEST_F (Undo, OnlyStepParametersAreCopiedAndAClearEmptiesTheClipboard)
{
    EXPECT_FALSE (processor.pasteStepValue ("stepVel1")); // empty clipboard
    // Copying is refused for a non-step id, the stepActive lane and stepPitch16.
    EXPECT_FALSE (processor.copyStepValue ("cutoff"));
    EXPECT_FALSE (processor.copyStepValue ("stepActive3"));
    EXPECT_FALSE (processor.copyStepValue ("stepPitch16"));

    ASSERT_TRUE (processor.copyStepValue ("stepVel0"));
    // Clearing the history also empties the step clipboard.
    processor.clearUndoHistory();
    EXPECT_FALSE (processor.pasteStepValue ("stepVel1"));
}
TEST_F (Undo, APresetLoadStepRestoresTheSoundAndTheAssociation)
{
    const auto item = factoryPreset (0);
    ASSERT_TRUE (item.file.existsAsFile());
    const auto before = soundValues();

    // A preset load inside an unrestricted step records both the sound and the preset association.
    processor.performUndoableEdit ({}, [&] { EXPECT_TRUE (processor.loadPresetItem (item)); });
    ASSERT_EQ (processor.getCurrentPresetName(), item.name);
    ASSERT_NE (soundValues(), before);

    EXPECT_TRUE (processor.undo());
    EXPECT_EQ (processor.getCurrentPresetName(), "Init");
    EXPECT_EQ (processor.getCurrentPresetSource(), zantor::PresetSource::None);
    EXPECT_EQ (processor.getCurrentProgram(), 0);

    const auto after = soundValues();
    ASSERT_EQ (after.size(), before.size());
    // Normalised values must come back within 1e-5.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR (after[i], before[i], 1.0e-5f) << i;

    // Back at the sound it left, so back to unmodified, as it was before the load.
    EXPECT_FALSE (processor.isStateModified());
}

TEST_F (Undo, AnEditUndoneOnAPresetLeavesItUnmodified)
{
    ASSERT_TRUE (processor.loadPresetItem (factoryPreset (0)));
    ASSERT_FALSE (processor.isStateModified());

    // Covers cutoff, a destination, the reset-on-start switch and a step velocity; each edit and
    // its undo must land back on the preset's fingerprint.
    for (const auto* id : { "cutoff", "lfoDest", "seqResetOnStart", "stepVel3" })
    {
        processor.performUndoableEdit ({ id }, [&] { parameter (id).setValueNotifyingHost (0.5f); });
        EXPECT_TRUE (processor.undo()) << id;
        EXPECT_FALSE (processor.isStateModified()) << id;
    }
}

TEST_F (Undo, WithoutABaselineTheStateStaysModified)
{
    // A restricted step: the value comes back, but there is nothing to compare it with.
    processor.clearPresetAssociation();
    processor.performUndoableEdit ({ "cutoff" }, [this] { set ("cutoff", 300.0f); });
    EXPECT_TRUE (processor.undo());
    EXPECT_TRUE (processor.isStateModified());

    // A step that restores the association brings its empty baseline back with it.
    ASSERT_TRUE (processor.loadPresetItem (factoryPreset (0)));
    processor.clearPresetAssociation();
    processor.performUndoableEdit ({}, [this] { processor.loadInitPreset(); });
    ASSERT_FALSE (processor.isStateModified());

    // Undo restores the association as it was after the clear: factory preset 0's name, source
    // None and no baseline, so the state reads as modified.
    EXPECT_TRUE (processor.undo());
    EXPECT_EQ (processor.getCurrentPresetName(), factoryPreset (0).name);
    EXPECT_EQ (processor.getCurrentPresetSource(), zantor::PresetSource::None);
    EXPECT_TRUE (processor.isStateModified());
}

TEST_F (Undo, AHostProgramChangeEmptiesTheHistoryUnlessItsLoadFails)
{
    struct Case
    {
        int program;
        bool fileMissing, historyKept;
    };

    ASSERT_GE (processor.getNumPrograms(), 3);
    // Reselecting the current program, or a load that fails, changes nothing the history refers to.
    const Case cases[] = { { 0, false, true }, { 1, false, false }, { 2, true, true } };

    for (const auto& c : cases)
    {
        // Each case records a volume step and fills the clipboard, so the paste and undo below
        // show whether the program change discarded them.
        processor.performUndoableEdit ({ "volume" }, [this] { set ("volume", value ("volume") * 0.5f); });
        ASSERT_TRUE (processor.copyStepValue ("stepVel0"));

        // Program p loads factory preset p - 1, with jmax keeping program 0 at a valid index; only
        // the third case moves its file away so the load fails.
        const auto file = factoryPreset (juce::jmax (0, c.program - 1)).file;
        const auto moved = file.getSiblingFile ("moved-away");
        if (c.fileMissing)
        {
            ASSERT_TRUE (file.moveFileTo (moved));
        }

        processor.setCurrentProgram (c.program);

        if (c.fileMissing)
        {
            // The file is moved back before any expectation, so later cases and tests find the
            // factory set intact.
            ASSERT_TRUE (moved.moveFileTo (file));
        }

        // When the history survives, the paste is recorded and the undo takes it back; when it was
        // emptied, the clipboard is empty too and both return false.
        EXPECT_EQ (processor.pasteStepValue ("stepVel1"), c.historyKept) << c.program;
        EXPECT_EQ (processor.undo(), c.historyKept) << c.program;
        // Clears what this case left so the next starts from an empty history.
        processor.clearUndoHistory();
    }
}
} // namespace
