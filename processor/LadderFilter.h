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

    void setCutoff (float hz) noexcept;

    /** 0..1; the top tenth adds a tiny noise floor so the ladder can self-oscillate
        from silence. */
    void setResonance (float r) noexcept;

    float processSample (float x) noexcept;

    /** True while silent input would leave it silent: no state and no noise floor. */
    bool isAtRest() const noexcept;

    bool highPass = false;

    /** Above this resonance the low-pass adds its noise floor. */
    static constexpr float noiseFloorResonance = 0.9f;

private:
    float processHighPass (float x) noexcept;
    float processLowPass (float x) noexcept;
    void clearStates() noexcept;

    float sampleRate = 44100.0f;
    float cutoff = 0.0f, hpCutoff = 0.0f, resonance = 0.0f; // what the coefficients were computed for

    float g = 1.0f;
    float k = 0.0f;
    float compensation = 1.0f;
    float feedForward = 0.5f;
    float previousInput = 0.0f;
    float hpCoefficient = 0.1f;
    float hpLow = 0.0f, hpBand = 0.0f;
    float noiseFloor = 0.0f;
    Random48 random;
    std::array<float, 4> stageInput {}, stageOutput {};
};

} // namespace zantor
