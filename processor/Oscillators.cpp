#include "processor/Oscillators.h"

namespace zantor
{

namespace
{

constexpr int maxTriangleHarmonic = 31;
constexpr int numTriangleHarmonics = (maxTriangleHarmonic + 1) / 2; // odd ones only
constexpr int triangleTableSize = 512;

/** Every partial sum of the additive triangle (1, 2, ... 16 odd harmonics) as 512
    cubic pieces over one period. Each piece is the Hermite fit of the exact sum
    and its slope at both ends, which keeps it within 2e-7 of the direct sum and
    costs one polynomial instead of up to 16 sines per oversampled step. */
class TriangleTables
{
public:
    TriangleTables()
    {
        std::array<double, triangleTableSize + 1> values {}, slopes {};
        constexpr auto step = 1.0 / triangleTableSize;

        for (int harmonic = 0; harmonic < numTriangleHarmonics; ++harmonic)
        {
            const auto k = 2 * harmonic + 1;
            const auto sign = harmonic % 2 == 0 ? 1.0 : -1.0;
            const auto weight = k <= 9 ? 1.0 : 0.72;
            const auto amplitude = sign * weight / (k * k) * 0.8105694;
            const auto radiansPerPhase = juce::MathConstants<double>::twoPi * k;

            for (int i = 0; i <= triangleTableSize; ++i)
            {
                const auto angle = radiansPerPhase * i * step;
                values[(size_t) i] += amplitude * std::sin (angle);
                slopes[(size_t) i] += amplitude * radiansPerPhase * std::cos (angle) * step;
            }

            for (int i = 0; i < triangleTableSize; ++i)
            {
                const auto y0 = values[(size_t) i], y1 = values[(size_t) i + 1];
                const auto d0 = slopes[(size_t) i], d1 = slopes[(size_t) i + 1];
                pieces[(size_t) harmonic][(size_t) i] = { (float) y0,
                                                          (float) d0,
                                                          (float) (3.0 * (y1 - y0) - 2.0 * d0 - d1),
                                                          (float) (2.0 * (y0 - y1) + d0 + d1) };
            }
        }
    }

    float evaluate (int numHarmonics, float phase) const noexcept
    {
        const auto position = phase * (float) triangleTableSize;
        const auto index = juce::jlimit (0, triangleTableSize - 1, (int) position);
        const auto t = position - (float) index;
        const auto& c = pieces[(size_t) numHarmonics - 1][(size_t) index];
        return c[0] + t * (c[1] + t * (c[2] + t * c[3]));
    }

private:
    std::array<std::array<std::array<float, 4>, triangleTableSize>, numTriangleHarmonics> pieces;
};

const TriangleTables triangleTables;

constexpr std::array<float, 6> metalRatios { 1.0f, 1.3024f, 1.4015f, 1.5381f, 1.6704f, 1.9218f };

} // namespace

float additiveTriangle (float phase, float dt) noexcept
{
    const auto highestHarmonic = std::min ((int) (0.5f / std::max (dt, 1.0e-9f)), maxTriangleHarmonic);
    const auto numHarmonics = (highestHarmonic + 1) / 2;

    if (numHarmonics == 0)
        return 0.0f;

    return triangleTables.evaluate (numHarmonics, phase);
}

float MetalOscillator::process (float dt) noexcept
{
    auto sum = 0.0f;

    for (size_t i = 0; i < phases.size(); ++i)
    {
        const auto increment = dt * metalRatios[i];
        auto phase = phases[i] + increment;

        if (phase >= 1.0f)
            phase -= 1.0f;

        phases[i] = phase;
        sum += polyBlepSquare (phase, juce::jlimit (0.0f, 0.5f, increment));
    }

    return sum * 0.33333334f;
}

} // namespace zantor
