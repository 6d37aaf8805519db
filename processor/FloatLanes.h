#pragma once

#include "processor/FastExp2.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace zantor
{

/** Four consecutive samples of one quantity, for the per-sample maths of the render
    that keeps no state. Every operation is the IEEE single-precision operation of the
    scalar code, lane by lane, so four lanes give exactly the four scalar results.
    With SSE2 they run side by side; elsewhere one after another. */
struct Lanes
{
#if defined(__SSE2__)
    __m128 v;

    Lanes() = default;
    Lanes (float x) noexcept : v (_mm_set1_ps (x)) {}
    Lanes (__m128 x) noexcept : v (x) {}

    static Lanes load (const float* p) noexcept       { return { _mm_loadu_ps (p) }; }
    void store (float* p) const noexcept              { _mm_storeu_ps (p, v); }
    float last() const noexcept                       { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3))); }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
    friend Lanes operator/ (Lanes a, Lanes b) noexcept { return { _mm_div_ps (a.v, b.v) }; }

    /** A lane mask: all bits set where the comparison holds. */
    struct Mask
    {
        __m128 bits;
        bool all() const noexcept  { return _mm_movemask_ps (bits) == 0xf; }
        bool any() const noexcept  { return _mm_movemask_ps (bits) != 0; }
    };

    friend Mask operator< (Lanes a, Lanes b) noexcept  { return { _mm_cmplt_ps (a.v, b.v) }; }
    friend Mask operator> (Lanes a, Lanes b) noexcept  { return { _mm_cmpgt_ps (a.v, b.v) }; }
    friend Mask operator>= (Lanes a, Lanes b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
    friend Mask operator== (Lanes a, Lanes b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }

    /** ifTrue where the mask is set, ifFalse elsewhere. */
    static Lanes select (Mask m, Lanes ifTrue, Lanes ifFalse) noexcept
    {
        return { _mm_or_ps (_mm_and_ps (m.bits, ifTrue.v), _mm_andnot_ps (m.bits, ifFalse.v)) };
    }

    Lanes abs() const noexcept                   { return { _mm_andnot_ps (_mm_set1_ps (-0.0f), v) }; }

    /** The size of this with the sign of s, as std::copysign. */
    Lanes withSignOf (Lanes s) const noexcept
    {
        const auto sign = _mm_set1_ps (-0.0f);
        return { _mm_or_ps (_mm_andnot_ps (sign, v), _mm_and_ps (sign, s.v)) };
    }

    /** Set where the value is finite: not a NaN and not infinite. */
    Mask isFinite() const noexcept
    {
        const auto size = _mm_andnot_ps (_mm_set1_ps (-0.0f), v);
        return { _mm_cmple_ps (size, _mm_set1_ps (std::numeric_limits<float>::max())) };
    }
#else
    std::array<float, 4> v;

    Lanes() = default;
    Lanes (float x) noexcept  { v.fill (x); }

    template <typename Function>
    static Lanes map (Function&& f) noexcept
    {
        Lanes r;
        for (std::size_t i = 0; i < 4; ++i)
            r.v[i] = f (i);
        return r;
    }

    static Lanes load (const float* p) noexcept       { return map ([=] (std::size_t i) { return p[i]; }); }
    void store (float* p) const noexcept              { for (std::size_t i = 0; i < 4; ++i) p[i] = v[i]; }
    float last() const noexcept                       { return v[3]; }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return map ([&] (std::size_t i) { return a.v[i] + b.v[i]; }); }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return map ([&] (std::size_t i) { return a.v[i] - b.v[i]; }); }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return map ([&] (std::size_t i) { return a.v[i] * b.v[i]; }); }
    friend Lanes operator/ (Lanes a, Lanes b) noexcept { return map ([&] (std::size_t i) { return a.v[i] / b.v[i]; }); }

    struct Mask
    {
        std::array<bool, 4> bits;
        bool all() const noexcept  { return bits[0] && bits[1] && bits[2] && bits[3]; }
        bool any() const noexcept  { return bits[0] || bits[1] || bits[2] || bits[3]; }
    };

    template <typename Predicate>
    static Mask test (Predicate&& f) noexcept
    {
        Mask m;
        for (std::size_t i = 0; i < 4; ++i)
            m.bits[i] = f (i);
        return m;
    }

    friend Mask operator< (Lanes a, Lanes b) noexcept  { return test ([&] (std::size_t i) { return a.v[i] < b.v[i]; }); }
    friend Mask operator> (Lanes a, Lanes b) noexcept  { return test ([&] (std::size_t i) { return a.v[i] > b.v[i]; }); }
    friend Mask operator>= (Lanes a, Lanes b) noexcept { return test ([&] (std::size_t i) { return a.v[i] >= b.v[i]; }); }
    friend Mask operator== (Lanes a, Lanes b) noexcept { return test ([&] (std::size_t i) { return a.v[i] == b.v[i]; }); }

    static Lanes select (Mask m, Lanes ifTrue, Lanes ifFalse) noexcept
    {
        return map ([&] (std::size_t i) { return m.bits[i] ? ifTrue.v[i] : ifFalse.v[i]; });
    }

    Lanes abs() const noexcept                   { return map ([this] (std::size_t i) { return std::abs (v[i]); }); }
    Lanes withSignOf (Lanes s) const noexcept    { return map ([&] (std::size_t i) { return std::copysign (v[i], s.v[i]); }); }
    Mask isFinite() const noexcept               { return test ([this] (std::size_t i) { return std::isfinite (v[i]); }); }
#endif

    /** juce::jlimit lane by lane: below lower gives lower, above upper gives upper,
        a NaN stays a NaN. */
    Lanes limitedTo (float lower, float upper) const noexcept
    {
        const Lanes lo (lower), hi (upper);
        return select (*this < lo, lo, select (hi < *this, hi, *this));
    }
};

/** fastExp2 of each lane, through the same arithmetic. */
inline Lanes fastExp2 (Lanes x) noexcept
{
#if defined(__SSE2__)
    const auto lowest = _mm_set1_ps (-126.0f), highest = _mm_set1_ps (127.0f);
    const auto limited = Lanes::select ({ _mm_cmpgt_ps (x.v, lowest) },
                                        Lanes::select ({ _mm_cmplt_ps (x.v, highest) }, x, { highest }),
                                        { lowest }).v;

    // Truncation rounds towards zero; a negative value with a fraction steps down one.
    auto whole = _mm_cvttps_epi32 (limited);
    whole = _mm_add_epi32 (whole, _mm_castps_si128 (_mm_cmplt_ps (limited, _mm_cvtepi32_ps (whole))));

    const Lanes f { _mm_sub_ps (limited, _mm_cvtepi32_ps (whole)) };
    auto c = [] (float k) { return Lanes (k); };
    const auto fraction = c (0.99999994f) + f * (c (0.693153083f) + f * (c (0.240153626f) + f * (c (0.0558263138f) + f * (c (0.00898934714f) + f * c (0.0018775739f)))));
    const auto power = _mm_castsi128_ps (_mm_slli_epi32 (_mm_add_epi32 (whole, _mm_set1_epi32 (127)), 23));
    return { _mm_mul_ps (fraction.v, power) };
#else
    return Lanes::map ([&] (std::size_t i) { return fastExp2 (x.v[i]); });
#endif
}

} // namespace zantor
