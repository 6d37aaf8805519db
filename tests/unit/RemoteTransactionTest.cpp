/*
 * Tests RemoteTransaction, which is fed remote messages one at a time together with a channel, and
 * whose feed returns true when a complete, valid frame has been assembled; its payload and header
 * values can then be read. frame builds test frames, and run feeds them and collects the payload
 * of each completed one. Tables check which frames deliver and which are dropped, recovery after a
 * dropped frame, and how channel changes cut off an open frame.
 */
#include "remote/RemoteTransaction.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using zantor::remote::RemoteMessage;
using zantor::remote::RemoteTransaction;

// These values are arbitrary; the getters must return them unchanged.
constexpr int hubId = 4321;
constexpr int token = 77;

// Example: frame (5, { { 12, 8000 } }) gives {265,5}, {266,4321}, {267,77}, {268,10}, {12,8000},
// {269,5}. A negative endId closes with the same id; any other endId builds a mismatched close.
std::vector<RemoteMessage> frame (int id, std::vector<RemoteMessage> payload, int version = 10, int endId = -1)
{
    std::vector<RemoteMessage> messages { { 265, id }, { 266, hubId }, { 267, token }, { 268, version } };
    messages.insert (messages.end(), payload.begin(), payload.end());
    messages.push_back ({ 269, endId < 0 ? id : endId });
    return messages;
}

/** Feeds the messages on one channel; returns the payload of every completed transaction. */
std::vector<std::vector<RemoteMessage>> run (RemoteTransaction& transaction, const std::vector<RemoteMessage>& messages,
                                             int channel = 1)
{
    std::vector<std::vector<RemoteMessage>> delivered;
    for (const auto& m : messages)
    {
        // The payload is copied as soon as feed returns true, before the next message is fed.
        if (transaction.feed (m.index, m.value, channel))
        {
            std::vector<RemoteMessage> payload;
            for (int i = 0; i < transaction.getPayloadCount(); ++i)
                payload.push_back (transaction.getPayload (i));
            delivered.push_back (payload);
        }
    }
    return delivered;
}

std::vector<RemoteMessage> snapshotItems (int n)
{
    // One {271, 9} item followed by n - 1 items at 1281 upward, so snapshotItems (8) gives eight
    // items in total.
    std::vector<RemoteMessage> items { { 271, 9 } };
    for (int i = 1; i < n; ++i)
        items.push_back ({ 1280 + i, i });
    return items;
}

TEST (RemoteTransaction, DeliversAValidFrameWithItsHeader)
{
    RemoteTransaction transaction;
    const auto delivered = run (transaction, frame (5, { { 12, 8000 } }));

    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0], (std::vector<RemoteMessage> { { 12, 8000 } }));
    EXPECT_EQ (transaction.getInstanceId(), 5);
    EXPECT_EQ (transaction.getHubId(), hubId);
    EXPECT_EQ (transaction.getToken(), token);
    EXPECT_EQ (transaction.getVersion(), 10);
}

