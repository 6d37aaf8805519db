#pragma once

#include <array>

namespace zantor
{

/** Brings the 8x oversampled oscillator signal down to the host rate: a 31-tap
    symmetric low-pass FIR over the most recent oversampled values. */
class Decimator
{
public:
    static constexpr int factor = 8;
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

    /** Forgets the history, as if only zeros had been written. */
    void reset() noexcept;

    /** Appends the next eight oversampled values and returns the filter's output over
        the 31 newest ones. */
    float process (const std::array<float, factor>& oversampled) noexcept;

private:
    // The convolution runs over 32 values (a zero tap in front of the 31) in four
    // independent sums, which the compiler turns into vector code.
    static constexpr int paddedLength = numTaps + 1;
    static constexpr int kept = paddedLength - factor;

    // New values are appended; when the end is reached (every 32 outputs), the newest
    // ones move back to the start. Each output reads one run without index wrapping.
    static constexpr int outputsBetweenMoves = 32;
    std::array<float, kept + outputsBetweenMoves * factor> history {};
    int writeIndex = kept;
};

} // namespace zantor
