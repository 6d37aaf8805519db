#pragma once

namespace zantor::remote
{

/** One (index, value) pair of the remote protocol; both travel as 14-bit numbers. */
struct RemoteMessage
{
    int index = 0;
    int value = 0;

    bool operator== (const RemoteMessage& other) const noexcept
    {
        return index == other.index && value == other.value;
    }
};

constexpr int RemoteProtocolVersion = 10;

/** Instance ids, tokens and block serials are 14-bit; serial distances wrap modulo this. */
constexpr int MaxInstanceId = 0x3FFF;

/** True when serial b counts as newer than a: 1..8191 ahead modulo 16383. */
constexpr bool isSerialAhead (int a, int b) noexcept
{
    const auto distance = ((b - a) % MaxInstanceId + MaxInstanceId) % MaxInstanceId;
    return distance >= 1 && distance <= 8191;
}

} // namespace zantor::remote
