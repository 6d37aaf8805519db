/*
 * Tests feed SnapshotAssembler and NameClaimAssembler blocks of indexed items: a begin, header
 * fields, a check split into 14-bit halves, payload items and an end repeating the serial. Each
 * test counts how many feed calls report a completed block. The helpers compute the check with
 * their own 28-bit FNV-style hash, so the assemblers are measured against an encoding written
 * separately. Damaged blocks are made by deleting, inserting or altering items of a good one.
 * Typed tests then hold both assemblers to the same rules on serials, tokens, 10 second timeouts
 * and aborts, with every feed carrying a token and a time in milliseconds.
 */
#include "remote/NameClaimAssembler.h"
#include "remote/RemoteMessage.h"
#include "remote/SnapshotAssembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using zantor::remote::NameClaimAssembler;
using zantor::remote::RemoteMessage;
using zantor::remote::SnapshotAssembler;

using Items = std::vector<RemoteMessage>;

// The remote's side of the checks, written out independently of the assemblers.
int fnv28 (const std::vector<std::uint32_t>& words)
{
    // 2166136261 and 16777619 are the standard 32-bit FNV offset basis and prime. Whole words are
    // XORed in before each multiply, and the result is cut to 28 bits so it fits two 14-bit items.
    std::uint32_t h = 2166136261u;
    for (auto w : words)
        h = (h ^ w) * 16777619u;
    return (int) (h & 0xFFFFFFFu);
}

/** The items of one snapshot block: begin, header, values, name bytes, end. */
Items snapshotBlock (int serial, const std::vector<int>& values, const std::string& name, int flags = 1, int checkOffset = 0)
{
    // The check covers count, flags and name length, then each value, then each name byte taken as
    // unsigned; the serial is not part of it.
    std::vector<std::uint32_t> words { (std::uint32_t) values.size(), (std::uint32_t) flags, (std::uint32_t) name.size() };
    for (auto v : values)
        words.push_back ((std::uint32_t) v);
    for (auto c : name)
        words.push_back ((std::uint8_t) c);
    // A nonzero checkOffset flips bits of the correct check, giving a block that must never
    // complete.
    const auto check = fnv28 (words) ^ checkOffset;

    // Order: begin 271, count 272, flags 273, name length 274, check low and high halves 275 and
    // 276, values from 1280, name bytes from 1536, and end 277. Three values with a one-byte name
    // make 11 items, with the values at positions 6 to 8.
    Items items { { 271, serial }, { 272, (int) values.size() }, { 273, flags }, { 274, (int) name.size() },
                  { 275, check & 0x3FFF }, { 276, check >> 14 } };
    for (size_t i = 0; i < values.size(); ++i)
        items.push_back ({ 1280 + (int) i, values[i] });
    for (size_t i = 0; i < name.size(); ++i)
        items.push_back ({ 1536 + (int) i, (std::uint8_t) name[i] });
    items.push_back ({ 277, serial });
    return items;
}

Items nameClaimBlock (int serial, const std::string& name, int fingerprint, int checkOffset = 0)
{
    // The fingerprint enters the check as its two 14-bit halves, after the name length and before
    // the bytes.
    std::vector<std::uint32_t> words { (std::uint32_t) name.size(), (std::uint32_t) fingerprint & 0x3FFF,
                                       (std::uint32_t) fingerprint >> 14 };
    for (auto c : name)
        words.push_back ((std::uint8_t) c);
    const auto check = fnv28 (words) ^ checkOffset;

    // Order: begin 279, length 280, fingerprint halves 281 and 282, check halves 283 and 284, name
    // bytes from 1664, and end 285.
    Items items { { 279, serial }, { 280, (int) name.size() }, { 281, fingerprint & 0x3FFF },
                  { 282, fingerprint >> 14 }, { 283, check & 0x3FFF }, { 284, check >> 14 } };
    for (size_t i = 0; i < name.size(); ++i)
        items.push_back ({ 1664 + (int) i, (std::uint8_t) name[i] });
    items.push_back ({ 285, serial });
    return items;
}

