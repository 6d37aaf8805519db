/*
 * Checks the FNV-1a checks, the name hash and the identity chunks, and pins the index order and
 * values of each group the hub builds. The groups are client batches, announcements, name
 * messages, instance-gone notices and the focus status, each a run of index/value pairs. The table
 * that gives each message index its role is checked here too.
 */
#include "remote/RemoteChecks.h"
#include "remote/RemoteMessageBuilders.h"
#include "remote/RemoteMessageIndex.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace zantor::remote;

const juce::String identity = "0123456789abcdef0123456789abcdef";

TEST (RemoteChecks, FnvMatchesKnownVectorsAndCheckHalvesJoin)
{
    Fnv1a empty;
    // 0x811C9DC5 is the standard FNV-1a 32-bit offset basis, the hash of no bytes.
    EXPECT_EQ (empty.get(), 0x811C9DC5u);

    Fnv1a foobar;
    for (auto c : std::string ("foobar"))
        foobar.add ((std::uint8_t) c);
    EXPECT_EQ (foobar.get(), 0xBF9CF968u);
    // getCheck28 keeps the low 28 bits, so 0xBF9CF968 becomes 0xF9CF968. Splitting it into halves
    // and joining them gives it back.
    EXPECT_EQ (foobar.getCheck28(), 0xF9CF968);
    EXPECT_EQ (joinCheck (checkHigh (0xF9CF968), checkLow (0xF9CF968)), 0xF9CF968);
}

TEST (RemoteChecks, NameHashFoldsTo14BitsAndNeverZero)
{
    EXPECT_EQ (computeNameHash ("Kick"), 6611);
    EXPECT_EQ (computeNameHash (""), 6591);
    // This name's hash folds to 0, which is reported as 1.
    EXPECT_EQ (computeNameHash ("Track 48711"), 1); // folds to 0
}

TEST (RemoteChecks, IdentityChunksAreThreeHexDigitsEach)
{
    const auto chunks = computeIdentityChunks (identity);
    // The 32 hex digits make ten chunks of three digits and a last chunk of two, so the eleventh
    // chunk is 0xef.
    const int expected[] = { 0x012, 0x345, 0x678, 0x9ab, 0xcde, 0xf01, 0x234, 0x567, 0x89a, 0xbcd, 0xef };
    for (int k = 0; k < numIdentityChunks; ++k)
        EXPECT_EQ (chunks[(size_t) k], expected[k]) << k;

    // An empty identity gives all-zero chunks.
    for (auto chunk : computeIdentityChunks ({}))
        EXPECT_EQ (chunk, 0);
}

TEST (RemoteMessageBuilders, ClientBatchLayout)
{
    const RemoteMessage items[] = { { 523, 134 }, { 1024, 8191 } };
    const auto batch = buildClientBatch (5, 4321, 77, identity, items, 2);

    // The batch is four header messages, the eleven identity chunks at 800 to 810, the two items,
    // and a closing message carrying the instance id.
    ASSERT_EQ (batch.size(), 4u + 11u + 2u + 1u);
    EXPECT_EQ (batch[0], (RemoteMessage { 512, 5 }));
    EXPECT_EQ (batch[1], (RemoteMessage { 525, 4321 }));
    EXPECT_EQ (batch[2], (RemoteMessage { 513, 77 }));
    EXPECT_EQ (batch[3], (RemoteMessage { 517, 10 }));
    EXPECT_EQ (batch[4], (RemoteMessage { 800, 0x012 }));
    EXPECT_EQ (batch[14], (RemoteMessage { 810, 0xef }));
    EXPECT_EQ (batch[15], items[0]);
    EXPECT_EQ (batch[16], items[1]);
    EXPECT_EQ (batch[17], (RemoteMessage { 514, 5 }));
}

