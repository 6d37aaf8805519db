#pragma once

#include <array>
#include <cstdint>

namespace zantor::remote
{

/** The processor state as the remote sees it. */
struct RemoteSnapshot
{
    static constexpr int maxValues = 256;
    static constexpr int maxNameBytes = 128;

    std::int32_t count = 0;
    std::int32_t flags = 0; // bit 0 page B initialised, bit 1 chain mode
    std::int32_t nameLength = 0;
    std::array<std::int32_t, maxValues> values {}; // 14-bit values, or step indexes
    std::array<std::uint8_t, maxNameBytes> name {}; // UTF-8, no terminator
};

/** The remote's statement that the current state is its preset of this name. */
struct PresetNameClaim
{
    static constexpr int maxBytes = 128;

    int length = 0;
    int fingerprint = 0; // 28-bit state fingerprint
    std::array<std::uint8_t, maxBytes> bytes {}; // UTF-8
};

} // namespace zantor::remote
