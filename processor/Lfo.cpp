/*
 * Moves the LFO's phase in one of two ways. While it is synced and not retriggered, it follows the
 * host's beat position; otherwise it adds a per-sample increment, in Hz or as a tempo division.
 * Sample-and-hold draws a new random value whenever a cycle boundary is crossed.
 */
#include "processor/Lfo.h"

#include "processor/ValueText.h"

#include <cmath>

namespace zantor
{

void Lfo::retrigger (int wave) noexcept
{
    phase = 0.0;
    if (wave == sampleAndHold)
        heldRandom = random.nextWhite();
}

double Lfo::syncedIncrement (float rate, double bpm, double sampleRate) noexcept
{
    // Cycles per beat times beats per sample: 1 cycle per beat at 120 BPM and 48000 Hz gives 120 /
    // 2880000, or 1/24000 per sample.
    return syncDivisionCyclesPerBeat (nearestSyncDivision (rate)) * bpm / (60.0 * sampleRate);
}

void Lfo::advanceBeatLocked (int wave, float rate, double beatPosition) noexcept
{
    // Locked to the beat, so instances at one tempo stay in phase.
    const auto x = syncDivisionCyclesPerBeat (nearestSyncDivision (rate)) * beatPosition;
    const auto cycle = std::floor (x);
    phase = x - cycle;
    // A draw comes on the first locked sample after free running, or whenever the whole-cycle
    // count changes, including when the position jumps backwards.
    if (wave == sampleAndHold && (! beatLocked || (long long) cycle != lastCycle))
        heldRandom = random.nextWhite();
    lastCycle = (long long) cycle;
    beatLocked = true;
}

void Lfo::advanceFreeRunning (int numSamples, int wave, float rate, bool sync, double bpm, double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    beatLocked = false;
    const auto increment = sync ? syncedIncrement (rate, bpm, sampleRate) : rate / sampleRate;
    for (int i = 0; i < numSamples; ++i)
        step (increment, wave);

    // Set once after the run, as advance would leave it after its last call.
    value = waveValue (wave);
}

} // namespace zantor
