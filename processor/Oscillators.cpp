#include "processor/Oscillators.h"

#include <algorithm>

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
            const auto y0 = values[(size_t) i], y1 = values[(size_t) i + 1];
            const auto d0 = slopes[(size_t) i], d1 = slopes[(size_t) i + 1];
            pieces[(size_t) table][(size_t) i] = { (float) y0,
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
            values[(size_t) i] += amplitude * std::sin (angle);
            slopes[(size_t) i] += amplitude * radiansPerPhase * std::cos (angle) * step;
        }
    };

    addHarmonic (1, 1.0);
    fitPieces (0);
    values.fill (0.0);
    slopes.fill (0.0);

    for (int table = 1; table <= numTriangleTables; ++table)
    {
        const auto k = 2 * table - 1;
        const auto sign = table % 2 == 1 ? 1.0 : -1.0;
        const auto weight = k <= 9 ? 1.0 : 0.72;
        addHarmonic (k, sign * weight / (k * k) * 0.8105694);
        fitPieces (table);
    }
}

const OscillatorTables oscillatorTables;

void MetalOscillator::process (float dt, float* output, int numSteps) noexcept
{
    std::fill (output, output + numSteps, 0.0f);

    for (size_t i = 0; i < phases.size(); ++i)
    {
        const auto increment = dt * ratios[i];
        const auto blepIncrement = juce::jlimit (0.0f, 0.5f, increment);
        auto phase = phases[i];

        // Most of the time a square stays inside one half of its period, more than the
        // correction width away from both edges, for the whole block: then it is flat.
        const auto first = phase + increment;
        const auto last = phase + (float) numSteps * increment;
        const auto halfStart = first < 0.5f ? 0.0f : 0.5f;

        if (first >= halfStart + blepIncrement && last <= halfStart + 0.5f - blepIncrement)
        {
            const auto level = halfStart == 0.0f ? 1.0f : -1.0f;

            for (int step = 0; step < numSteps; ++step)
            {
                phase += increment;
                output[step] += level;
            }
        }
        else
        {
            for (int step = 0; step < numSteps; ++step)
            {
                phase += increment;

                if (phase >= 1.0f)
                    phase -= 1.0f;

                output[step] += polyBlepSquare (phase, blepIncrement);
            }
        }

        phases[i] = phase;
    }

    for (int step = 0; step < numSteps; ++step)
        output[step] *= 0.33333334f;
}

} // namespace zantor
