/*
 * Drives SequencerClock directly, without a processor, and checks on which sample each step sounds
 * and which step of each lane it plays. ClockRig owns the flags and the currentStep atomic the
 * clock is built on; for each block it makes a HostTransport from its own tempo, play state and
 * ppq, calls beginBlock, then tick once per sample index, then endBlock, and records every
 * sounding step with its absolute sample. After each block it moves the position on as a host
 * would, unless a test relocated it. Tests change flags, settings or transport between renders to
 * play host loops, starts and stops, the run switch, resets and bypass.
 */
#include "processor/SequencerClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using zantor::ClockSettings;
using zantor::HostTransport;
using zantor::SequencerClock;

// One sounding step: its absolute sample and the step index it plays in the pitch, velocity, mod A
// and mod B lanes.
struct Sounded
{
    long long sample;
    int pitch, velocity, modA, modB;
};

/** A clock driven like the render drives it, with a host transport that moves on
    by itself unless the test relocates it. */
struct ClockRig
{
    // The clock is constructed from flags and currentStep, which the tests later change and read,
    // so both are declared before it and exist when it is built.
    zantor::SequencerFlags flags;
    // Stays -1 until a step has been reached.
    std::atomic<int> currentStep { -1 };
    SequencerClock clock { flags, currentStep };
    ClockSettings settings;
    double sampleRate = 48000.0;
    double bpm = 120.0;
    bool playing = true;
    bool withPosition = true;
    double ppq = 0.0, startPpq = 0.0;
    bool relocated = false;
    long long samplePosition = 0;
    // Milliseconds passed to beginBlock, starting at 10000 and advancing with the rendered
    // samples; a test sets the clock's construction time relative to it.
    double nowMs = 10000.0;
    std::vector<Sounded> sounded;

    ClockRig() { clock.setSampleRate (sampleRate); }
    void setSampleRate (double rate)
    {
        sampleRate = rate;
        clock.setSampleRate (rate);
    }

    void renderBlock (int numSamples)
    {
        HostTransport transport;
        transport.playing = playing;
        transport.hasTempo = true;
        transport.bpm = bpm;
        transport.hasPosition = withPosition;
        transport.ppqPosition = ppq;

        clock.beginBlock (transport, settings, nowMs);
        for (int i = 0; i < numSamples; ++i)
        {
            // The clock gets the sample index within the block; the absolute sample is added here.
            const auto step = clock.tick (i);
            if (step.sounds)
                sounded.push_back ({ samplePosition + i, step.pitchStep, step.velocityStep, step.modAStep, step.modBStep });
        }
        clock.endBlock();

        // A host derives its position from its sample count, so relocations stay put.
        samplePosition += numSamples;
        // Moves the position by the block's length in beats: 64 samples at 120 BPM and 48 kHz add
        // 64 * 120 / 2880000 = 0.00267 beats.
        ppq += numSamples * bpm / (60.0 * sampleRate);
        // Until a test relocates, the position is recomputed from startPpq and the total sample
        // count so no rounding builds up; after a relocation it moves on incrementally from where
        // the test put it.
        if (! relocated)
            ppq = startPpq + (double) samplePosition * bpm / (60.0 * sampleRate);
        nowMs += 1000.0 * numSamples / sampleRate;
    }

    // The last block is cut to what remains.
    void render (long long numSamples, int blockSize = 64)
    {
        for (long long done = 0; done < numSamples; done += blockSize)
            renderBlock ((int) std::min<long long> (blockSize, numSamples - done));
    }

    // 24000 at the defaults of 120 BPM and 48 kHz.
    double samplesPerBeat() const { return 60.0 * sampleRate / bpm; }

    std::vector<long long> soundedSamples() const
    {
        std::vector<long long> samples;
        for (auto& s : sounded)
            samples.push_back (s.sample);
        return samples;
    }
};

// The fixture is itself a ClockRig, so tests use its members directly; tests needing several
// setups build their own ClockRig.
struct ClockFixture : ::testing::Test, ClockRig
{
};

using SequencerClockTiming = ClockFixture;

