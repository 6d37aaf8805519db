#pragma once

#include "processor/FloatLanes.h"

#include <cmath>

namespace zantor
{

/** tanh saturation normalised so that a full-scale input stays at full scale. */
class Saturator
{
public:
    float process (float x, float drive) noexcept
    {
        // The drive only moves while it glides or is modulated: keep its normalisation.
        if (drive != lastDrive)
        {
            lastDrive = drive;
            normalisation = 1.0f / tanh (drive);
        }
        return tanh (drive * x) * normalisation;
    }

    /** process for four samples, each at its own drive. */
    Lanes process (Lanes x, Lanes drive) noexcept
    {
        auto scale = Lanes (normalisation);
        if (! (drive == Lanes (lastDrive)).all())
        {
            scale = Lanes (1.0f) / tanh (drive);
            lastDrive = drive.last();
            normalisation = scale.last();
        }
        return tanh (drive * x) * scale;
    }

    /** tanh through one fastExp2, at a fraction of std::tanh's cost: within 2e-7 of
        it, and with small signals kept to full relative precision by a series. */
    static float tanh (float x) noexcept
    {
        // A NaN takes the series, which passes it on.
        const auto a = std::abs (x);
        if (! (a >= 0.1f))
        {
            const auto x2 = x * x;
            return x * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f))));
        }

        const auto e = fastExp2 (-2.88539008f * a); // e^(-2a), as -2a / ln 2 octaves
        return std::copysign ((1.0f - e) / (1.0f + e), x);
    }

    static Lanes tanh (Lanes x) noexcept
    {
        const auto a = x.abs();
        const auto x2 = x * x;
        auto c = [] (float k) { return Lanes (k); };
        const auto series = x * (c (1.0f) + x2 * (c (-1.0f / 3.0f) + x2 * (c (2.0f / 15.0f) + x2 * c (-17.0f / 315.0f))));
        const auto large = a >= c (0.1f);
        if (! large.any())
            return series;

        const auto e = fastExp2 (c (-2.88539008f) * a);
        return Lanes::select (large, ((c (1.0f) - e) / (c (1.0f) + e)).withSignOf (x), series);
    }

private:
    float lastDrive = 0.0f;
    float normalisation = 1.0f;
};

} // namespace zantor
