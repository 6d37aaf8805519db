/*
 * Builds the triangle tables once, when the shared instance is constructed. Harmonics are added
 * one at a time to the running values and slopes. After each one, the sum so far is fitted as
 * cubic pieces, so table n holds the first n odd harmonics and table 0 stays all zero.
 */
#include "processor/Oscillators.h"

namespace zantor
{

OscillatorTables::OscillatorTables()
{
    constexpr auto step = 1.0 / numPieces;
    std::array<double, numPieces + 1> values {}, slopes {};

    auto fitPieces = [&] (int table)
    {
        for (int i = 0; i < numPieces; ++i)
        {
            const auto y0 = values[(std::size_t) i], y1 = values[(std::size_t) i + 1];
            const auto d0 = slopes[(std::size_t) i], d1 = slopes[(std::size_t) i + 1];
            // A cubic in t over 0..1 that starts at y0 with slope d0; the c2 and c3 terms make it
            // reach y1 with slope d1 at t = 1.
            pieces[(std::size_t) table][(std::size_t) i] = { (float) y0,
                                                   (float) d0,
                                                   (float) (3.0 * (y1 - y0) - 2.0 * d0 - d1),
                                                   (float) (2.0 * (y0 - y1) + d0 + d1) };
        }
    };

    // Adds one harmonic to values and slopes (the slope per piece, not per period).
    auto addHarmonic = [&] (int k, double amplitude)
    {
        const auto radiansPerPhase = juce::MathConstants<double>::twoPi * k;

        for (int i = 0; i <= numPieces; ++i)
        {
            const auto angle = radiansPerPhase * i * step;
            values[(std::size_t) i] += amplitude * std::sin (angle);
            slopes[(std::size_t) i] += amplitude * radiansPerPhase * std::cos (angle) * step;
        }
    };

    for (int table = 1; table <= numTriangleTables; ++table)
    {
        const auto k = 2 * table - 1;
        // Signs alternate, so harmonics 1, 5, 9 add and 3, 7, 11 subtract; harmonics above the 9th
        // keep 0.72 of their weight.
        const auto sign = table % 2 == 1 ? 1.0 : -1.0;
        const auto weight = k <= 9 ? 1.0 : 0.72;
        addHarmonic (k, sign * weight / (k * k) * 0.8105694);
        fitPieces (table);
    }
}

// The one instance that additiveTriangle reads from.
const OscillatorTables oscillatorTables;

} // namespace zantor
