#pragma once

#include "remote/RemoteMessage.h"

#include <array>
#include <cstdint>

namespace zantor::remote
{

/** The four controllers that carry one message: index high, index low, value high, value low. */
constexpr int indexHighController = 16;
constexpr int indexLowController = 17;
constexpr int valueHighController = 18;
constexpr int valueLowController = 19;

constexpr int wordsPerRemoteMessage = 4;

using RemoteMessageWords = std::array<std::uint32_t, wordsPerRemoteMessage>;

/** One message as four Universal MIDI Packet MIDI 1.0 control-change words (group 0,
    channel 1), controllers 16..19 in order. The index is masked and the value clamped
    to 14 bits. */
RemoteMessageWords frameRemoteMessage (RemoteMessage message) noexcept;

} // namespace zantor::remote
