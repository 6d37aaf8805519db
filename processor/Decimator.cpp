#include "processor/Decimator.h"

namespace zantor
{

float Decimator::decimate() const noexcept
{
    constexpr int centre = numTaps / 2;
    const auto* x = history.data() + writeIndex;

    // The taps are symmetric: pair the values that share a tap.
    auto sum = halfTaps[centre] * x[centre];

    for (int i = 0; i < centre; ++i)
        sum += halfTaps[(std::size_t) i] * (x[i] + x[numTaps - 1 - i]);

    return sum;
}

} // namespace zantor
