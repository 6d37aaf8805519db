/*
 * Tests how the processor reacts to MIDI controller messages, to page changes and to chain-mode
 * changes. It renders 64-sample blocks at 48 kHz against a test play head that moves forward after
 * each block. The fixture prepares the processor and renders one block with the host stopped, so
 * tests start from that state. render copies the MIDI buffer because processBlock takes it by
 * non-const reference. controller sends a single control change at a chosen sample and channel.
 * Tests read normalised parameter values and the processor's public flags directly.
 */
#include "processor/QVProcessor.h"
#include "../support/ParameterAccess.h"
#include "../support/TestPlayHead.h"

#include <gtest/gtest.h>

namespace
{
constexpr double testRate = 48000.0;
constexpr int blockSize = 64;
// A step spans 6000 / 64 = 93.75 blocks.
constexpr int samplesPerStep = 6000; // a sixteenth at 120 BPM and 48 kHz

struct MidiControl : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI juce;
    QVProcessor processor;
    TestPlayHead playHead;

    MidiControl()
    {
        playHead.sampleRate = testRate;
        processor.setPlayHead (&playHead);
        processor.setPlayConfigDetails (0, 2, testRate, blockSize);
        processor.prepareToPlay (testRate, blockSize);
        render(); // the first block comes with the host stopped
    }

