#pragma once

#include <array>
#include <atomic>

namespace zantor
{

/** One sequencer step as the render reads it. */
struct StepValues
{
    float pitch = 0.0f;     // note number, 0..120, fractions allowed
    float velocity = 0.0f;  // 0..1; 0 only retunes the voice
    float modA = 0.0f;      // 0..1
    float modB = 0.0f;      // 0..1
};

/** The 16 steps' values, copied from the parameters at the start of every block,
    and the last step the sequencer played. */
struct SequencerState
{
    static constexpr int numSteps = 16;

    std::array<StepValues, numSteps> steps {};
    double sampleRate = 44100.0;
    std::atomic<int> currentStep { -1 }; // also read by the editor and the remote
};

} // namespace zantor
