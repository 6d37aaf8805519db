#pragma once

#include <array>
#include <cstddef>

namespace zantor
{

/** What a modulation source drives. Kinds 1..31 each have a sum per sample; 0 is
    off; no destination list maps to 9. */
namespace ModulationKind
{
enum : int
{
    off = 0,
    cutoff = 1,
    resonance = 2,
    fmAmount = 3,
    noise = 4,
    vcfDecay = 5,
    vcaDecay = 6,
    vcaEg = 7,
    vcoDecay = 8,
    clickTune = 10,
    preDrive = 11,
    pitch = 12,
    velocity = 13,
    vcfEg = 14,
    noiseVcf = 15,
    vco1Pitch = 16,
    vco2Pitch = 17,
    noiseColor = 18,
    clickLevel = 19,
    vco2Decay = 20,
    postDrive = 21,
    lfoRate = 22,
    lfoAmount = 23,
    pan = 24,
    untz = 25,
    noiseDecay = 26,
    clickDecay = 27,
    vco1Level = 28,
    vco2Level = 29,
    vco1PitchEg = 30,
    vco2PitchEg = 31,
    numKinds = 32
};
}

/** The kind behind each entry of the mod lanes' destination list. */
constexpr std::array<int, 26> modDestinationKinds { 0, 1, 2, 14, 15, 3, 16, 17, 4, 18, 19, 8, 20,
                                                    5, 6, 7, 11, 21, 22, 23, 24, 25, 28, 29, 30, 31 };

/** The kind behind each entry of the LFO's destination list. */
constexpr std::array<int, 29> lfoDestinationKinds { 0, 1, 2, 14, 15, 3, 16, 17, 4, 18, 19, 8, 20, 5, 6,
                                                    7, 11, 21, 24, 25, 10, 26, 27, 13, 12, 28, 29, 30, 31 };

/** A destination choice index, clamped to its list, as its kind. */
template <std::size_t N>
constexpr int kindForChoice (const std::array<int, N>& table, int choice) noexcept
{
    return table[(std::size_t) (choice < 0 ? 0 : (choice >= (int) N ? (int) N - 1 : choice))];
}

/** How far the LFO at full amount moves each kind. */
float getLfoDepthScale (int kind) noexcept;

/** The per-sample sums of every modulation source, one per kind. */
class ModulationTargets
{
public:
    void clear() noexcept { sums.fill (0.0f); }

    /** Adds amount x depth to the kind's sum; kinds outside 1..31 add nothing. */
    void add (float amount, int kind, float depth) noexcept
    {
        if (kind >= 1 && kind < ModulationKind::numKinds)
            sums[(std::size_t) kind] += amount * depth;
    }

    float operator[] (int kind) const noexcept { return sums[(std::size_t) kind]; }

private:
    std::array<float, ModulationKind::numKinds> sums {};
};

} // namespace zantor