    // The play head moves forward only after processBlock, so each block sees the position of its
    // own first sample.
    void render (const juce::MidiBuffer& midi = {})
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        auto copy = midi;
        processor.processBlock (buffer, copy);
        playHead.advance (blockSize);
    }

    void renderBlocks (int count)
    {
        for (int i = 0; i < count; ++i)
            render();
    }

    void controller (int number, int value, int samplePosition = 0, int channel = 1)
    {
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), samplePosition);
        render (midi);
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return parameterOf (processor, id); }
    float realValue (const juce::String& id) { return realValueOf (processor, id); }
    void setRealValue (const juce::String& id, float value) { ::setRealValue (processor, id, value); }

    std::vector<float> allValues()
    {
        std::vector<float> values;
        for (auto* p : processor.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    // The step is read atomically; -1 means no step has played.
    int currentStep() const { return processor.getSequencer().currentStep.load(); }

    void startHost()
    {
        playHead.playing = true;
        render();
    }
};

TEST_F (MidiControl, ControllersSetTheirParametersAtTheStartOfTheBlock)
{
    struct Case
    {
        int controller, value;
        const char* id;
        float normalised;
    };

    // hardSync switches on at 64 and above. Continuous targets take value / 127, and clockMult
    // lands on a step of eighths.
    const Case cases[] = {
        { 106, 64, "clockMult", 4.0f / 8.0f },
        { 106, 127, "clockMult", 1.0f },
        { 102, 64, "hardSync", 1.0f },
        { 102, 63, "hardSync", 0.0f },
        { 22, 64, "vco1Freq", 64.0f / 127.0f },
        { 37, 127, "stepPitch0", 1.0f },
        { 100, 0, "stepModB15", 0.0f },
        { 25, 32, "cutoff", 32.0f / 127.0f },
    };

    int channel = 1;
    for (const auto& c : cases)
    {
        // Each control change is placed on the last sample of its block, yet the value is already
        // set when that one block returns. channel % 16 + 1 walks the channels 1 to 16 and wraps
        // 16 back to 1.
        controller (c.controller, c.value, blockSize - 1, channel);
        EXPECT_NEAR (parameter (c.id).getValue(), c.normalised, 1.0e-6f) << c.controller << " = " << c.value;
        channel = channel % 16 + 1;
    }
}

TEST_F (MidiControl, UnmappedAndReservedControllersChangeNothing)
{
    // Every parameter's normalised value is compared exactly before and after the 30 unmapped
    // messages.
    const auto before = allValues();

    for (int number : { 0, 16, 17, 18, 19, 118, 120, 121, 123, 127 })
        for (int value : { 127, 0, 64 })
            controller (number, value);

    EXPECT_EQ (allValues(), before);
    EXPECT_FALSE (processor.stoppedByUser);
    EXPECT_FALSE (processor.internalRunning);
}

TEST_F (MidiControl, RunControlSwitchesTheSequencerWhileTheHostIsStopped)
{
    // Values below 64 switch seqRun off and mark stoppedByUser; 64 switches it back on.
    controller (119, 63);
    EXPECT_EQ (parameter ("seqRun").getValue(), 0.0f);
    EXPECT_TRUE (processor.stoppedByUser);

    // Switched on with the host stopped it is armed, nothing plays.
    controller (119, 64);
    EXPECT_EQ (parameter ("seqRun").getValue(), 1.0f);
    EXPECT_FALSE (processor.stoppedByUser);
    renderBlocks (200);
    EXPECT_EQ (currentStep(), -1);
}

TEST_F (MidiControl, RunControlJoinsAPlayingHostAtItsNextStepBoundary)
{
    startHost();
    // startHost's block plus 200 more make 12864 samples, which is 2.14 steps, so the last step
    // reached is 2.
    renderBlocks (200); // steps 0, 1 and 2
    ASSERT_EQ (currentStep(), 2);

    controller (119, 0);
    renderBlocks (150);
    EXPECT_EQ (currentStep(), 2);

    // Switching back on only arms a join; the step stays at 2 until the next boundary on the
    // host's grid.
    controller (119, 64);
    EXPECT_TRUE (processor.joinPending);
    EXPECT_EQ (currentStep(), 2);

    // The position limit keeps the loop finite if the join never happens.
    while (currentStep() == 2 && playHead.samplePosition < 10 * samplesPerStep)
        render();

    // The step after the last one played, on the host's step grid.
    EXPECT_EQ (currentStep(), 3);
    EXPECT_FALSE (processor.joinPending);
    const auto blockEnd = playHead.samplePosition;
    // This is the last multiple of 6000 before the block end. If the final block ends at 30016, it
    // is 30015 / 6000 × 6000 = 30000, which is at or after 29952, the block start, so the step
    // changed inside that block.
    const auto lastBoundary = (blockEnd - 1) / samplesPerStep * samplesPerStep;
    EXPECT_GE (lastBoundary, blockEnd - blockSize);
}

TEST_F (MidiControl, StartControlRunsTheInternalClockOnlyWhileTheHostIsStopped)
{
    controller (119, 0);
    ASSERT_TRUE (processor.stoppedByUser);

    // Late in the block, yet the clock starts at its first sample and seqRun comes back on.
    controller (110, 127, blockSize - 4);
    EXPECT_EQ (parameter ("seqRun").getValue(), 1.0f);
    EXPECT_TRUE (processor.internalRunning);
    EXPECT_FALSE (processor.stoppedByUser);
    // The step is already 0 after this single block.
    EXPECT_EQ (currentStep(), 0);

    // 94 blocks are 6016 samples, just past one step of 6000, so the step moves to exactly 1.
    renderBlocks (samplesPerStep / blockSize + 1);
    EXPECT_EQ (currentStep(), 1);

    // Value 0 stops the internal clock but leaves seqRun on, and the step holds at 1.
    controller (110, 0);
    EXPECT_FALSE (processor.internalRunning);
    EXPECT_EQ (parameter ("seqRun").getValue(), 1.0f);
    renderBlocks (200);
    EXPECT_EQ (currentStep(), 1);
}

TEST_F (MidiControl, StartControlLeavesAPlayingHostAlone)
{
    startHost();
    controller (119, 0);

    // With the host playing, the start control changes nothing: seqRun stays off and no internal
    // clock runs.
    controller (110, 127);
    EXPECT_EQ (parameter ("seqRun").getValue(), 0.0f);
    EXPECT_TRUE (processor.stoppedByUser);
    EXPECT_FALSE (processor.internalRunning);

    // A pending start survives the start control's off value while the host plays.
    processor.startRequested = true;
    processor.handleMidiController (110, 0, 1);
    EXPECT_TRUE (processor.startRequested);
}

TEST_F (MidiControl, FirstSelectionOfPageBCopiesPageAOnce)
{
    // Each lane has one parameter per step, with the lane name followed by the step number. Page B
    // holds steps 8 to 15.
    const char* lanes[] = { "stepPitch", "stepVel", "stepModA", "stepModB", "stepActive" };
    auto id = [] (const char* lane, int step) { return juce::String (lane) + juce::String (step); };

    for (int step = 0; step < 8; ++step)
    {
        // Every step gets distinct values, and stepActive alternates 0 and 1, so a copy to the
        // wrong step would show up.
        setRealValue (id ("stepPitch", step), 10.0f + (float) step);
        setRealValue (id ("stepVel", step), 0.1f * (float) step);
        setRealValue (id ("stepModA", step), 0.05f * (float) step);
        setRealValue (id ("stepModB", step), 1.0f - 0.1f * (float) step);
        setRealValue (id ("stepActive", step), (float) (step % 2));
    }

    processor.setSequencerPage (1);
    EXPECT_EQ (processor.currentPage, 1);
    EXPECT_TRUE (processor.pageBInitialised);
    EXPECT_TRUE (processor.pageChanged);

    // Each page-B step must equal its page-A step, compared as normalised values.
    for (auto* lane : lanes)
        for (int step = 0; step < 8; ++step)
            EXPECT_EQ (parameter (id (lane, step + 8)).getValue(), parameter (id (lane, step)).getValue()) << lane << step;

    // After page A changes and the pages are switched away and back, stepPitch8 keeps 10, so the
    // copy happened only the first time.
    setRealValue ("stepPitch0", 99.0f);
    processor.setSequencerPage (0);
    EXPECT_EQ (processor.currentPage, 0);
    processor.setSequencerPage (1);
    EXPECT_FLOAT_EQ (realValue ("stepPitch8"), 10.0f);
}

TEST_F (MidiControl, PageNumbersOutsideZeroAndOneAreClamped)
{
    processor.setSequencerPage (2);
    EXPECT_EQ (processor.currentPage, 1);
    EXPECT_FALSE (processor.pageBInitialised); // page B without the first-use copy
    // Reaching page 1 through the clamp also leaves the state unmodified.
    EXPECT_FALSE (processor.isStateModified());

    processor.setSequencerPage (-3);
    EXPECT_EQ (processor.currentPage, 0);
}

TEST_F (MidiControl, ChainModeMarksTheStateOnlyWhenItChanges)
{
    // The return values here match the mode held before each call: false, false, then true. Only
    // the real change marks the state modified.
    EXPECT_FALSE (processor.setChainMode (false));
    EXPECT_FALSE (processor.isStateModified());
    EXPECT_TRUE (processor.pageChanged);

    EXPECT_FALSE (processor.setChainMode (true));
    EXPECT_TRUE (processor.chainMode);
    EXPECT_TRUE (processor.isStateModified());
    EXPECT_TRUE (processor.setChainMode (true));
}
} // namespace
