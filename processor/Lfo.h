#pragma once

#include "processor/Random48.h"

#include <cmath>

namespace zantor
{

/** The LFO: triangle, saw, square or sample-and-hold, running free in Hz, free at a
    tempo division, or locked to the beat position. */
class Lfo
{
public:
    enum Wave
    {
        triangle = 0,
        saw = 1,
        square = 2,
        sampleAndHold = 3
    };

    /** Back to the start of the cycle; sample-and-hold draws a new value. */
    void retrigger (int wave) noexcept;

    /** One sample: rate in Hz (read as a tempo division while synced). Returns the
        value, -1..1. Inline: the render calls it every sample. */
    float advance (int wave, float rate, bool sync, bool retrig, double bpm, double beatPosition, double sampleRate) noexcept
    {
        if (sync && ! retrig)
        {
            advanceBeatLocked (wave, rate, beatPosition);
        }
        else
        {
            beatLocked = false;
            step (sync ? syncedIncrement (rate, bpm, sampleRate) : rate / sampleRate, wave);
        }

        value = waveValue (wave);
        return value;
    }

    /** numSamples calls of advance at once, for an LFO that runs free (not synced, or
        retriggered): the phase moves sample by sample as it would there. */
    void advanceFreeRunning (int numSamples, int wave, float rate, bool sync, double bpm, double sampleRate) noexcept;

    float getValue() const noexcept { return value; }
    float getPhase() const noexcept { return (float) phase; }

    void seed (juce::uint64 newSeed) noexcept { random.setSeed (newSeed); }

private:
    static double syncedIncrement (float rate, double bpm, double sampleRate) noexcept;
    void advanceBeatLocked (int wave, float rate, double beatPosition) noexcept;

    void step (double increment, int wave) noexcept
    {
        phase += increment;
        if (phase >= 1.0)
        {
            phase -= std::floor (phase);
            if (wave == sampleAndHold)
                heldRandom = random.nextWhite();
        }
    }

    float waveValue (int wave) const noexcept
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

    double phase = 0.0;
    float value = 0.0f;
    float heldRandom = 0.0f;
    Random48 random;
    long long lastCycle = 0;
    bool beatLocked = false;
};

} // namespace zantor
