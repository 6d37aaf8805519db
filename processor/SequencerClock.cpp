/*
 * Drives the step sequencer. beginBlock turns the host transport, the shared flags and the
 * settings into this block's mode, tempo, step length, swing and lane lengths. tick then maps each
 * sample's beat to a step counter and sounds a step when that counter moves on. Starts, resets,
 * joins and realignments only shift stepOffset. Flags shared with other threads are read per
 * sample, and one-shot requests are taken with consume. A quiet span caches the beats where the
 * counter cannot change, so most samples return early. beginBlock must run before a block's ticks
 * and endBlock after them, because endBlock records the playing state that the next block's start
 * and stop edges compare against.
 */
#include "processor/SequencerClock.h"

#include "processor/ParameterLayout.h"

#include <cmath>

namespace zantor
{

namespace
{
/** Takes a one-shot request. The plain load first keeps the common case, no request,
    free of a locked instruction on every sample. */
bool consume (std::atomic<bool>& request) noexcept
{
    // exchange hands back the old value, so each request is seen as true by exactly one caller.
    return request.load (std::memory_order_relaxed) && request.exchange (false);
}

/** std::floor through an integer conversion, where the value allows one: the clock
    takes it every sample. */
double floorBeats (double x) noexcept
{
    // Values of 1e15 or more, infinities and NaN fail this test and go to std::floor. Converting
    // them to int64 could overflow.
    if (! (std::abs (x) < 1.0e15))
        return std::floor (x);

    // The cast truncates toward zero, which lands one above the floor for negative fractions. For
    // example, -2.5 gives -2, which becomes -3.
    const auto whole = (double) (std::int64_t) x;
    return whole > x ? whole - 1.0 : whole;
}
} // namespace

// flags and currentStep are held by reference, so both must outlive the clock.
SequencerClock::SequencerClock (SequencerFlags& flagsToUse, std::atomic<int>& currentStepToUse)
    : flags (flagsToUse), currentStep (currentStepToUse)
{
}

int SequencerClock::floorMod (std::int64_t value, int length) noexcept
{
    // C++ % keeps the sign of the dividend. For example, -3 % 16 is -3, which is shifted to 13.
    const auto m = value % length;
    return (int) (m < 0 ? m + length : m);
}

std::int64_t SequencerClock::stepCounter (double beat) const noexcept
{
    // Steps come in pairs; the second of each pair is late by swing x a step.
    const auto pairLength = 2.0 * stepLength;
    // Example: with stepLength 0.25 and swing 0.2, the pairLength is 0.5. Beat 0.9 gives pair 1
    // and rest 0.4. The second step of the pair starts at 0.25 x 1.2 = 0.3, so the counter is 3.
    const auto pair = floorBeats (beat / pairLength);
    const auto rest = beat - pair * pairLength;
    return 2 * (std::int64_t) pair + (rest >= stepLength * (1.0 + swing) ? 1 : 0);
}

void SequencerClock::setQuietSpan (std::int64_t counter, double beat) noexcept
{
    // The beats that give this counter, less a margin far wider than the rounding of
    // stepCounter's arithmetic, so that every beat inside gives the same counter.
    const auto pairLength = 2.0 * stepLength;
    // Integer division rounds the pair index down for negative counters too. Counters -1 and -2
    // fall in pair -1, and -3 falls in pair -2.
    const auto pairStart = (double) (counter >= 0 ? counter / 2 : -((1 - counter) / 2)) * pairLength;
    const auto secondStart = pairStart + stepLength * (1.0 + swing);
    // The margin grows with the size of the beat, in step with the absolute rounding of the
    // division in stepCounter.
    const auto margin = 1.0e-9 * (std::abs (beat) + 1.0);
    const bool second = (counter & 1) != 0;
    // An even counter spans from its pair start to the swung second step. An odd counter spans
    // from there to the next pair start.
    quietFrom = (second ? secondStart : pairStart) + margin;
    quietUntil = (second ? pairStart + pairLength : secondStart) - margin;
}

void SequencerClock::beginBlock (const HostTransport& transport, const ClockSettings& settings, double nowMs) noexcept
{
    // The span is cleared on every block, because the step length, swing or page may change at
    // this point.
    quietFrom = quietUntil = 0.0;
    flags.hostPositionValid = transport.hasPosition;
    flags.hostTempoTimes10 = transport.tempoTimes10();
    blockStartPpq = transport.ppqPosition;

    const auto playing = transport.playing;
    hostJustStarted = false;

    auto cancelJoinAndRun = [this]
    {
        flags.internalRunning = false;
        flags.joinPending = false;
        flags.joinTargetStep = -1;
    };

    // This branch runs for the first block only, and only if the host is already playing then.
    if (! firstBlockDone && playing)
    {
        // An instance created while the host already plays stays stopped until the user starts it.
        cancelJoinAndRun();
        // A first block within 500 ms of construction counts as creation during playback. A later
        // first block starts unless the user has stopped the sequencer.
        if (nowMs - constructionTimeMs < 500.0)
        {
            flags.stoppedByUser = true;
            flags.startRequested = false;
        }
        else if (! flags.stoppedByUser)
        {
            flags.startRequested = true;
        }
    }
    else if (firstBlockDone && playing && ! hostWasPlaying)
    {
        cancelJoinAndRun();
        if (! flags.stoppedByUser)
            flags.startRequested = true;
        // tick reads this once, at the block's first sample that is not quiet, and then clears it.
        hostJustStarted = true;
    }
    else if (! playing && hostWasPlaying)
    {
        // On the host's stop edge, a pending start is dropped as well as any internal run or join.
        cancelJoinAndRun();
        flags.startRequested = false;
    }

    firstBlockDone = true;
    flags.hostPlaying = playing;

    resetOnStart = settings.resetOnStart;
    if (! flags.joinPending)
        flags.joinTargetStep = -1;

    const bool stopped = flags.stoppedByUser;
    // The internal clock runs only while the host is stopped, internalRunning is set, and the user
    // has not stopped the sequencer.
    internalPlaying = ! playing && flags.internalRunning && ! stopped;
    active = (playing || internalPlaying) && ! stopped;
    bpm = internalPlaying ? settings.tempo : transport.bpm;

    const auto multIndex = settings.clockMultIndex;
    clockMultChanged = lastClockMultIndex >= 0 && multIndex != lastClockMultIndex;
    lastClockMultIndex = multIndex;
    // The index is clamped to the nine table entries, and the table value is scaled by 0.25. For
    // example, index 4 gives a step of 0.25 beats.
    stepLength = clockMultiplierStepLengths[(size_t) juce::jlimit (0, 8, multIndex)] * 0.25;
    swing = juce::jlimit (0.0, 0.5, settings.swing);

    const bool chain = flags.chainMode;
    // In chain mode the steps count from 0 across all numSteps. Otherwise page 0 or 1 selects an
    // offset of stepsPerPage.
    pageOffset = chain ? 0 : juce::jlimit (0, 1, flags.currentPage.load()) * stepsPerPage;
    const int longest = chain ? numSteps : stepsPerPage;
    // A choice is the lane length minus 1, clamped to 1..longest. For example, choice 15 gives 16.
    for (size_t lane = 0; lane < laneLengths.size(); ++lane)
        laneLengths[lane] = juce::jlimit (1, longest, juce::roundToInt (settings.laneChoices[lane]) + 1);

    if (internalPlaying && consume (flags.restartInternalClock))
        internalBeat = 0.0;

    // For example, 120 bpm at 48000 Hz gives 120 / 2880000, which is 1/24000 of a beat per sample.
    beatsPerSample = bpm / (60.0 * sampleRate);
}

StepTrigger SequencerClock::tick (int sampleIndex) noexcept
{
    StepTrigger trigger;

    // While idle, a reset is still taken at once. Clearing lastStep makes the first active sample
    // sound.
    if (! active)
    {
        beatPosition += beatsPerSample;
        if (consume (flags.resetRequested))
        {
            stepOffset = 0;
            currentStep = pageOffset;
            restartPending = true;
            internalBeat = 0.0;
        }
        lastStep = -1;
        haveLastPosition = false;
        flags.resyncRequested = false;
        return trigger;
    }

    double b;
    if (internalPlaying)
    {
        b = internalBeat;
        beatPosition = b;
        internalBeat += beatsPerSample;
    }
    else if (flags.hostPositionValid)
    {
        // The host's block start position plus this sample's share of the block, so every sample
        // takes its beat from the host afresh.
        b = blockStartPpq + sampleIndex * beatsPerSample;
        beatPosition = b;
    }
    else
    {
        // Without a host position every block counts from beat 0.
        beatPosition += beatsPerSample;
        b = sampleIndex * beatsPerSample;
    }

    // Inside the span of the step counter that last sounded or was taken over, with no
    // request pending, a sample sounds nothing and changes nothing but the last beat.
    if (b >= quietFrom && b < quietUntil && ! flags.startRequested.load (std::memory_order_relaxed)
        && ! flags.resetRequested.load (std::memory_order_relaxed) && ! flags.joinPending.load (std::memory_order_relaxed)
        && ! flags.resyncRequested.load (std::memory_order_relaxed))
    {
        lastBeat = b;
        return trigger;
    }

    const auto c = stepCounter (b);
    const int pitchLength = laneLengths[0];

    bool start = consume (flags.startRequested);
    const bool justStarted = hostJustStarted;
    hostJustStarted = false;
    bool waiting = false, realigned = false;

    if (flags.hostPlaying && ! internalPlaying && flags.joinPending)
    {
        if (flags.joinTargetStep < 0)
        {
            // The target is the current counter, or the last counter played minus the offset if
            // that is later. The join then waits until the counter passes the target.
            auto target = c;
            if (lastStep >= 0 && haveLastPosition && lastStepCounter - stepOffset > target)
                target = lastStepCounter - stepOffset;
            flags.joinTargetStep = target;
            joinWaitSamples = 0;
        }

        ++joinWaitSamples;
        const auto tempo = bpm > 0.0 ? bpm : 120.0;
        // The join gives up after two steps' worth of samples. For example, 120 bpm, a step of
        // 0.25 beats and 48000 Hz give 12000 samples.
        const auto twoSteps = (60.0 / tempo) * 2.0 * stepLength * sampleRate;

        if (c > flags.joinTargetStep || (double) joinWaitSamples > twoSteps)
        {
            flags.joinPending = false;
            flags.joinTargetStep = -1;
            joinWaitSamples = 0;
            start = true;
        }
        else
        {
            waiting = true;
        }
    }

    if (! waiting)
    {
        if (consume (flags.resetRequested))
        {
            // With a start, the counter restarts at 0 now. Without one, restartPending turns the
            // next step that sounds into the page's first step.
            restartPending = true;
            if (start)
            {
                stepOffset = -c;
                restartPending = false;
                lastStep = -1;
            }
        }
        else if (start || (justStarted && ! internalPlaying))
        {
            // A start continues after the last step played, unless it restarts.
            const int current = currentStep;
            // Example: pitchLength 16 and current pageOffset + 15 give next 0, while current 3
            // gives 4. stepOffset = next - c then makes s equal next at this sample.
            const int next = (resetOnStart || restartPending || current < 0)
                                 ? 0
                                 : (floorMod (current - pageOffset, pitchLength) + 1) % pitchLength;
            stepOffset = next - c;
            restartPending = false;
            lastStep = -1;
        }

        if (clockMultChanged && ! justStarted && ! restartPending)
        {
            // A new step length keeps the current step and goes on from it.
            const int current = currentStep;
            if (current >= 0)
            {
                // The offset makes s index the current step again. Setting lastStep keeps the step
                // from sounding twice.
                stepOffset = floorMod (current - pageOffset, pitchLength) - c;
                lastStep = current;
                realigned = true;
            }
            clockMultChanged = false;
        }

        // A page change request is discarded here; pageOffset was already taken from currentPage
        // in beginBlock.
        consume (flags.pageChanged);
    }

    auto s = c + stepOffset;

    if (flags.resyncRequested)
    {
        // Back from bypass: take over the position without sounding a step.
        lastStepCounter = s;
        // The step and counter are adopted without a trigger, so leaving bypass makes no sound.
        lastStep = pageOffset + floorMod (s, pitchLength);
        flags.resyncRequested = false;
    }
    else if (waiting)
    {
    }
    else if (lastStep < 0)
    {
        // The first non-waiting sample after a start, a reset with start, or an idle spell sounds
        // at once.
        trigger.sounds = true;
    }
    else
    {
        if (realigned || stepOffset != savedStepOffset)
            lastStepCounter = s; // a moved offset is not progress

        // A jump is the beat going back more than 0.001, or forward more than one sample plus 0.1
        // beats, as a loop or locate does. After a jump, any change of counter sounds, including a
        // backward one.
        const bool jumped = haveLastPosition && (b < lastBeat - 0.001 || b > lastBeat + beatsPerSample + 0.1);

        if (! jumped)
        {
            // Without a jump, only forward progress sounds, so a repeated or earlier counter never
            // retriggers.
            trigger.sounds = s > lastStepCounter;
        }
        else
        {
            trigger.sounds = s != lastStepCounter;
            lastStepCounter = s;
        }
    }

    lastBeat = b;
    haveLastPosition = true;
    savedStepOffset = stepOffset;

    if (trigger.sounds)
    {
        int step = pageOffset + floorMod (s, pitchLength);

        // A pending restart makes this step the page's first. The offset is reset so the counters
        // that follow go on from 0.
        if (restartPending)
        {
            stepOffset = -c;
            restartPending = false;
            s = 0;
            step = pageOffset;
        }

        lastStepCounter = s;
        lastStep = step;
        currentStep = step;

        trigger.pitchStep = step;
        // Each lane wraps at its own length. For example, at s 20, lengths 16 and 12 give steps 4
        // and 8 past pageOffset.
        trigger.velocityStep = pageOffset + floorMod (s, laneLengths[1]);
        trigger.modAStep = pageOffset + floorMod (s, laneLengths[2]);
        trigger.modBStep = pageOffset + floorMod (s, laneLengths[3]);
    }

    // A span is set only when this sample left the counter and offset as they were, so the early
    // return cannot skip a change.
    if (lastStep >= 0 && lastStepCounter == s && stepOffset == savedStepOffset && ! clockMultChanged)
        setQuietSpan (c, b);
    else
        quietFrom = quietUntil = 0.0;

    return trigger;
}

} // namespace zantor
