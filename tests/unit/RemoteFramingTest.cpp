/*
 * Checks the four-word framing of a remote message and the assembler that turns control changes
 * back into messages. Framing splits the message's index and value into high and low 7-bit halves,
 * carried as controllers 16 to 19 in 32-bit words. CcAssembler::feed rebuilds the message once all
 * four controllers arrive in an accepted order.
 */
#include "remote/CcAssembler.h"
#include "remote/RemoteFraming.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
using zantor::remote::CcAssembler;
using zantor::remote::RemoteMessage;

struct Cc
{
    int channel, controller, value;
};

// Feeds the whole stream into one assembler, so its partial state carries from one control change
// to the next. A message is kept only when feed reports it complete, so an unfinished tail yields
// nothing.
std::vector<RemoteMessage> assemble (const std::vector<Cc>& stream)
{
    CcAssembler assembler;
    std::vector<RemoteMessage> messages;
    for (const auto& cc : stream)
    {
        RemoteMessage out;
        if (assembler.feed (cc.channel, cc.controller, cc.value, out))
            messages.push_back (out);
    }
    return messages;
}

TEST (RemoteFraming, FramesFourControlChangeWordsOnChannelOne)
{
    // 1061 is 8 * 128 + 37 and 12345 is 96 * 128 + 57, so the data bytes below are 8, 37, 96 and
    // 57.
    const auto words = zantor::remote::frameRemoteMessage ({ 1024 + 37, 12345 });

    EXPECT_EQ (words[0], 0x20B01000u | (1061 >> 7));
    EXPECT_EQ (words[1], 0x20B01100u | (1061 & 0x7F));
    EXPECT_EQ (words[2], 0x20B01200u | (12345 >> 7));
    EXPECT_EQ (words[3], 0x20B01300u | (12345 & 0x7F));

    // Values are clamped to 14 bits, indices masked.
    const auto clamped = zantor::remote::frameRemoteMessage ({ 0x4000 | 5, 20000 });
    // Masking 0x4000 | 5 to 14 bits leaves 5, which gives halves 0 and 5. 20000 is above 16383, so
    // both value halves are 0x7F.
    EXPECT_EQ (clamped[0] & 0xFF, 0u);
    EXPECT_EQ (clamped[1] & 0xFF, 5u);
    EXPECT_EQ (clamped[2] & 0xFF, 0x7Fu);
    EXPECT_EQ (clamped[3] & 0xFF, 0x7Fu);
    // A negative value clamps to 0.
    EXPECT_EQ (zantor::remote::frameRemoteMessage ({ 1, -4 })[3] & 0xFF, 0u);
}

TEST (RemoteFraming, FramedMessagesAssembleBack)
{
    for (const RemoteMessage message : { RemoteMessage { 0, 0 }, { 16383, 16383 }, { 270, 1 }, { 1791, 8192 } })
    {
        std::vector<Cc> stream;
        for (auto word : zantor::remote::frameRemoteMessage (message))
            stream.push_back ({ 1, (int) (word >> 8) & 0xFF, (int) word & 0xFF });

        const auto messages = assemble (stream);
        ASSERT_EQ (messages.size(), 1u);
        EXPECT_EQ (messages[0], message);
    }
}

TEST (CcAssembler, ControlChangeOrders)
{
    struct Case
    {
        const char* what;
        std::vector<int> controllers; // each carries its own number as data
        std::optional<RemoteMessage> expected;
    };

    // Each controller sends its own number as data, so a completed message is index (16 << 7) | 17
    // and value (18 << 7) | 19.
    const auto m = RemoteMessage { (16 << 7) | 17, (18 << 7) | 19 };
    // A 16 opens a message, 17 and 18 may come in either order, and 19 closes it only after both.
    // Repeating 17 or 18, or missing the 16, drops the message; a new 16 starts over, and other
    // controllers are passed over.
    const Case cases[] = {
        { "in order", { 16, 17, 18, 19 }, m },
        { "18 before 17", { 16, 18, 17, 19 }, m },
        { "repeated 17", { 16, 17, 17, 18, 19 }, std::nullopt },
        { "repeated 18", { 16, 18, 17, 18, 19 }, std::nullopt },
        { "19 without 18", { 16, 17, 19 }, std::nullopt },
        { "no 16", { 17, 18, 19 }, std::nullopt },
        { "a new 16 restarts", { 16, 17, 18, 16, 17, 18, 19 }, m },
        { "other controllers are not ours", { 16, 7, 17, 18, 64, 19 }, m },
    };

    for (const auto& c : cases)
    {
        std::vector<Cc> stream;
        for (auto controller : c.controllers)
            stream.push_back ({ 3, controller, controller });

        const auto messages = assemble (stream);
        if (c.expected.has_value())
        {
            ASSERT_EQ (messages.size(), 1u) << c.what;
            EXPECT_EQ (messages[0], *c.expected) << c.what;
        }
        else
        {
            EXPECT_TRUE (messages.empty()) << c.what;
        }
    }
}

TEST (CcAssembler, DataBytesAreMaskedAndOtherControllersRefused)
{
    CcAssembler assembler;
    RemoteMessage out { -1, -1 };
    // Controller 7 is refused. Data bytes are masked to 7 bits, so 0x80 | 2 becomes 2, 0xFF
    // becomes 0x7F and 0x100 | 1 becomes 1. Only the closing 19 returns true.
    EXPECT_FALSE (assembler.feed (1, 7, 100, out));
    EXPECT_FALSE (assembler.feed (1, 16, 0x80 | 2, out));
    EXPECT_FALSE (assembler.feed (1, 17, 3, out));
    EXPECT_FALSE (assembler.feed (1, 18, 0xFF, out));
    EXPECT_TRUE (assembler.feed (1, 19, 0x100 | 1, out));
    EXPECT_EQ (out, (RemoteMessage { (2 << 7) | 3, (0x7F << 7) | 1 }));
}

TEST (CcAssembler, ChannelChangeLosesTheMessageInFlight)
{
    // 16 and 17 arrive on channel 1 but 18 and 19 on channel 2, so that first message is dropped.
    // Only the full set on channel 2 is assembled.
    const auto messages = assemble ({ { 1, 16, 1 }, { 1, 17, 2 }, { 2, 18, 3 }, { 2, 19, 4 },
                                      { 2, 16, 5 }, { 2, 17, 6 }, { 2, 18, 7 }, { 2, 19, 8 } });
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0], (RemoteMessage { (5 << 7) | 6, (7 << 7) | 8 }));

    // Without a channel (0) nothing is compared.
    EXPECT_EQ (assemble ({ { 4, 16, 0 }, { 0, 17, 1 }, { 0, 18, 0 }, { 4, 19, 2 } }).size(), 1u);
}
} // namespace
