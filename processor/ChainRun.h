#pragma once

#include "processor/FloatLanes.h"
#include "processor/LadderFilter.h"
#include "processor/Modulation.h"
#include "processor/Saturator.h"
#include "processor/Voice.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace zantor
{

/** A run of consecutive samples of the voice's output, waiting for the rest of the
    chain: the filter's cutoff and resonance from their modulation, the pre drive,
    the filter, volume and VCA, the post drive and the pan. Only the filter keeps state
    from one sample to the next, so everything around it runs four samples at a time,
    through the same arithmetic as one sample at a time. */
class ChainRun
{
public:
    static constexpr int maxLength = 64;

    /** What holds still over the run: a step that sounds starts a new one. */
    struct Settings
    {
        ModulationTargets laneSums;  // the mod lanes' sums
        int lfoKind = 0;             // what the LFO adds to, 0 for nothing
        float lfoDepth = 0.0f;       // what the LFO at 1 adds there
        float vcfEgAmt = 0.0f, noiseVcfMod = 0.0f, preTrim = 1.0f;
    };

    /** The smoothed parameters that the run takes one value per sample of. */
    enum Smoothed { baseCutoff, resonance, volume, preDrive, postDrive, numSmoothed };

    bool isEmpty() const noexcept  { return length == 0; }
    bool isFull() const noexcept   { return length == maxLength; }

    void push (const VoiceOutput& out, float lfoValue) noexcept
    {
        const auto i = (std::size_t) length++;
        mix[i] = out.mix;
        vcaGain[i] = out.vcaGain;
        filterEnvelope[i] = out.filterEnvelope;
        whiteNoise[i] = out.whiteNoise;
        noiseBypassed[i] = out.noiseBypassed;
        clickBypassed[i] = out.clickBypassed;
        lfo[i] = lfoValue;
    }

    /** Takes the run's values of one smoothed parameter, as its getNextValue would
        give them sample by sample. */
    void take (Smoothed which, juce::SmoothedValue<float>& smoother) noexcept;

    /** Works out each sample's cutoff, resonance and driven filter input. */
    void prepareFilterInput (const Settings& settings, Saturator& preSaturator) noexcept;

    /** Filters the run's driven input. */
    void filter (LadderFilter& ladder) noexcept
    {
        ladder.processRun (cutoff.data(), resonanceSetting.data(), driven.data(), filtered.data(), length);
    }

    /** The rest of the chain into left and, when it is not null, right; then the run
        is empty. */
    void finish (const Settings& settings, Saturator& postSaturator, float* left, float* right) noexcept;

private:
    // Three lanes past the end, so the last samples form a whole group of four; what
    // those lanes hold is worked on and never used.
    using Buffer = std::array<float, maxLength + 3>;

    int length = 0;
    Buffer mix {}, vcaGain {}, filterEnvelope {}, whiteNoise {}, noiseBypassed {}, clickBypassed {}, lfo {};
    std::array<Buffer, numSmoothed> smoothed {};
    Buffer cutoff {}, resonanceSetting {}, driven {}, filtered {};
};

} // namespace zantor
