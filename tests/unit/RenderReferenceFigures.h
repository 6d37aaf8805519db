#pragma once

#include <array>

namespace reference
{
constexpr int numFigureBlocks = 300;      // 3 s
constexpr int figureBlockLength = 480;    // 10 ms at 48 kHz

constexpr int sampleOffsetInBlock (int block) { return block * 131 % figureBlockLength; }

/** Per block, per channel (left, right): RMS and the sample at sampleOffsetInBlock. */
using Figures = std::array<std::array<std::array<float, 2>, 2>, numFigureBlocks>;

extern const Figures busy, worst;
} // namespace reference