TEST_F (SequencerClockTiming, StepsLandOnTheirBeatWithSwingAndClockMultiplier)
{
    struct Case
    {
        double sampleRate, bpm;
        int clockMult;
        double swing;
    };

    const Case cases[] = {
        { 44100.0, 120.0, 4, 0.0 }, { 44100.0, 120.0, 4, 0.5 }, { 48000.0, 97.0, 0, 0.0 },
        { 48000.0, 133.0, 5, 0.3 }, { 96000.0, 174.0, 8, 0.2 }, { 48000.0, 61.0, 6, 0.0 },
    };

    for (const auto& c : cases)
    {
        ClockRig f;
        f.setSampleRate (c.sampleRate);
        f.bpm = c.bpm;
        f.settings.clockMultIndex = c.clockMult;
        f.settings.swing = c.swing;

        // A step lasts the table entry times a quarter beat; forty steps are rendered in 97-sample
        // blocks so block edges rarely meet step edges.
        const auto stepBeats = SequencerClock::clockMultiplierStepLengths[(size_t) c.clockMult] * 0.25;
        f.render ((long long) (40 * stepBeats * f.samplesPerBeat()), 97);

        ASSERT_GE (f.sounded.size(), 39u) << c.bpm;
        for (size_t k = 0; k < f.sounded.size(); ++k)
        {
            // Odd steps of each pair come late by swing x a step.
            const auto beat = (double) k * stepBeats + (k % 2 == 1 ? c.swing * stepBeats : 0.0);
            // The 1e-6 keeps an exact whole-sample time from being pushed to the next sample by
            // rounding, and one sample of slack is allowed either way.
            const auto expected = (long long) std::ceil (beat * f.samplesPerBeat() - 1e-6);
            EXPECT_NEAR ((double) f.sounded[k].sample, (double) expected, 1.0) << "step " << k << " at " << c.bpm << " BPM";
            EXPECT_EQ (f.sounded[k].pitch, (int) (k % 8)) << k; // page A, eight steps
        }
    }
}

// At 120 BPM and 44.1 kHz a sixteenth is 0.25 * 60 * 44100 / 120 = 5512.5 samples, so step 1 falls
// on 5513 and step 2 on 11025; two seconds hold steps 0 to 15, step 16 landing on sample 88200
// just past the end.
TEST_F (SequencerClockTiming, SixteenthsAt120BpmEvery5512AndAHalfSamples)
{
    setSampleRate (44100.0);
    render (44100 * 2, 441);

    ASSERT_EQ (sounded.size(), 16u);
    for (size_t k = 0; k < sounded.size(); ++k)
        EXPECT_EQ (sounded[k].sample, (long long) std::ceil (5512.5 * (double) k)) << k;
}

// The one-sample-block render at 123 BPM with swing 0.13 is the reference; blocks of 64, 512, 333
// and 4096 samples must sound on exactly the same samples.
TEST_F (SequencerClockTiming, TheSameStepsWhateverTheBlockSize)
{
    bpm = 123.0;
    settings.swing = 0.13;
    render (48000 * 3, 1);
    const auto reference = soundedSamples();

    for (int blockSize : { 64, 512, 333, 4096 })
    {
        ClockRig f;
        f.bpm = bpm;
        f.settings = settings;
        f.render (48000 * 3, blockSize);
        EXPECT_EQ (f.soundedSamples(), reference) << blockSize;
    }
}

using SequencerLanes = ClockFixture;

// In chain mode each lane wraps at its own length, so step s plays s modulo 16, 12, 8 and 5; they
// realign after lcm(16, 12, 8, 5) = 240 steps, and 241 steps cover the whole cycle plus its first
// step again.
TEST_F (SequencerLanes, LaneLengthsDriftAndRealignInChainMode)
{
    flags.chainMode = true;
    settings.laneChoices = { 15.0f, 11.0f, 7.0f, 4.0f }; // 16, 12, 8, 5 steps
    render ((long long) (250 * 0.25 * samplesPerBeat()));

    ASSERT_GE (sounded.size(), 241u);
    for (size_t s = 0; s < 241; ++s)
    {
        EXPECT_EQ (sounded[s].pitch, (int) (s % 16));
        EXPECT_EQ (sounded[s].velocity, (int) (s % 12));
        EXPECT_EQ (sounded[s].modA, (int) (s % 8));
        EXPECT_EQ (sounded[s].modB, (int) (s % 5));
    }
}

// Page B covers steps 8 to 15: the 16-step pitch lane is cut to those 8, and the 3-step velocity
// lane plays 8, 9, 10.
TEST_F (SequencerLanes, PageBPlaysItsOwnEightStepsOutsideChainMode)
{
    flags.currentPage = 1;
    settings.laneChoices = { 15.0f, 2.0f, 15.0f, 15.0f }; // 16 is limited to the page's 8
    render ((long long) (20 * 0.25 * samplesPerBeat()));

    ASSERT_GE (sounded.size(), 17u);
    for (size_t s = 0; s < sounded.size(); ++s)
    {
        EXPECT_EQ (sounded[s].pitch, 8 + (int) (s % 8));
        EXPECT_EQ (sounded[s].velocity, 8 + (int) (s % 3));
    }
}

using SequencerTransport = ClockFixture;

