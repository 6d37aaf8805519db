#pragma once

#include <array>

#include "processor/Random48.h"

namespace zantor
{

/** The voice's filter: a four-stage saturating ladder low-pass (run four times per
    sample) with resonance, or a state-variable high-pass. */
class LadderFilter
{
public:
    LadderFilter() noexcept;

    /** Back to the starting coefficients and silent states at a sample rate. */
    void reset (float newSampleRate) noexcept;

    /** The render sets the cutoff and the resonance every sample, mostly to the values
        they have: those return at once. */
    void setCutoff (float hz) noexcept
    {
        const auto fc = juce::jlimit (5.0f, 0.425f * sampleRate, hz);
        if (fc != cutoff)
            updateCutoff (fc);
    }

    /** 0..1; the top tenth adds a tiny noise floor so the ladder can self-oscillate
        from silence. */
    void setResonance (float r) noexcept
    {
        r = juce::jlimit (0.0f, 1.0f, r);
        if (r != resonance)
            updateResonance (r);
    }

    float processSample (float x) noexcept { return highPass ? processHighPass (x) : processLowPass (x); }

    /** processSample over a run of samples, each after setting its own cutoff and
        resonance. */
    void processRun (const float* cutoffHz, const float* resonances, const float* input, float* output, int numSamples) noexcept;

    /** True while silent input would leave it silent: no state and no noise floor. */
    bool isAtRest() const noexcept;

    bool highPass = false;

    /** Above this resonance the low-pass adds its noise floor. */
    static constexpr float noiseFloorResonance = 0.9f;

private:
    void updateCutoff (float fc) noexcept;
    void updateResonance (float r) noexcept;
    float processHighPass (float x) noexcept;
    float processLowPass (float x) noexcept;

    /** The four stages' state, kept apart so a run can hold it in registers. */
    struct LadderState
    {
        std::array<float, 4> inputs {}, outputs {};
        float previousInput = 0.0f;
    };

    float lowPassStep (LadderState& state, float x) noexcept;
    void clearStates() noexcept;

    float sampleRate = 44100.0f;
    float cutoff = 0.0f, hpCutoff = 0.0f, resonance = 0.0f; // what the coefficients were computed for

    float g = 1.0f;
    float k = 0.0f;
    float compensation = 1.0f;
    float feedForward = 0.5f;
    float hpCoefficient = 0.1f;
    float hpLow = 0.0f, hpBand = 0.0f;
    float noiseFloor = 0.0f;
    Random48 random;
    LadderState ladder;
};

} // namespace zantor
