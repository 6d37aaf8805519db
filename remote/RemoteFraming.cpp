#include "remote/RemoteFraming.h"

#include <algorithm>

namespace zantor::remote
{

namespace
{
std::uint32_t controlChangeWord (int group, int controller, int data) noexcept
{
    return ((0x20u | ((std::uint32_t) group & 0x0Fu)) << 24) | (0xB0u << 16)
         | ((std::uint32_t) controller << 8) | ((std::uint32_t) data & 0x7Fu);
}
} // namespace

RemoteMessageWords frameRemoteMessage (RemoteMessage message, int group) noexcept
{
    const auto index = message.index & MaxInstanceId;
    const auto value = std::clamp (message.value, 0, MaxInstanceId);

    return { controlChangeWord (group, indexHighController, index >> 7),
             controlChangeWord (group, indexLowController, index),
             controlChangeWord (group, valueHighController, value >> 7),
             controlChangeWord (group, valueLowController, value) };
}

} // namespace zantor::remote
