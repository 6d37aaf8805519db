/*
 * Frames one remote message as four control-change words.
 */
#include "remote/RemoteFraming.h"

#include <algorithm>

namespace zantor::remote
{

namespace
{
std::uint32_t controlChangeWord (int controller, int data) noexcept
{
    // The data is masked to 7 bits, so a 14-bit number becomes high and low parts; value 300 sends
    // 2 and then 44.
    return (0x20u << 24) | (0xB0u << 16) | ((std::uint32_t) controller << 8) | ((std::uint32_t) data & 0x7Fu);
}
} // namespace

RemoteMessageWords frameRemoteMessage (RemoteMessage message) noexcept
{
    const auto index = message.index & MaxInstanceId;
    const auto value = std::clamp (message.value, 0, MaxInstanceId);

    return { controlChangeWord (indexHighController, index >> 7),
             controlChangeWord (indexLowController, index),
             controlChangeWord (valueHighController, value >> 7),
             controlChangeWord (valueLowController, value) };
}

} // namespace zantor::remote