/** Feeds items at one time; the number of blocks that completed. */
template <typename Assembler>
int feed (Assembler& assembler, const Items& items, double nowMs, int token = 7)
{
    // A good block fed whole yields 1; a block that never completes yields 0.
    int completed = 0;
    for (const auto& item : items)
        completed += assembler.feed (item.index, item.value, token, nowMs) ? 1 : 0;
    return completed;
}

Items without (Items items, size_t first, size_t count = 1)
{
    // Works on a copy and removes count items starting at position first.
    items.erase (items.begin() + (long) first, items.begin() + (long) (first + count));
    return items;
}

TEST (SnapshotAssembler, ValuesInAnyOrderCompleteOnlyWithAMatchingCheck)
{
    auto block = snapshotBlock (3, { 10, 11, 16383 }, "K");
    std::swap (block[6], block[8]); // 1282, 1281, 1280
    std::swap (block[6], block[7]); // 1281, 1282, 1280

    SnapshotAssembler assembler;
    ASSERT_EQ (feed (assembler, block, 0.0), 1);

    const auto& result = assembler.getResult();
    EXPECT_EQ (result.count, 3);
    EXPECT_EQ (result.flags, 1);
    EXPECT_EQ (result.nameLength, 1);
    EXPECT_EQ (result.values[0], 10);
    EXPECT_EQ (result.values[1], 11);
    EXPECT_EQ (result.values[2], 16383);
    // Slots beyond the count read as 0.
    EXPECT_EQ (result.values[3], 0);
    EXPECT_EQ (result.name[0], 'K');
    EXPECT_EQ (assembler.getSerial(), 3);

    SnapshotAssembler damaged;
    // A check off by one bit means the block never completes.
    EXPECT_EQ (feed (damaged, snapshotBlock (3, { 10, 11, 12 }, "K", 1, 1), 0.0), 0);
}

TEST (SnapshotAssembler, BlocksThatDoNotComplete)
{
    const auto good = snapshotBlock (3, { 10, 11, 12 }, "Kick", 2);
    // With three values and "Kick", positions are: begin 0, count 1, flags 2, length 3, check 4
    // and 5, values 6 to 8, bytes 9 to 12, and end 13.
    const auto last = good.size() - 1;

    struct Case
    {
        const char* what;
        Items items;
        int completed;
    };

    auto conflictingValue = good;
    conflictingValue.insert (conflictingValue.begin() + (long) last, { 1281, 99 });
    auto repeatedValue = good;
    repeatedValue.insert (repeatedValue.begin() + (long) last, { 1281, 11 });
    auto conflictingCount = good;
    // Position 7 falls among the values, so these extra items arrive mid-block, before the end.
    conflictingCount.insert (conflictingCount.begin() + 7, { 272, 4 });
    auto repeatedHeader = good;
    repeatedHeader.insert (repeatedHeader.begin() + 7, { 273, 2 });
    auto byteOutOfRange = good;
    // 256 is outside a byte's 0..255 range.
    byteOutOfRange.insert (byteOutOfRange.begin() + 7, { 1536 + 4, 256 });
    auto endWithOtherSerial = good;
    endWithOtherSerial.back().value = 4;
    auto extraValue = good;
    // Index 1283 would be a fourth value for a count of 3.
    extraValue.insert (extraValue.begin() + 7, { 1280 + 3, 5 });
    // The first end arrives without value 1281. The value and a second end follow, and the block
    // still completes, so the incomplete end did not discard what had arrived.
    auto lateMissingValue = without (good, 7);
    lateMissingValue.push_back (good[7]);
    lateMissingValue.push_back (good.back());

    // The last four cases cover header limits the assembler rejects: serial 0, a count of 257,
    // flags 4 and an empty name.
    const Case cases[] = {
        { "complete", good, 1 },
        { "a value missing", without (good, 7), 0 },
        { "a name byte missing", without (good, 10), 0 },
        { "no flags", without (good, 2), 0 },
        { "no check half", without (good, 5), 0 },
        { "the missing value arrives before a second end", lateMissingValue, 1 },
        { "a value repeated with another value", conflictingValue, 0 },
        { "a value repeated with the same value", repeatedValue, 1 },
        { "a count repeated with another value", conflictingCount, 0 },
        { "a header field repeated with the same value", repeatedHeader, 1 },
        { "a name byte out of range", byteOutOfRange, 0 },
        { "a value beyond the count", extraValue, 0 },
        { "an end with another serial", endWithOtherSerial, 0 },
        { "no begin", without (good, 0), 0 },
        { "serial 0", snapshotBlock (0, { 1 }, "K"), 0 },
        { "count 257", snapshotBlock (3, std::vector<int> (257, 0), "K"), 0 },
        { "flags 4", snapshotBlock (3, { 1 }, "K", 4), 0 },
        { "an empty name", snapshotBlock (3, { 1 }, ""), 0 },
    };

    for (const auto& c : cases)
    {
        SnapshotAssembler assembler;
        EXPECT_EQ (feed (assembler, c.items, 0.0), c.completed) << c.what;
    }
}

