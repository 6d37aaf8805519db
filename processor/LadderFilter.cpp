#include "processor/LadderFilter.h"

#include "processor/FloatLanes.h"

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

/** The stage gain g and the resonance compensation at a cutoff fc (Hz): a fit of
    the ladder's tuning, for one sample or four. */
template <typename T>
void stageTerms (T fc, float sampleRate, T& g, T& compensation) noexcept
{
    const auto w = T (juce::MathConstants<float>::twoPi) * fc / T ((float) internalSteps * sampleRate);
    const auto w2 = w * w;
    g = T (0.9892f) * w - T (0.4324f) * w2 + T (0.1381f) * w2 * w - T (0.0202f) * w2 * w2;
    compensation = T (1.006f) + T (0.0536f) * w - T (0.095f) * w2 - T (0.05f) * w2 * w2;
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
    stageTerms (fc, sampleRate, g, compensation);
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

    return noiseFloor == 0.0f && ladder.previousInput == 0.0f && hpLow == 0.0f && hpBand == 0.0f
           && isZero (ladder.inputs) && isZero (ladder.outputs);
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
    return lowPassStep (ladder, x);
}

forcedinline float LadderFilter::lowPassStep (LadderState& state, float x) noexcept
{
    if (noiseFloor > 0.0f)
        x += noiseFloor * random.nextWhite();

    const auto feedback = k * compensation;
    const auto fed = x * feedForward;
    const auto inputStep = (x - state.previousInput) / (float) internalSteps;
    auto inputs = state.inputs;
    auto outputs = state.outputs;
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

    state.inputs = inputs;
    state.outputs = outputs;
    state.previousInput = x;
    const auto out = sum * (1.0f / (float) internalSteps);

    if (! std::isfinite (out))
    {
        clearStates();
        state = {};
        return 0.0f;
    }

    return out;
}

void LadderFilter::processRun (const float* cutoffHz, const float* resonances, const float* input, float* output, int numSamples) noexcept
{
    if (highPass)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            setResonance (resonances[i]);
            setCutoff (cutoffHz[i]);
            output[i] = processHighPass (input[i]);
        }
        return;
    }

    // The low-pass follows its cutoff every sample: its terms are worked out four
    // samples at a time, as setCutoff would work them out one by one. The stages'
    // state stays local to the loop, where the output cannot alias it.
    auto state = ladder;

    for (int i = 0; i < numSamples; i += 4)
    {
        const auto count = std::min (4, numSamples - i);
        std::array<float, 4> fc {}, gains, compensations;

        // A last, partial group is padded with copies of its last cutoff.
        if (count == 4)
            Lanes::load (cutoffHz + i).store (fc.data());
        else
            for (int j = 0; j < 4; ++j)
                fc[(size_t) j] = cutoffHz[i + std::min (j, count - 1)];

        const auto limited = Lanes::load (fc.data()).limitedTo (5.0f, 0.425f * sampleRate);
        Lanes groupGains, groupCompensations;
        stageTerms (limited, sampleRate, groupGains, groupCompensations);
        limited.store (fc.data());
        groupGains.store (gains.data());
        groupCompensations.store (compensations.data());

        for (int j = 0; j < count; ++j)
        {
            setResonance (resonances[i + j]);
            cutoff = fc[(size_t) j];
            g = gains[(size_t) j];
            compensation = compensations[(size_t) j];
            output[i + j] = lowPassStep (state, input[i + j]);
        }
    }

    ladder = state;
}

void LadderFilter::clearStates() noexcept
{
    ladder = {};
    hpLow = 0.0f;
    hpBand = 0.0f;
}

} // namespace zantor
