/*
 * Checks that controlChangeBytesFromUmp turns 32-bit UMP words into three-byte MIDI 1.0 control
 * change messages: the top nibble must be 2, the group nibble is ignored, and the remaining bytes
 * become status, controller and value, each data byte cut to seven bits. The conversion is all or
 * nothing: one word of another kind, or a batch too long for one buffer, yields no bytes.
 */
#include "remote/UmpControlChanges.h"

#include <gtest/gtest.h>

namespace
{
using zantor::remote::controlChangeBytesFromUmp;

TEST (UmpControlChanges, EachWordBecomesStatusControllerAndValue)
{
    struct Case
    {
        uint32_t word;
        std::vector<uint8_t> bytes;
    };

    const Case cases[] = {
        { 0x20b01005, { 0xb0, 0x10, 0x05 } },
        { 0x20bf137f, { 0xbf, 0x13, 0x7f } }, // channel 16
        { 0x23b41100, { 0xb4, 0x11, 0x00 } }, // the group does not matter on the wire
        { 0x20b0ffff, { 0xb0, 0x7f, 0x7f } }, // data bytes keep seven bits
    };

    for (const auto& c : cases)
        EXPECT_EQ (controlChangeBytesFromUmp (&c.word, 1), c.bytes) << std::hex << c.word;
}

TEST (UmpControlChanges, SixteenWordsGoOutAsFortyEightBytesInOrder)
{
    std::vector<uint32_t> words;
    // Controller 16 to 19 goes in the second-lowest byte and value i in the lowest, so the output
    // order can be checked message by message.
    for (uint32_t i = 0; i < 16; ++i)
        words.push_back (0x20b00000 | ((16 + i % 4) << 8) | i);

    const auto bytes = controlChangeBytesFromUmp (words.data(), words.size());

    ASSERT_EQ (bytes.size(), 48u);
    for (size_t i = 0; i < 16; ++i)
    {
        EXPECT_EQ (bytes[i * 3], 0xb0);
        EXPECT_EQ (bytes[i * 3 + 1], 16 + i % 4);
        EXPECT_EQ (bytes[i * 3 + 2], i);
    }
}

TEST (UmpControlChanges, AnyOtherWordVoidsTheWholeSend)
{
    const uint32_t strangers[] = {
        0x20904060, // note on
        0x20e00040, // pitch bend
        0x40b01000, // MIDI 2.0 control change
        0x10f80000, // system real time
        0x30010203, // SysEx
    };

    for (auto stranger : strangers)
    {
        // Fifteen control changes around one stranger at index 9, so a single bad word mid-batch
        // must empty the result.
        std::vector<uint32_t> words (16, 0x20b01000);
        words[9] = stranger;
        EXPECT_TRUE (controlChangeBytesFromUmp (words.data(), words.size()).empty()) << std::hex << stranger;
    }
}

TEST (UmpControlChanges, NothingWhenNothingOrMoreThanOneBufferHolds)
{
    EXPECT_TRUE (controlChangeBytesFromUmp (nullptr, 0).empty());

    const std::vector<uint32_t> fits (341, 0x20b01000);
    // 341 words make 1023 bytes and are converted; 342 would make 1026 and give nothing, so the
    // limit lies between them.
    EXPECT_EQ (controlChangeBytesFromUmp (fits.data(), fits.size()).size(), 1023u);

    const std::vector<uint32_t> tooMany (342, 0x20b01000);
    EXPECT_TRUE (controlChangeBytesFromUmp (tooMany.data(), tooMany.size()).empty());
}
} // namespace