// 2.1 beats sound the steps at beats 0, 0.25 ... 2.0; the loop to beat 0.6 lies in step 2 (0.5 to
// 0.75), which must sound on the first sample of the next block, i.e. samplePosition - 64 once
// that block is counted.
TEST_F (SequencerTransport, ALoopBackPlaysTheStepAtTheNewPositionAtOnce)
{
    render ((long long) (2.1 * samplesPerBeat()));
    const auto before = sounded.size();

    ppq = 0.6; // the host loops back to beat 0.6, inside step 2
    relocated = true;
    renderBlock (64);

    ASSERT_EQ (sounded.size(), before + 1);
    EXPECT_EQ (sounded.back().sample, samplePosition - 64);
    EXPECT_EQ (sounded.back().pitch, 2);
}

// Starts in pre-roll and at very large positions in chain mode with lanes of 13, 7, 5 and 3 steps;
// every lane index must stay within 0 and its length minus one.
TEST_F (SequencerTransport, PreRollAndHugePositionsNeverGiveANegativeStep)
{
    for (double start : { -3.7, -1000.25, 9.0e7, -9.0e7 })
    {
        ClockRig f;
        f.ppq = f.startPpq = start;
        f.settings.laneChoices = { 12.0f, 6.0f, 4.0f, 2.0f };
        f.flags.chainMode = true;
        f.render ((long long) (6 * f.samplesPerBeat()), 256);

        ASSERT_FALSE (f.sounded.empty()) << start;
        for (const auto& s : f.sounded)
        {
            EXPECT_TRUE (s.pitch >= 0 && s.pitch < 13) << start;
            EXPECT_TRUE (s.velocity >= 0 && s.velocity < 7) << start;
            EXPECT_TRUE (s.modA >= 0 && s.modA < 5) << start;
            EXPECT_TRUE (s.modB >= 0 && s.modB < 3) << start;
        }
    }
}

TEST_F (SequencerTransport, UnusableHostNumbersAreDropped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    // Each value is given as both tempo and position: the tempo must be dropped, falling back to
    // 120 BPM with tempoTimes10 at 0, and the position must be dropped when it is non-finite or
    // beyond maxAbsPosition.
    for (double tempo : { nan, inf, -inf, 0.0, -120.0, 1.0e300 })
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (tempo);
        info.setPpqPosition (tempo);

        const auto t = HostTransport::fromPosition (info);
        EXPECT_FALSE (t.hasTempo) << tempo;
        EXPECT_EQ (t.bpm, 120.0) << tempo;
        EXPECT_EQ (t.tempoTimes10(), 0) << tempo;
        if (! std::isfinite (tempo) || std::abs (tempo) > HostTransport::maxAbsPosition)
        {
            EXPECT_FALSE (t.hasPosition) << tempo;
        }
    }

    // A usable tempo of 128.44 gives tempoTimes10 1284, a negative position of -2.0 is kept, and a
    // null play head reports not playing.
    juce::AudioPlayHead::PositionInfo good;
    good.setBpm (128.44);
    good.setPpqPosition (-2.0);
    const auto t = HostTransport::fromPosition (good);
    EXPECT_TRUE (t.hasTempo && t.hasPosition);
    EXPECT_EQ (t.tempoTimes10(), 1284);
    EXPECT_FALSE (HostTransport::fromPlayHead (nullptr).playing);
}

// A clock constructed 100 ms before its first block while the host already plays must stay silent
// for a second and set stoppedByUser.
TEST_F (SequencerTransport, AnInstanceCreatedWhileTheHostPlaysStaysStopped)
{
    clock.setConstructionTime (nowMs - 100.0);
    render (48000);
    EXPECT_TRUE (sounded.empty());
    EXPECT_TRUE (flags.stoppedByUser);
}

TEST_F (SequencerTransport, AHostStartPlaysFromTheStepAfterTheLastOne)
{
    // 1.1 beats sound the steps at beats 0 to 1.0, steps 0 to 4.
    render ((long long) (1.1 * samplesPerBeat())); // steps 0..4
    ASSERT_EQ (currentStep.load(), 4);

    playing = false;
    render (4800);
    EXPECT_FALSE (flags.hostPlaying);

    // The restarted host must sound exactly one step in 64 samples, step 5, continuing from the
    // last one; with resetOnStart the next start begins at step 0.
    playing = true;
    const auto before = sounded.size();
    render (64);
    ASSERT_EQ (sounded.size(), before + 1);
    EXPECT_EQ (sounded.back().pitch, 5);

    settings.resetOnStart = true;
    playing = false;
    render (64);
    playing = true;
    render (64);
    EXPECT_EQ (sounded.back().pitch, 0);
}