TEST (RemoteMessageBuilders, AnnouncementGroupsFollowEachOther)
{
    std::vector<RemoteMessage> batch;
    appendAnnouncementGroup (batch, 5, 4321, identity, "Kick");
    appendAnnouncementGroup (batch, 9, 4321, identity, "Track 48711");

    // Each group is 15 messages: instance id, hub id, 517, the eleven chunks and the name hash
    // last. So the second group starts at 15 and ends with hash 1.
    ASSERT_EQ (batch.size(), 2u * 15u);
    EXPECT_EQ (batch[0], (RemoteMessage { 515, 5 }));
    EXPECT_EQ (batch[1], (RemoteMessage { 525, 4321 }));
    EXPECT_EQ (batch[2], (RemoteMessage { 517, 10 }));
    EXPECT_EQ (batch[3], (RemoteMessage { 800, 0x012 }));
    EXPECT_EQ (batch[14], (RemoteMessage { 516, 6611 }));
    EXPECT_EQ (batch[15], (RemoteMessage { 515, 9 }));
    EXPECT_EQ (batch[29], (RemoteMessage { 516, 1 }));
}

TEST (RemoteMessageBuilders, NameTextIsCutBelow96BytesAtWholeCharacters)
{
    struct Case
    {
        juce::String displayName;
        int expectedNameBytes;
    };

    const auto euro = juce::String::charToString ((juce::juce_wchar) 0x20AC); // three UTF-8 bytes
    // The name is cut to at most 95 UTF-8 bytes without splitting a character. 94 'a' plus a
    // three-byte euro sign is 97, so the euro goes, while 92 plus 3 is exactly 95. Forty euro
    // signs keep 31, which is 93 bytes.
    const Case cases[] = {
        { juce::String::repeatedString ("a", 100), 95 },
        { juce::String::repeatedString ("a", 95), 95 },
        { juce::String::repeatedString ("a", 94) + euro, 94 },  // 97 bytes: the euro sign goes
        { juce::String::repeatedString ("a", 92) + euro, 95 },  // exactly 95 stays
        { juce::String::repeatedString (euro, 40), 93 },        // 31 whole characters
    };

    for (const auto& c : cases)
    {
        const auto text = makeNameText (identity, c.displayName);
        // 33 counts the identity and the newline before the name.
        EXPECT_EQ ((int) text.getNumBytesAsUTF8(), 33 + c.expectedNameBytes) << c.displayName;
        EXPECT_TRUE (text.startsWith (identity + "\n"));
        EXPECT_TRUE (c.displayName.startsWith (text.fromFirstOccurrenceOf ("\n", false, false)));
    }

    // A tab becomes one space, and a carriage return with a line feed becomes two.
    EXPECT_EQ (makeNameText (identity, "a\tb\r\nc"), identity + "\na b  c");
}

TEST (RemoteMessageBuilders, NameMessageCarriesTheTextBytes)
{
    const auto messages = buildNameMessage (5, 4321, identity, juce::String::repeatedString ("z", 100));
    // 100 'z' are cut to 95 bytes, so the text is 32 + 1 + 95 = 128 bytes, with one message per
    // byte from 640 on.
    const auto n = 128;

    ASSERT_EQ (messages.size(), (size_t) n + 4);
    EXPECT_EQ (messages[0], (RemoteMessage { 527, 5 }));
    EXPECT_EQ (messages[1], (RemoteMessage { 528, 4321 }));
    EXPECT_EQ (messages[2], (RemoteMessage { 529, n }));
    EXPECT_EQ (messages[3], (RemoteMessage { 640, '0' }));
    EXPECT_EQ (messages[3 + 32], (RemoteMessage { 640 + 32, '\n' }));
    EXPECT_EQ (messages[3 + 127], (RemoteMessage { 640 + 127, 'z' }));
    EXPECT_EQ (messages.back(), (RemoteMessage { 530, 5 }));
}

TEST (RemoteMessageBuilders, InstanceGoneIsClamped)
{
    // The id is clamped to 0 to 16383.
    EXPECT_EQ (buildInstanceGoneMessage (7), (RemoteMessage { 524, 7 }));
    EXPECT_EQ (buildInstanceGoneMessage (20000), (RemoteMessage { 524, 16383 }));
    EXPECT_EQ (buildInstanceGoneMessage (-1), (RemoteMessage { 524, 0 }));
}

