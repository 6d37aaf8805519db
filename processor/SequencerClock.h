#pragma once

#include "processor/HostTransport.h"
#include "processor/SequencerFlags.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace zantor
{

/** The sequencer's settings for one block, read from the parameters. */
struct ClockSettings
{
    double tempo = 120.0;      // the internal clock's tempo
    int clockMultIndex = 4;
    double swing = 0.0;        // 0..0.5 of a step
    bool resetOnStart = false;
    std::array<float, 4> laneChoices { 15.0f, 15.0f, 15.0f, 15.0f }; // pitch, velocity, mod A, mod B: length - 1
};

/** Which step of each lane sounds at one sample, when one does. */
struct StepTrigger
{
    bool sounds = false;
    int pitchStep = 0;
    int velocityStep = 0;
    int modAStep = 0;
    int modBStep = 0;
};

/** The transport state machine and the step clock. Once per block it decides
    whether the sequencer follows the host, runs on its own tempo or idles; once per
    sample it advances the beat position and says whether a step sounds.

    Steps are counted as C, derived from the beat position with swing, plus
    stepOffset; starting, restarting and realigning only move stepOffset. All step
    arithmetic is floor-modulo, so pre-roll, loops and jumps never give a negative
    step index. */
class SequencerClock
{
public:
    SequencerClock (SequencerFlags& flags, std::atomic<int>& currentStep);

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }
    void setConstructionTime (double ms) noexcept { constructionTimeMs = ms; }

    /** Takes this block's host transport and settings; nowMs is the millisecond counter. */
    void beginBlock (const HostTransport& transport, const ClockSettings& settings, double nowMs) noexcept;

    /** Advances the clock to sample i of the block. */
    StepTrigger tick (int sampleIndex) noexcept;

    void endBlock() noexcept { hostWasPlaying = flags.hostPlaying.load(); }

    double getBpm() const noexcept { return bpm; }
    double getBeatPosition() const noexcept { return beatPosition; }
    bool isActive() const noexcept { return active; }
    bool isInternalPlaying() const noexcept { return internalPlaying; }
    int getPageOffset() const noexcept { return pageOffset; }
    int getLaneLength (int lane) const noexcept { return laneLengths[(size_t) lane]; }
    double getStepLengthBeats() const noexcept { return stepLength; }

    static constexpr std::array<double, 9> clockMultiplierStepLengths { 5.0, 4.0, 3.0, 2.0, 1.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0 };

private:
    static int floorMod (std::int64_t value, int length) noexcept;
    std::int64_t stepCounter (double beat) const noexcept;
    void setQuietSpan (std::int64_t counter, double beat) noexcept;

    SequencerFlags& flags;
    std::atomic<int>& currentStep;
    double sampleRate = 44100.0;
    double constructionTimeMs = 0.0;

    // Kept across blocks.
    int lastStep = -1;
    std::int64_t lastStepCounter = 0, savedStepOffset = 0, stepOffset = 0;
    double lastBeat = 0.0;
    bool haveLastPosition = false, restartPending = false, firstBlockDone = false, hostWasPlaying = false;
    long long joinWaitSamples = 0;
    double internalBeat = 0.0, beatPosition = 0.0;
    int lastClockMultIndex = -1;
    double quietFrom = 0.0, quietUntil = 0.0; // beats where a sample can only repeat the last step counter

    // This block's decisions.
    double bpm = 120.0, beatsPerSample = 0.0, blockStartPpq = 0.0, stepLength = 0.25, swing = 0.0;
    bool resetOnStart = false, internalPlaying = false, active = false, hostJustStarted = false, clockMultChanged = false;
    int pageOffset = 0;
    std::array<int, 4> laneLengths { 16, 16, 16, 16 };
};

} // namespace zantor
