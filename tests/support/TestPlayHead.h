#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** A host transport for tests: plays at a tempo and derives its position from the
    samples rendered so far, as a DAW does. */
struct TestPlayHead final : juce::AudioPlayHead
{
    bool playing = false;
    double bpm = 120.0;
    double sampleRate = 48000.0;
    juce::int64 samplePosition = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);
        info.setTimeInSamples (samplePosition);
        info.setPpqPosition ((double) samplePosition * bpm / (60.0 * sampleRate));
        return info;
    }

    void advance (int numSamples)
    {
        if (playing)
            samplePosition += numSamples;
    }
};
