/*
 * Turns each group of eight oversampled values into one output: they are appended to a linear
 * history, and the newest 32 values are convolved with a 32-entry tap table whose first entry is
 * zero.
 */
#include "processor/Decimator.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace zantor
{

namespace
{

// Entry 0 is zero and entry i+1 mirrors halfTaps, so i=0 and i=30 both give halfTaps[0], and i=15
// gives the centre tap.
constexpr auto paddedTaps = []
{
    constexpr int length = Decimator::numTaps + 1;
    std::array<float, length> taps {};

    for (int i = 0; i < Decimator::numTaps; ++i)
        taps[(std::size_t) (i + 1)] = Decimator::halfTaps[(std::size_t) std::min (i, Decimator::numTaps - 1 - i)];

    return taps;
}();

} // namespace

void Decimator::reset() noexcept
{
    std::fill (history.begin(), history.begin() + kept, 0.0f);
    writeIndex = kept;
}

float Decimator::process (const std::array<float, factor>& oversampled) noexcept
{
    // After 32 outputs writeIndex reaches 280, so the next call moves the newest 24 values to the
    // front; the window needs those 24 besides the eight new ones.
    if (writeIndex + factor > (int) history.size())
    {
        std::copy (history.begin() + (writeIndex - kept), history.begin() + writeIndex, history.begin());
        writeIndex = kept;
    }

    // A copy of known size compiles to two vector moves; std::copy here calls memmove.
    std::memcpy (history.data() + writeIndex, oversampled.data(), sizeof (oversampled));
    writeIndex += factor;

    const auto* x = history.data() + (writeIndex - paddedLength);
    std::array<float, 4> sums {};

    for (std::size_t i = 0; i < (std::size_t) paddedLength; i += sums.size())
        for (std::size_t j = 0; j < sums.size(); ++j)
            sums[j] += paddedTaps[i + j] * x[i + j];

    return (sums[0] + sums[1]) + (sums[2] + sums[3]);
}

} // namespace zantor