TEST (NameClaimAssembler, CompletesWithItsFingerprintAndCheck)
{
    const auto fingerprint = 0xABCDEF1;
    const auto good = nameClaimBlock (12, "Deep Kick", fingerprint);

    NameClaimAssembler assembler;
    ASSERT_EQ (feed (assembler, good, 0.0), 1);
    // "Deep Kick" is 9 bytes, and only the first length bytes of the buffer are compared.
    EXPECT_EQ (assembler.getResult().length, 9);
    EXPECT_EQ (assembler.getResult().fingerprint, fingerprint);
    EXPECT_EQ (std::string (assembler.getResult().bytes.begin(), assembler.getResult().bytes.begin() + 9), "Deep Kick");
    EXPECT_EQ (assembler.getSerial(), 12);

    auto conflictingByte = good;
    // Each alteration goes in just before the end item.
    conflictingByte.insert (conflictingByte.end() - 1, { 1664, 'X' });
    auto conflictingFingerprint = good;
    conflictingFingerprint.insert (conflictingFingerprint.end() - 1, { 282, 1 });
    auto snapshotItem = good;
    // 1280 is a snapshot value index, which the name claim assembler ignores (checked at the end).
    snapshotItem.insert (snapshotItem.end() - 1, { 1280, 1 });

    const std::pair<const char*, Items> failures[] = {
        { "damaged", nameClaimBlock (12, "Deep Kick", fingerprint, 4) },
        { "a byte missing", without (good, 8) },
        { "no fingerprint half", without (good, 3) },
        { "length 129", nameClaimBlock (12, std::string (129, 'a'), fingerprint) },
        { "a byte repeated with another value", conflictingByte },
        { "a fingerprint half repeated with another value", conflictingFingerprint },
    };
    for (const auto& [what, items] : failures)
    {
        NameClaimAssembler other;
        EXPECT_EQ (feed (other, items, 0.0), 0) << what;
    }

    NameClaimAssembler ignoresSnapshotItems;
    EXPECT_EQ (feed (ignoresSnapshotItems, snapshotItem, 0.0), 1);
}

// The serial and time rules are shared by both block kinds.
template <typename Assembler>
struct BlockSerials : ::testing::Test
{
    // A variant changes the third value or the name, so the check differs while the serial stays
    // the same.
    static Items block (int serial, int variant = 0)
    {
        if constexpr (std::is_same_v<Assembler, SnapshotAssembler>)
            return snapshotBlock (serial, { 1, 2, 3 + variant }, "Hat");
        else
            return nameClaimBlock (serial, variant == 0 ? "Hat" : "Tom", 0x1234567);
    }

    static Items withoutEnd (int serial, int variant = 0)
    {
        auto items = block (serial, variant);
        items.pop_back();
        return items;
    }

    /** After an unfinished block with serial a, does a whole block with serial b complete? */
    static bool followsOn (int a, int b)
    {
        Assembler assembler;
        feed (assembler, withoutEnd (a, 1), 0.0);
        return feed (assembler, block (b), 1.0) == 1;
    }

    Assembler assembler;
};

