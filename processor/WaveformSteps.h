#pragma once

#include "processor/Oscillators.h"

#include <algorithm>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace zantor
{

/** The eight oversampled steps of one sample, side by side. */
using Steps = std::array<float, 8>;

/** oscillatorWaveform for the eight steps of a sample, each with its own phase and
    increment. With SSE2 four steps run at once through the same arithmetic, so the
    values are those of the scalar form; elsewhere the scalar form runs step by step. */
template <int wave>
forcedinline void waveformSteps (const Steps& phases, const Steps& increments, Steps& out) noexcept;

/** True when every phase lies in 0..1, 1 itself excluded. */
inline bool withinOnePeriod (const Steps& phases) noexcept
{
#if defined(__SSE2__)
    const auto low = _mm_loadu_ps (phases.data()), high = _mm_loadu_ps (phases.data() + 4);
    const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const auto inside = _mm_and_ps (_mm_and_ps (_mm_cmpge_ps (low, zero), _mm_cmplt_ps (low, one)),
                                    _mm_and_ps (_mm_cmpge_ps (high, zero), _mm_cmplt_ps (high, one)));
    return _mm_movemask_ps (inside) == 0xf;
#else
    return std::all_of (phases.begin(), phases.end(), [] (float p) { return p >= 0.0f && p < 1.0f; });
#endif
}

/** VCO 2's increments under through-zero FM from VCO 1's steps g: base + perVco1 x g,
    limited to the oversampled Nyquist frequency either way (a NaN gives -0.5). */
inline void fmIncrements (float base, float perVco1, const Steps& g, Steps& increments) noexcept
{
#if defined(__SSE2__)
    // max and min take the limit when the value is not a number, as the scalar form does.
    for (std::size_t i = 0; i < g.size(); i += 4)
    {
        const auto raw = _mm_add_ps (_mm_set1_ps (base), _mm_mul_ps (_mm_set1_ps (perVco1), _mm_loadu_ps (g.data() + i)));
        _mm_storeu_ps (increments.data() + i, _mm_min_ps (_mm_max_ps (raw, _mm_set1_ps (-0.5f)), _mm_set1_ps (0.5f)));
    }
#else
    for (std::size_t i = 0; i < g.size(); ++i)
    {
        const auto raw = base + perVco1 * g[i];
        increments[i] = raw > -0.5f ? (raw < 0.5f ? raw : 0.5f) : -0.5f;
    }
#endif
}

#if defined(__SSE2__)

namespace simd
{

inline __m128 select (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
}

inline __m128 absolute (__m128 x) noexcept
{
    return _mm_andnot_ps (_mm_set1_ps (-0.0f), x);
}

/** polyBlep for four steps. */
inline __m128 polyBlep (__m128 t, __m128 dt) noexcept
{
    const auto one = _mm_set1_ps (1.0f), two = _mm_set1_ps (2.0f);

    const auto xRising = _mm_div_ps (t, dt);
    const auto rising = _mm_sub_ps (_mm_sub_ps (_mm_mul_ps (two, xRising), _mm_mul_ps (xRising, xRising)), one);
    const auto xFalling = _mm_div_ps (_mm_sub_ps (t, one), dt);
    const auto falling = _mm_add_ps (_mm_add_ps (_mm_mul_ps (xFalling, xFalling), _mm_mul_ps (two, xFalling)), one);

    auto result = _mm_and_ps (_mm_cmpgt_ps (t, _mm_sub_ps (one, dt)), falling);
    result = select (_mm_cmplt_ps (t, dt), rising, result);
    return _mm_and_ps (_mm_cmpgt_ps (dt, _mm_setzero_ps()), result);
}

/** polyBlepSquare for four steps, dt already limited to 0..0.5. */
inline __m128 polyBlepSquare (__m128 phase, __m128 dt) noexcept
{
    const auto half = _mm_set1_ps (0.5f), one = _mm_set1_ps (1.0f);
    const auto firstHalf = _mm_cmplt_ps (phase, half);
    const auto naive = select (firstHalf, one, _mm_set1_ps (-1.0f));

    // Away from both edges the scalar form returns the naive value as it is; mostly
    // all four steps are.
    const auto intoHalf = select (firstHalf, phase, _mm_sub_ps (phase, half));
    const auto flat = _mm_and_ps (_mm_cmpge_ps (intoHalf, dt), _mm_cmple_ps (intoHalf, _mm_sub_ps (half, dt)));

    if (_mm_movemask_ps (flat) == 0xf)
        return naive;

    auto halfwayPhase = _mm_add_ps (phase, half);
    halfwayPhase = select (_mm_cmpge_ps (halfwayPhase, one), _mm_sub_ps (halfwayPhase, one), halfwayPhase);
    const auto corrected = _mm_sub_ps (_mm_add_ps (naive, polyBlep (phase, dt)), polyBlep (halfwayPhase, dt));
    return select (flat, naive, corrected);
}

} // namespace simd

template <int wave>
forcedinline void waveformSteps (const Steps& phases, const Steps& increments, Steps& out) noexcept
{
    for (std::size_t i = 0; i < out.size(); i += 4)
    {
        const auto phase = _mm_loadu_ps (phases.data() + i);
        const auto dt = simd::absolute (_mm_loadu_ps (increments.data() + i));
        __m128 value;

        if constexpr (wave == 0)
        {
            const auto limited = _mm_min_ps (_mm_max_ps (dt, _mm_setzero_ps()), _mm_set1_ps (0.5f));
            value = simd::polyBlepSquare (phase, limited);
        }
        else if constexpr (wave == 1)
        {
            // The number of odd harmonics below the oversampled Nyquist frequency, as additiveTriangle counts them.
            const auto allFit = _mm_cmplt_ps (dt, _mm_set1_ps (1.0f / 64.0f));
            const auto highest = _mm_cvttps_epi32 (_mm_min_ps (_mm_div_ps (_mm_set1_ps (0.5f), dt),
                                                               _mm_set1_ps ((float) OscillatorTables::maxTriangleHarmonic)));
            const auto counted = _mm_srai_epi32 (_mm_add_epi32 (highest, _mm_set1_epi32 (1)), 1);
            const auto tables = simd::select (allFit, _mm_castsi128_ps (_mm_set1_epi32 (OscillatorTables::numTriangleTables)),
                                              _mm_castsi128_ps (counted));
            value = oscillatorTables.evaluate (_mm_castps_si128 (tables), phase);
            value = _mm_andnot_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_castps_si128 (tables), _mm_setzero_si128())), value);
        }
        else
        {
            value = sineOfPhase (Lanes (phase)).v;
        }

        _mm_storeu_ps (out.data() + i, value);
    }
}

#else

template <int wave>
forcedinline void waveformSteps (const Steps& phases, const Steps& increments, Steps& out) noexcept
{
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = oscillatorWaveform (wave, phases[i], increments[i]);
}

#endif

} // namespace zantor