TEST_F (SequencerTransport, RunSwitchOnWhileTheHostPlaysJoinsAtTheNextBoundary)
{
    // Steps 0 to 2 sound; the user stop then covers beats 0.6 to 0.9, so the step boundary at 0.75
    // passes silently.
    render ((long long) (0.6 * samplesPerBeat())); // steps 0..2
    flags.stoppedByUser = true;
    render ((long long) (0.3 * samplesPerBeat()));
    const auto before = sounded.size();

    // What the run switch does when it is turned on while the host plays.
    flags.stoppedByUser = false;
    flags.joinPending = true;
    flags.startRequested = true;
    const auto switchedOnAt = samplePosition;
    render ((long long) (0.5 * samplesPerBeat()));

    ASSERT_GT (sounded.size(), before);
    const auto& joined = sounded[before];
    // Switched on at beat 0.9 (sample 21600), the next sixteenth boundary is ceil(21600 / 6000) *
    // 6000 = 24000; the joining step must land there, within a sample, and play step 3, the one
    // after the last sounded.
    const auto nextBoundary = (long long) std::ceil (std::ceil ((double) switchedOnAt / (0.25 * samplesPerBeat())) * 0.25 * samplesPerBeat());
    EXPECT_NEAR ((double) joined.sample, (double) nextBoundary, 1.0);
    EXPECT_EQ (joined.pitch, 3);
}

// Host stopped, so nothing sounds until the flags start the internal clock; steps then follow at
// 0.25 * 60 * 48000 / 150 = 4800 samples apart, measured from the first one.
TEST_F (SequencerTransport, InternalClockRunsAtTheTempoParameterFromBeatZero)
{
    playing = false;
    settings.tempo = 150.0;
    render (4800);
    EXPECT_TRUE (sounded.empty());

    flags.internalRunning = true;
    flags.startRequested = true;
    flags.restartInternalClock = true;
    render (48000);

    const auto samplesPerStep = 0.25 * 60.0 * sampleRate / 150.0;
    ASSERT_GE (sounded.size(), 9u);
    for (size_t k = 0; k < sounded.size(); ++k)
        EXPECT_NEAR ((double) (sounded[k].sample - sounded[0].sample), (double) k * samplesPerStep, 1.0) << k;
}

// Chain mode with a 16-step pitch lane and a 3-step velocity lane; 1.6 beats sound steps 0 to 6,
// then after the reset the next step must be 0 in both lanes and the one after it pitch step 1.
TEST_F (SequencerTransport, ResetWhilePlayingRestartsAllLanesAtTheNextStep)
{
    flags.chainMode = true;
    settings.laneChoices = { 15.0f, 2.0f, 15.0f, 15.0f };
    render ((long long) (1.6 * samplesPerBeat()));
    const auto before = sounded.size();

    flags.resetRequested = true;
    render ((long long) (0.6 * samplesPerBeat()));

    ASSERT_GT (sounded.size(), before + 1);
    EXPECT_EQ (sounded[before].pitch, 0);
    EXPECT_EQ (sounded[before].velocity, 0);
    EXPECT_EQ (sounded[before + 1].pitch, 1);
}

// Stopped on page B, a reset moves the shown step to 8, the page's first, without sounding
// anything.
TEST_F (SequencerTransport, AResetWhileStoppedShowsTheFirstStepOfThePage)
{
    playing = false;
    flags.currentPage = 1;
    render (64);
    flags.resetRequested = true;
    render (64);
    EXPECT_EQ (currentStep.load(), 8);
    EXPECT_TRUE (sounded.empty());
}

TEST_F (SequencerTransport, AClockMultiplierChangeKeepsTheCurrentStep)
{
    // Steps 0 to 3 sound; after the multiplier change the next one must be step 4, and more than
    // 0.1 beat (2400 samples) after step 3, so the change does not fire a step at once.
    render ((long long) (0.9 * samplesPerBeat())); // steps 0..3
    const auto before = sounded.size();
    ASSERT_EQ (currentStep.load(), 3);

    settings.clockMultIndex = 5; // eighth steps from here on
    render ((long long) (0.3 * samplesPerBeat()));

    ASSERT_GT (sounded.size(), before);
    EXPECT_EQ (sounded[before].pitch, 4);
    EXPECT_GT (sounded[before].sample - sounded[before - 1].sample, (long long) (0.1 * samplesPerBeat()));
}

TEST_F (SequencerTransport, BackFromBypassTakesOverThePositionWithoutAnExtraStep)
{
    render ((long long) (0.6 * samplesPerBeat()));
    const auto before = sounded.size();

    // The new position, beat 0.73, is still inside step 2, which already sounded; taking it over
    // must not sound it again within the next 32 samples.
    ppq += 0.13; // the host went on while the plug-in was bypassed
    relocated = true;
    flags.resyncRequested = true;
    renderBlock (32);
    EXPECT_EQ (sounded.size(), before);
}
} // namespace