TEST (RemoteMessageBuilders, FocusStatusLayoutAndCheck)
{
    FocusStatus status;
    status.focusedInstanceId = 5;
    status.hubId = 4321;
    status.echo = 99;
    // 2^28 + 5 splits into 14-bit parts, low part first: 5, 0 and 1, as messages 4 to 6 show.
    status.timestamp = (std::uint64_t (1) << 28) + 5;
    status.identityChunks = computeIdentityChunks (identity);

    const auto messages = buildFocusStatusMessage (status);
    ASSERT_EQ (messages.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (messages[(size_t) i].index, 832 + i);

    EXPECT_EQ (messages[0].value, 5);
    EXPECT_EQ (messages[1].value, 4321);
    EXPECT_EQ (messages[2].value, 10);
    EXPECT_EQ (messages[3].value, 99);
    EXPECT_EQ (messages[4].value, 5);
    EXPECT_EQ (messages[5].value, 0);
    EXPECT_EQ (messages[6].value, 1);
    EXPECT_EQ (messages[7].value, 0x012);
    EXPECT_EQ (messages[17].value, 0xef);

    // The remote's view of the check: FNV-1a over the 36 words index, value of 832..849.
    std::uint32_t h = 2166136261u;
    // Each index and value is folded in as one whole word, not byte by byte. The 28-bit check is
    // then sent as a low 14 bits and a high 14 bits.
    for (int i = 0; i < 18; ++i)
        for (auto word : { messages[(size_t) i].index, messages[(size_t) i].value })
            h = (h ^ (std::uint32_t) word) * 16777619u;
    const auto check = (int) (h & 0xFFFFFFFu);
    EXPECT_EQ (messages[18].value, check & 0x3FFF);
    EXPECT_EQ (messages[19].value, check >> 14);
}

TEST (RemoteMessageIndexTable, RowsAreSortedDisjointAndGiveEachIndexItsRole)
{
    int next = 0;
    // Each row must be non-empty and start at or after the end of the one before, so rows are
    // sorted and disjoint but may leave gaps. The last row ends at 1792.
    for (const auto& row : remoteMessageTable)
    {
        EXPECT_GE (row.first, next);
        EXPECT_GT (row.count, 0);
        next = row.first + row.count;
    }
    EXPECT_EQ (next, 1792);

    // The cases sit on row boundaries. Indices outside 0 to 1791 have no role.
    const std::pair<int, RemoteMessageRole> cases[] = {
        { 0, RemoteMessageRole::control }, { 255, RemoteMessageRole::control },
        { 256, RemoteMessageRole::hubRequest }, { 264, RemoteMessageRole::control },
        { 269, RemoteMessageRole::transactionFrame }, { 270, RemoteMessageRole::hubRequest },
        { 277, RemoteMessageRole::snapshotItem }, { 278, RemoteMessageRole::hubRequest },
        { 285, RemoteMessageRole::nameClaimItem }, { 286, RemoteMessageRole::none },
        { 536, RemoteMessageRole::none }, { 542, RemoteMessageRole::outgoing },
        { 767, RemoteMessageRole::outgoing }, { 768, RemoteMessageRole::none },
        { 811, RemoteMessageRole::none }, { 851, RemoteMessageRole::outgoing },
        { 1279, RemoteMessageRole::outgoing }, { 1280, RemoteMessageRole::snapshotItem },
        { 1663, RemoteMessageRole::snapshotItem }, { 1664, RemoteMessageRole::nameClaimItem },
        { 1791, RemoteMessageRole::nameClaimItem }, { 1792, RemoteMessageRole::none },
        { -1, RemoteMessageRole::none }, { 16383, RemoteMessageRole::none },
    };
    for (auto [index, role] : cases)
        EXPECT_EQ (getRemoteMessageRole (index), role) << index;
}
} // namespace