TEST (RemoteTransaction, FramesThatDeliverAndFramesThatAreDropped)
{
    struct Case
    {
        const char* what;
        std::vector<RemoteMessage> messages;
        size_t payloadSize; // 0: nothing delivered
    };

    auto nameAfterSnapshot = snapshotItems (2);
    nameAfterSnapshot.push_back ({ 1664, 65 });
    auto twoControls = std::vector<RemoteMessage> { { 12, 1 }, { 13, 2 } };
    auto withHubRequest = frame (5, { { 12, 1 } });
    withHubRequest.insert (withHubRequest.end() - 1, { 278, 3 });
    auto restarted = frame (5, { { 12, 1 } });
    restarted.insert (restarted.begin() + 2, { 265, 5 });
    const auto rebegun = std::vector<RemoteMessage> { { 265, 5 }, { 266, hubId }, { 265, 6 }, { 266, hubId },
                                                      { 267, token }, { 268, 10 }, { 3, 3 }, { 269, 6 } };

    // The table shows what gets a frame dropped: version 9, a close with another id, instance 0,
    // an empty payload, value 0 on 259 or 264, two controls, more than eight snapshot items, mixed
    // item kinds, 278 inside, or an index such as 300 or 1024. In "restarted" the second {265,5}
    // lands after the hub id, so the restarted header lacks it and the frame is dropped. In
    // "rebegun" the header restarts with id 6 and still completes.
    const Case cases[] = {
        { "one parameter", frame (5, { { 12, 8000 } }), 1 },
        { "version 9", frame (5, { { 12, 8000 } }, 9), 0 },
        { "end with another id", frame (5, { { 12, 8000 } }, 10, 6), 0 },
        { "instance id 0", frame (0, { { 12, 8000 } }), 0 },
        { "no payload", frame (5, {}), 0 },
        { "restart serial 0", frame (5, { { 259, 0 } }), 0 },
        { "page copy serial 0", frame (5, { { 264, 0 } }), 0 },
        { "restart serial 1", frame (5, { { 259, 1 } }), 1 },
        { "stop with value 0", frame (5, { { 263, 0 } }), 1 },
        { "two controls", frame (5, twoControls), 0 },
        { "eight snapshot items", frame (5, snapshotItems (8)), 8 },
        { "nine snapshot items", frame (5, snapshotItems (9)), 0 },
        { "a name-claim item after a snapshot item", frame (5, nameAfterSnapshot), 0 },
        { "name-claim items", frame (5, { { 279, 4 }, { 280, 1 }, { 1664, 65 }, { 285, 4 } }), 4 },
        { "a status request inside", withHubRequest, 0 },
        { "an index without meaning", frame (5, { { 300, 1 } }), 0 },
        { "an outgoing index", frame (5, { { 1024, 1 } }), 0 },
        { "a new begin in the header restarts", restarted, 0 },
        { "a later begin wins", rebegun, 1 },
        { "hub id out of order", { { 265, 5 }, { 267, token }, { 266, hubId }, { 268, 10 }, { 12, 1 }, { 269, 5 } }, 0 },
    };

    for (const auto& c : cases)
    {
        RemoteTransaction transaction;
        const auto delivered = run (transaction, c.messages);
        if (c.payloadSize == 0)
        {
            EXPECT_TRUE (delivered.empty()) << c.what;
        }
        else
        {
            ASSERT_EQ (delivered.size(), 1u) << c.what;
            EXPECT_EQ (delivered[0].size(), c.payloadSize) << c.what;
        }
    }
}

TEST (RemoteTransaction, ADroppedFrameDoesNotSpoilTheNext)
{
    RemoteTransaction transaction;
    // The version 9 frame is dropped, and the good frame straight after it must still deliver, so
    // a drop leaves no state behind.
    auto messages = frame (5, { { 12, 1 } }, 9);
    const auto good = frame (5, { { 13, 2 } });
    messages.insert (messages.end(), good.begin(), good.end());

    const auto delivered = run (transaction, messages);
    ASSERT_EQ (delivered.size(), 1u);
    EXPECT_EQ (delivered[0], (std::vector<RemoteMessage> { { 13, 2 } }));
}

TEST (RemoteTransaction, AChannelChangeDropsTheOpenTransaction)
{
    const auto messages = frame (5, { { 12, 1 } });

    RemoteTransaction transaction;
    int completed = 0;
    for (size_t i = 0; i < messages.size(); ++i)
        completed += transaction.feed (messages[i].index, messages[i].value, i < 3 ? 1 : 2) ? 1 : 0;
    EXPECT_EQ (completed, 0);

    // The next transaction on the new channel goes through; messages without a channel don't switch it.
    EXPECT_EQ (run (transaction, frame (5, { { 12, 1 } }), 2).size(), 1u);
    for (size_t i = 0; i < messages.size(); ++i)
        completed += transaction.feed (messages[i].index, messages[i].value, i == 4 ? 0 : 3) ? 1 : 0;
    EXPECT_EQ (completed, 1);
}
} // namespace
