/*
 * Tests QVProcessor on its own, with no editor: what it reports to a host, how it bounds program
 * indices, which parameter changes mark the state modified, how the run switch sets the transport
 * flags, bypass and the stored editor size. Each test gets a fresh fixture holding a JUCE GUI
 * initialiser and a processor. Parameters are driven through set, which passes a normalised 0–1
 * value to setValueNotifyingHost, as host automation would.
 */
#include "processor/QVProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct Processor : ::testing::Test
{
    // Declared before the processor, so JUCE is initialised before the processor is built and shut
    // down only after it is destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;

    void set (const juce::String& id, float normalised)
    {
        // The value is normalised, not a real parameter value, and id must name a parameter in the
        // tree, since the returned pointer is used directly.
        processor.getParameterTree().getParameter (id)->setValueNotifyingHost (normalised);
    }
};

TEST_F (Processor, HostFacingBasics)
{
    EXPECT_EQ (processor.getName(), "ZANTOR-16");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getProgramName (0), "Init");
    // An index below zero or at getNumPrograms() gives an empty name rather than another
    // program's.
    EXPECT_EQ (processor.getProgramName (-1), "");
    EXPECT_EQ (processor.getProgramName (processor.getNumPrograms()), "");
}

TEST_F (Processor, OutOfRangeProgramsAreIgnored)
{
    for (int index : { -1, -100, processor.getNumPrograms(), 1000 })
    {
        // Each index is out of range, so the current program is expected to stay 0.
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), 0) << index;
    }
}

TEST_F (Processor, ParameterChangesMarkTheStateModifiedExceptTransportSwitches)
{
    EXPECT_FALSE (processor.isStateModified());

    // seqRun and seqResetOnStart count as transport switches, so changing them is expected to
    // leave the state unmodified.
    set ("seqRun", 0.0f);
    set ("seqResetOnStart", 1.0f);
    EXPECT_FALSE (processor.isStateModified());

    set ("cutoff", 0.2f);
    EXPECT_TRUE (processor.isStateModified());
}

TEST_F (Processor, RunSwitchFromAutomation)
{
    set ("seqRun", 0.0f);
    EXPECT_TRUE (processor.stoppedByUser);
    EXPECT_FALSE (processor.startRequested);

    // Switched on while the host is stopped: armed, but nothing starts.
    set ("seqRun", 1.0f);
    EXPECT_FALSE (processor.stoppedByUser);
    EXPECT_FALSE (processor.startRequested);
    EXPECT_FALSE (processor.joinPending);

    // Switched on while the host plays with a position: join at the next step.
    set ("seqRun", 0.0f);
    processor.hostPlaying = true;
    processor.hostPositionValid = true;
    processor.internalRunning = true;
    set ("seqRun", 1.0f);
    EXPECT_TRUE (processor.startRequested);
    EXPECT_TRUE (processor.joinPending);
    // The join is expected to clear internalRunning and leave joinTargetStep at -1.
    EXPECT_FALSE (processor.internalRunning);
    EXPECT_EQ (processor.joinTargetStep, -1);
}

TEST_F (Processor, BypassedBlocksAreSilentAndAskForAResync)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    // One non-zero sample shows that bypass clears the buffer instead of passing it through.
    buffer.setSample (1, 3, 0.5f);
    juce::MidiBuffer midi;

    processor.processBlockBypassed (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (processor.resyncRequested);

    processor.resyncRequested = false;
    juce::AudioBuffer<float> empty (2, 0);
    // A zero-length block is expected not to request a resync.
    processor.processBlockBypassed (empty, midi);
    EXPECT_FALSE (processor.resyncRequested);
}

TEST_F (Processor, EditorSizeIsStoredAsGiven)
{
    EXPECT_EQ (processor.getEditorSize(), std::make_pair (0, 0));
    processor.setEditorSize (831, 473);
    EXPECT_EQ (processor.getEditorSize(), std::make_pair (831, 473));
}
} // namespace
