#pragma once

#include <array>
#include <cstddef>

namespace zantor
{

/** Brings the 8x oversampled oscillator signal down to the host rate: a 31-tap
    symmetric low-pass FIR over the most recent oversampled values. */
class Decimator
{
public:
    static constexpr int numTaps = 31;

    /** The first 16 taps; the remaining 15 mirror them around the centre tap.
        They sum to 1 and put the zeros 8 taps either side of the centre, so the
        passband ends near the host rate's Nyquist frequency. */
    static constexpr std::array<float, numTaps / 2 + 1> halfTaps {
        -0.0006479604f, -0.0014439791f, -0.002702258f, -0.004440745f,
        -0.0061914846f, -0.0069591594f, -0.005370676f, 0.0f,
        0.010206819f, 0.025522446f, 0.04516959f, 0.06728891f,
        0.089180395f, 0.107780635f, 0.12027132f, 0.12467229f
    };

    void reset() noexcept
    {
        history.fill (0.0f);
        writeIndex = 0;
    }

    void write (float sample) noexcept
    {
        history[(std::size_t) writeIndex] = sample;
        history[(std::size_t) (writeIndex + numTaps)] = sample;
        writeIndex = writeIndex + 1 == numTaps ? 0 : writeIndex + 1;
    }

    /** The filter's output over the 31 values written last. */
    float decimate() const noexcept;

private:
    // Each value is kept twice, so the newest 31 always lie in one run from writeIndex.
    std::array<float, 2 * numTaps> history {};
    int writeIndex = 0;
};

} // namespace zantor
