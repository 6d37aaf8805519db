#include "processor/LadderFilter.h"

#include <algorithm>

namespace zantor
{

namespace
{

constexpr int internalSteps = 4;

float softClip (float v) noexcept
{
    if (v > 3.0f)
        return 1.0f;

    if (v < -3.0f)
        return -1.0f;

    const auto v2 = v * v;
    return v * (v2 + 27.0f) / (9.0f * v2 + 27.0f);
}

} // namespace

LadderFilter::LadderFilter() noexcept
{
    reset (44100.0f);
}

void LadderFilter::reset (float newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    cutoff = 0.0f;
    hpCutoff = 0.0f;
    resonance = 0.0f;
    g = 1.0f;
    k = 0.0f;
    compensation = 1.0f;
    feedForward = 0.5f;
    hpCoefficient = 0.1f;
    highPass = false;
    noiseFloor = 0.0f;
    clearStates();
}

void LadderFilter::updateCutoff (float fc) noexcept
{
    cutoff = fc;

    const auto w = juce::MathConstants<float>::twoPi * fc / ((float) internalSteps * sampleRate);
    const auto w2 = w * w;
    g = 0.9892f * w - 0.4324f * w2 + 0.1381f * w2 * w - 0.0202f * w2 * w2;
    compensation = 1.006f + 0.0536f * w - 0.095f * w2 - 0.05f * w2 * w2;
}

void LadderFilter::updateResonance (float r) noexcept
{
    resonance = r;
    const auto r2 = r * r;
    k = 0.4f * r2 * r2 + 4.0f * r;
    noiseFloor = juce::jlimit (0.0f, 1.0f, (r - noiseFloorResonance) * 10.0f) * 0.000001f;
}

bool LadderFilter::isAtRest() const noexcept
{
    auto isZero = [] (const std::array<float, 4>& states)
    {
        return std::all_of (states.begin(), states.end(), [] (float v) { return v == 0.0f; });
    };

    return noiseFloor == 0.0f && previousInput == 0.0f && hpLow == 0.0f && hpBand == 0.0f
           && isZero (stageInput) && isZero (stageOutput);
}

float LadderFilter::processHighPass (float x) noexcept
{
    // Only the high-pass needs its coefficient, so it follows the cutoff here.
    if (hpCutoff != cutoff)
    {
        hpCutoff = cutoff;
        hpCoefficient = juce::jlimit (0.0f, 0.8f, 2.0f * std::sin (juce::MathConstants<float>::pi * std::min (cutoff, 0.33f * sampleRate) / sampleRate));
    }

    const auto q = juce::jlimit (0.02f, 1.0f, 1.0f - 0.24f * k);
    const auto hp = x - hpLow - q * hpBand;
    hpBand += hpCoefficient * hp;
    hpLow += hpCoefficient * hpBand;

    if (! std::isfinite (hpBand))
    {
        hpLow = 0.0f;
        hpBand = 0.0f;
        return 0.0f;
    }

    return hp;
}

float LadderFilter::processLowPass (float x) noexcept
{
    if (noiseFloor > 0.0f)
        x += noiseFloor * random.nextWhite();

    const auto feedback = k * compensation;
    const auto fed = x * feedForward;
    const auto inputStep = (x - previousInput) / (float) internalSteps;
    auto inputs = stageInput;
    auto outputs = stageOutput;
    auto sum = 0.0f;

    // The input is interpolated from this sample back towards the previous one.
    for (int n = 0; n < internalSteps; ++n)
    {
        auto y = softClip (x - inputStep * (float) n - (outputs[3] - fed) * feedback);

        for (size_t s = 0; s < 4; ++s)
        {
            const auto input = 0.7692308f * y + 0.23076925f * inputs[s];
            inputs[s] = y;
            outputs[s] += (input - outputs[s]) * g;
            y = outputs[s];
        }

        sum += y;
    }

    stageInput = inputs;
    stageOutput = outputs;
    previousInput = x;
    const auto out = sum * (1.0f / (float) internalSteps);

    if (! std::isfinite (out))
    {
        clearStates();
        return 0.0f;
    }

    return out;
}

void LadderFilter::clearStates() noexcept
{
    stageInput.fill (0.0f);
    stageOutput.fill (0.0f);
    previousInput = 0.0f;
    hpLow = 0.0f;
    hpBand = 0.0f;
}

} // namespace zantor