using BlockKinds = ::testing::Types<SnapshotAssembler, NameClaimAssembler>;
TYPED_TEST_SUITE (BlockSerials, BlockKinds);

// Serials run from 1 to 16383 and wrap. b counts as ahead when it is 1 to 8191 steps past a, so
// 16383 to 1 is one step and 16000 to 7808 is 8191 steps. 99 is 16382 steps past 100.
TYPED_TEST (BlockSerials, ANewSerialMustBeAtMost8191Ahead)
{
    EXPECT_TRUE (this->followsOn (100, 101));
    EXPECT_TRUE (this->followsOn (100, 100 + 8191));
    EXPECT_FALSE (this->followsOn (100, 100 + 8192));
    EXPECT_FALSE (this->followsOn (100, 99));
    EXPECT_TRUE (this->followsOn (16383, 1));
    EXPECT_TRUE (this->followsOn (16000, 16000 + 8191 - 16383));
}

TYPED_TEST (BlockSerials, ACompletedSerialIsIgnoredUntilTheTokenChanges)
{
    // After serial 5 completes, the same serial under the same token is ignored even 20 s later;
    // token 8 makes it new.
    ASSERT_EQ (feed (this->assembler, this->block (5), 0.0), 1);
    EXPECT_EQ (feed (this->assembler, this->block (5), 20000.0), 0);
    EXPECT_EQ (feed (this->assembler, this->block (5), 20000.0, 8), 1);

    // reset forgets the completed serial as well.
    this->assembler.reset (8);
    EXPECT_EQ (feed (this->assembler, this->block (5), 30000.0, 8), 1);
}

TYPED_TEST (BlockSerials, ARepeatedBeginIsIgnoredFor10SecondsThenRestartsTheBlock)
{
    const auto items = this->withoutEnd (5);
    const auto end = this->block (5).back();

    // Within 10 s a repeated begin keeps what has arrived.
    feed (this->assembler, items, 0.0);
    // This repeated begin is 9999 ms after the first, inside 10 s, so the items already held count
    // and the end completes the block.
    feed (this->assembler, { items[0] }, 9999.0);
    EXPECT_EQ (feed (this->assembler, { end }, 9999.0), 1);

    // Later it starts again from scratch: the earlier items are gone.
    TypeParam later;
    feed (later, items, 0.0);
    feed (later, { items[0] }, 10000.0);
    // At exactly 10000 ms the begin restarts the block, so the end alone cannot complete it.
    EXPECT_EQ (feed (later, { end }, 10000.0), 0);
    // These items carry no end, so this 0 only means they refilled the restarted block; the end
    // then completes it.
    EXPECT_EQ (feed (later, Items (items.begin() + 1, items.end()), 10001.0), 0);
    EXPECT_EQ (feed (later, { end }, 10001.0), 1);
}

TYPED_TEST (BlockSerials, ItemsAfter10SecondsAreIgnored)
{
    const auto items = this->block (5);
    feed (this->assembler, Items (items.begin(), items.end() - 2), 0.0);
    // 10000 ms after the begin, the last name byte and the end are ignored.
    EXPECT_EQ (feed (this->assembler, Items (items.end() - 2, items.end()), 10000.0), 0);

    // The abandoned serial may begin again.
    EXPECT_EQ (feed (this->assembler, items, 10000.0), 1);
}

TYPED_TEST (BlockSerials, AnAbortedBlockIgnoresTheRestUntilItBeginsAgain)
{
    auto items = this->block (5);
    auto conflicting = items;
    // Flipping the low bit makes the second item, the count or the name length, conflict with the
    // value already held.
    conflicting[1].value ^= 1;
    conflicting.pop_back();

    feed (this->assembler, Items (items.begin(), items.end() - 1), 0.0);
    // The conflict aborts the open block, so the good end after it is ignored; only a whole block
    // with a new begin completes.
    feed (this->assembler, { conflicting[1] }, 0.0);
    EXPECT_EQ (feed (this->assembler, { items.back() }, 0.0), 0);
    EXPECT_EQ (feed (this->assembler, items, 1.0), 1);
}
} // namespace
