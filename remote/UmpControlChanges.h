#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zantor::remote
{

/** The most bytes one send of an output puts on the wire. */
constexpr size_t maxOutputBufferBytes = 1024;

/** The MIDI 1.0 bytes of Universal MIDI Packet control-change words: status with the
    word's channel, controller and value, three bytes per word. Empty when any word is
    not a MIDI 1.0 channel-voice control change or the bytes would not fit in one
    output buffer: then nothing at all may be sent. */
std::vector<uint8_t> controlChangeBytesFromUmp (const uint32_t* words, size_t numWords);

} // namespace zantor::remote
