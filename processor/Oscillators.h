#pragma once

#include "processor/FloatLanes.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace zantor
{

/** The polynomial correction of a unit step at phase 0 (and 1), for a phase that
    advances by dt per sample. */
inline float polyBlep (float t, float dt) noexcept
{
    if (dt <= 0.0f)
        return 0.0f;

    if (t < dt)
    {
        const auto x = t / dt;
        return 2.0f * x - x * x - 1.0f;
    }

    if (t > 1.0f - dt)
    {
        const auto x = (t - 1.0f) / dt;
        return x * x + 2.0f * x + 1.0f;
    }

    return 0.0f;
}

/** A band-limited square: +1 in the first half of the period, -1 in the second. */
inline float polyBlepSquare (float phase, float dt) noexcept
{
    const auto naive = phase < 0.5f ? 1.0f : -1.0f;

    // Most samples lie more than dt away from both edges, where nothing is corrected.
    const auto intoHalf = phase < 0.5f ? phase : phase - 0.5f;

    if (intoHalf >= dt && intoHalf <= 0.5f - dt)
        return naive;

    auto halfwayPhase = phase + 0.5f;

    if (halfwayPhase >= 1.0f)
        halfwayPhase -= 1.0f;

    return naive + polyBlep (phase, dt) - polyBlep (halfwayPhase, dt);
}

/** True when polyBlepSquare gives its naive value at every phase that runs steadily
    from first to last, either way, at a correction width dt. */
inline bool squareIsFlatBetween (float first, float last, float dt) noexcept
{
    if ((first < 0.5f) != (last < 0.5f))
        return false;

    const auto intoHalfFirst = first < 0.5f ? first : first - 0.5f;
    const auto intoHalfLast = last < 0.5f ? last : last - 0.5f;
    return std::min (intoHalfFirst, intoHalfLast) >= dt && std::max (intoHalfFirst, intoHalfLast) <= 0.5f - dt;
}

/** sin (2 pi r) for r within a quarter period of 0: an odd polynomial, within 7e-9
    of the sine before rounding. */
template <typename T>
T sineNearZero (T r) noexcept
{
    const auto t = r * r;
    return r * (T (6.28318528f) + t * (T (-41.3416806f) + t * (T (81.6024764f) + t * (T (-76.5811726f) + t * T (39.7598271f)))));
}

/** sin (2 pi phase), phase 0..1. The sine is folded onto the quarter periods around
    0 and 0.5, where it runs through 0; each fold is exact in floating point. */
inline float sineOfPhase (float phase) noexcept
{
    return sineNearZero (phase < 0.25f ? phase : (phase < 0.75f ? 0.5f - phase : phase - 1.0f));
}

/** sineOfPhase for four phases, through the same arithmetic. */
inline Lanes sineOfPhase (Lanes phase) noexcept
{
    return sineNearZero (Lanes::select (phase < Lanes (0.25f), phase,
                                        Lanes::select (phase < Lanes (0.75f), Lanes (0.5f) - phase, phase - Lanes (1.0f))));
}

/** One period of each partial sum of the additive triangle (1 to 16 odd harmonics),
    as 512 cubic pieces, after a silent table 0. Each piece is the Hermite fit of the
    exact value and slope at its ends, within 3e-7 of the direct sum: one polynomial
    instead of up to 16 sines per oversampled step. */
class OscillatorTables
{
public:
    static constexpr int maxTriangleHarmonic = 31;
    static constexpr int numTriangleTables = (maxTriangleHarmonic + 1) / 2; // odd harmonics only

    OscillatorTables();

    /** The triangle's first numOddHarmonics odd harmonics (1..16), phase 0..1. */
    float triangle (int numOddHarmonics, float phase) const noexcept  { return evaluate (numOddHarmonics, phase); }

#if defined(__SSE2__)
    /** Four phases at once, each from its own table (n the triangle with n odd
        harmonics), through the arithmetic of the scalar evaluation. */
    __m128 evaluate (__m128i tables, __m128 phase) const noexcept
    {
        const auto position = _mm_mul_ps (phase, _mm_set1_ps ((float) numPieces));
        const auto index = _mm_cvttps_epi32 (position);
        const auto t = _mm_sub_ps (position, _mm_cvtepi32_ps (index));
        const auto pieceIndex = _mm_add_epi32 (_mm_slli_epi32 (tables, 9), _mm_and_si128 (index, _mm_set1_epi32 (numPieces - 1)));
        static_assert (numPieces == 1 << 9);

        alignas (16) int rows[4];
        _mm_store_si128 (reinterpret_cast<__m128i*> (rows), pieceIndex);
        const auto* first = pieces[0][0].data();
        auto c0 = _mm_loadu_ps (first + 4 * rows[0]);
        auto c1 = _mm_loadu_ps (first + 4 * rows[1]);
        auto c2 = _mm_loadu_ps (first + 4 * rows[2]);
        auto c3 = _mm_loadu_ps (first + 4 * rows[3]);
        _MM_TRANSPOSE4_PS (c0, c1, c2, c3);

        return _mm_add_ps (c0, _mm_mul_ps (t, _mm_add_ps (c1, _mm_mul_ps (t, _mm_add_ps (c2, _mm_mul_ps (t, c3))))));
    }
#endif

private:
    static constexpr int numPieces = 512;

    float evaluate (int table, float phase) const noexcept
    {
        const auto position = phase * (float) numPieces;
        const auto index = (int) position;
        const auto t = position - (float) index;
        // The mask folds a phase of exactly 1 onto the start of the period.
        const auto& c = pieces[(std::size_t) table][(std::size_t) (index & (numPieces - 1))];
        return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
    }

    std::array<std::array<std::array<float, 4>, numPieces>, numTriangleTables + 1> pieces {};
};

extern const OscillatorTables oscillatorTables;

/** The additive triangle: odd harmonics up to the lower of 31 and the oversampled
    Nyquist frequency, those above the 9th softened. */
inline float additiveTriangle (float phase, float dt) noexcept
{
    // Below 1/64 all of them fit, and the division is not needed.
    if (dt < 1.0f / 64.0f)
        return oscillatorTables.triangle (OscillatorTables::numTriangleTables, phase);

    const auto highestHarmonic = std::min ((int) (0.5f / dt), OscillatorTables::maxTriangleHarmonic);
    const auto numOddHarmonics = (highestHarmonic + 1) / 2;
    return numOddHarmonics > 0 ? oscillatorTables.triangle (numOddHarmonics, phase) : 0.0f;
}

/** One oscillator sample. Waves: 0 square, 1 triangle, 2 and 3 sine. The increment
    may be negative (a phase running backwards); only its size matters. */
inline float oscillatorWaveform (int wave, float phase, float increment) noexcept
{
    const auto dt = std::abs (increment);

    switch (wave)
    {
        case 0:  return polyBlepSquare (phase, juce::jlimit (0.0f, 0.5f, dt));
        case 1:  return additiveTriangle (phase, dt);
        default: return sineOfPhase (phase);
    }
}

/** Six detuned squares at fixed inharmonic ratios, for metallic sounds. */
class MetalOscillator
{
public:
    void reset() noexcept  { phases.fill (0.0f); }

    /** Renders a block of steps at one increment, dt, that of the lowest square. */
    template <std::size_t numSteps>
    void process (float dt, std::array<float, numSteps>& output) noexcept
    {
        output.fill (0.0f);
        auto flat = 0.0f;
        const auto flatSquares = advanceFlatSquares (dt, numSteps, flat);

        for (std::size_t i = 0; i < numSquares; ++i)
        {
            if ((flatSquares & (1u << i)) != 0)
                continue;

            const auto increment = dt * ratios[i];
            const auto blepIncrement = juce::jlimit (0.0f, 0.5f, increment);
            auto phase = phases[i];

            for (auto& sample : output)
            {
                phase += increment;

                if (phase >= 1.0f)
                    phase -= 1.0f;

                sample += polyBlepSquare (phase, blepIncrement);
            }

            phases[i] = phase;
        }

        for (auto& sample : output)
            sample = (sample + flat) * 0.33333334f;
    }

private:
    // Six squares, padded to two groups of four for the vector path.
    static constexpr std::size_t numSquares = 6;
    static constexpr std::array<float, 8> ratios { 1.0f, 1.3024f, 1.4015f, 1.5381f, 1.6704f, 1.9218f, 0.0f, 0.0f };

    /** Most of the time a square stays inside one half of its period, more than the
        correction width away from both edges, for the whole block: then it is flat.
        Advances the flat squares, adds their levels to flat and returns them as bits. */
    unsigned advanceFlatSquares (float dt, std::size_t blockSteps, float& flat) noexcept
    {
        const auto blockLength = (float) blockSteps;
        unsigned flatSquares = 0;
#if defined(__SSE2__)
        // The squares side by side; each lane advances its own phase step by step.
        for (std::size_t i = 0; i < phases.size(); i += 4)
        {
            const auto increment = _mm_mul_ps (_mm_set1_ps (dt), _mm_loadu_ps (ratios.data() + i));
            const auto blepIncrement = _mm_min_ps (_mm_max_ps (increment, _mm_setzero_ps()), _mm_set1_ps (0.5f));
            auto phase = _mm_loadu_ps (phases.data() + i);
            const auto first = _mm_add_ps (phase, increment);
            const auto last = _mm_add_ps (phase, _mm_mul_ps (_mm_set1_ps (blockLength), increment));
            const auto upper = _mm_cmpge_ps (first, _mm_set1_ps (0.5f));
            const auto halfStart = _mm_and_ps (upper, _mm_set1_ps (0.5f));
            const auto isFlat = _mm_and_ps (_mm_cmpge_ps (first, _mm_add_ps (halfStart, blepIncrement)),
                                            _mm_cmple_ps (last, _mm_sub_ps (_mm_add_ps (halfStart, _mm_set1_ps (0.5f)), blepIncrement)));
            const auto lanes = (unsigned) _mm_movemask_ps (isFlat) & (i == 0 ? 0xfu : 0x3u);

            for (std::size_t step = 0; step < blockSteps; ++step)
                phase = _mm_add_ps (phase, increment);

            alignas (16) float advanced[4];
            _mm_store_ps (advanced, phase);
            const auto upperLanes = (unsigned) _mm_movemask_ps (upper);

            for (std::size_t lane = 0; lane < 4; ++lane)
            {
                if ((lanes & (1u << lane)) == 0)
                    continue;

                phases[i + lane] = advanced[lane];
                flat += (upperLanes & (1u << lane)) == 0 ? 1.0f : -1.0f;
            }

            flatSquares |= lanes << i;
        }
#else
        for (std::size_t i = 0; i < numSquares; ++i)
        {
            const auto increment = dt * ratios[i];
            const auto blepIncrement = juce::jlimit (0.0f, 0.5f, increment);
            const auto first = phases[i] + increment;
            const auto last = phases[i] + blockLength * increment;
            const auto halfStart = first < 0.5f ? 0.0f : 0.5f;

            if (first >= halfStart + blepIncrement && last <= halfStart + 0.5f - blepIncrement)
            {
                flat += halfStart == 0.0f ? 1.0f : -1.0f;

                for (std::size_t step = 0; step < blockSteps; ++step)
                    phases[i] += increment;

                flatSquares |= 1u << i;
            }
        }
#endif
        return flatSquares;
    }

    std::array<float, 8> phases {}; // the last two stay at 0
};

} // namespace zantor
