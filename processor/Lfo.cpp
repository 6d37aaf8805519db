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

double Lfo::freeRunningIncrement (float rate, bool sync, double bpm, double sampleRate) noexcept
{
    return sync ? syncDivisionCyclesPerBeat (nearestSyncDivision (rate)) * bpm / (60.0 * sampleRate)
                : rate / sampleRate;
}

void Lfo::step (double increment, int wave) noexcept
{
    phase += increment;
    if (phase >= 1.0)
    {
        phase -= std::floor (phase);
        if (wave == sampleAndHold)
            heldRandom = random.nextWhite();
    }
}

float Lfo::advance (int wave, float rate, bool sync, bool retrig, double bpm, double beatPosition, double sampleRate) noexcept
{
    if (! sync || retrig)
    {
        beatLocked = false;
        step (freeRunningIncrement (rate, sync, bpm, sampleRate), wave);
    }
    else
    {
        // Locked to the beat, so instances at one tempo stay in phase.
        const auto x = syncDivisionCyclesPerBeat (nearestSyncDivision (rate)) * beatPosition;
        const auto cycle = std::floor (x);
        phase = x - cycle;
        if (wave == sampleAndHold && (! beatLocked || (long long) cycle != lastCycle))
            heldRandom = random.nextWhite();
        lastCycle = (long long) cycle;
        beatLocked = true;
    }

    value = waveValue (wave);
    return value;
}

void Lfo::advanceFreeRunning (int numSamples, int wave, float rate, bool sync, double bpm, double sampleRate) noexcept
{
    if (numSamples <= 0)
        return;

    beatLocked = false;
    const auto increment = freeRunningIncrement (rate, sync, bpm, sampleRate);
    for (int i = 0; i < numSamples; ++i)
        step (increment, wave);

    value = waveValue (wave);
}

float Lfo::waveValue (int wave) const noexcept
{
    const auto p = (float) phase;
    switch (wave)
    {
        case triangle: return 1.0f - 4.0f * std::abs (p - 0.5f);
        case saw: return 2.0f * p - 1.0f;
        case square: return p < 0.5f ? 1.0f : -1.0f;
        default: return heldRandom;
    }
}

} // namespace zantor
