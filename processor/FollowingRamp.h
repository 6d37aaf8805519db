#pragma once

namespace zantor
{

/** juce::SmoothedValue's linear ramp for a target that moves every sample, such as
    an envelope: follow is setTargetValue and then getNextValue in one call, with the
    same results, without the bookkeeping the two calls repeat. */
class FollowingRamp
{
public:
    /** A ramp of that many samples; the value stands at the target. */
    void reset (int steps) noexcept
    {
        length = steps;
        lengthAsFloat = (float) steps;
        current = target;
        countdown = 0;
    }

    float follow (float newTarget) noexcept
    {
        if (newTarget != target)
        {
            target = newTarget;

            // A new target restarts the ramp from where the value is.
            if (length > 1)
            {
                step = (target - current) / lengthAsFloat;
                countdown = length - 1;
                current += step;
                return current;
            }

            countdown = 0;
            current = target;
            return current;
        }

        if (countdown <= 0)
            return target;

        current = --countdown > 0 ? current + step : target;
        return current;
    }

private:
    float current = 0.0f, target = 0.0f, step = 0.0f, lengthAsFloat = 0.0f;
    int length = 0, countdown = 0;
};

} // namespace zantor
