#pragma once

#include <cmath>

namespace zantor
{

/** One exponentially decaying envelope: each sample the level is multiplied by a
    coefficient, so the level falls to 1/e of its start in the decay time. */
class EnvelopeStage
{
public:
    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        updateCoefficient();
    }

    /** A decay of 0 or less silences the stage at its next step. */
    void setDecay (float seconds) noexcept
    {
        // The render sets the decays every sample; an unchanged time keeps its coefficient
        // (a zero coefficient is cheap to recompute and may still be the constructor's).
        if (seconds == decaySeconds && coefficient > 0.0f)
            return;

        decaySeconds = seconds;
        updateCoefficient();
    }

    void trigger (float startLevel) noexcept  { level = startLevel; }

    /** Decays by one sample and returns the new level. */
    float advance() noexcept
    {
        level *= coefficient;
        return level;
    }

    float getLevel() const noexcept        { return level; }
    float getDecay() const noexcept        { return decaySeconds; }
    float getCoefficient() const noexcept  { return coefficient; }
    double getSampleRate() const noexcept  { return sampleRate; }

private:
    void updateCoefficient() noexcept
    {
        coefficient = (sampleRate > 0.0 && decaySeconds > 0.0f)
                          ? (float) std::exp (-1.0 / (sampleRate * (double) decaySeconds))
                          : 0.0f;
    }

    double sampleRate = 44100.0;
    float decaySeconds = 0.5f;
    float coefficient = 0.0f;
    float level = 0.0f;
};

} // namespace zantor
