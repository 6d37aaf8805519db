/*
 * Converts a batch of one-word MIDI 1.0 control-change packets into raw three-byte messages, all
 * or nothing.
 */
#include "remote/UmpControlChanges.h"

namespace zantor::remote
{

std::vector<uint8_t> controlChangeBytesFromUmp (const uint32_t* words, size_t numWords)
{
    constexpr uint32_t midi1ChannelVoice = 0x2;
    constexpr uint32_t controlChange = 0xB;

    std::vector<uint8_t> bytes;

    // Checked before converting anything: 342 words would need 1026 bytes, over the 1024 limit, so
    // they give an empty result.
    if (numWords * 3 > maxOutputBufferBytes)
        return bytes;

    bytes.reserve (numWords * 3);

    // Each accepted message is one word long; anything else voids the whole send.
    for (size_t i = 0; i < numWords; ++i)
    {
        const auto word = words[i];

        if ((word >> 28) != midi1ChannelVoice || ((word >> 20) & 0xF) != controlChange)
            return {};

        bytes.push_back ((uint8_t) ((word >> 16) & 0xFF));
        // The data bytes are masked to seven bits so that a stray high bit cannot read as a status
        // byte.
        bytes.push_back ((uint8_t) ((word >> 8) & 0x7F));
        bytes.push_back ((uint8_t) (word & 0x7F));
    }

    return bytes;
}

} // namespace zantor::remote
