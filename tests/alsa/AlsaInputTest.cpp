// The backend's inputs on a real sequencer: what a source client's events become, when
// an input stops, and that closing it stops its callbacks.

#include "SequencerClient.h"

#include "remote/NativeMidiBackend.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using namespace zantor::remote;

// Capabilities that let other clients read from the port and subscribe to it, which is what the
// backend needs to open it as an input.
constexpr unsigned int readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;

using ControlChange = std::array<int, 3>; // channel 1..16, controller, value

// One backend and one source client, with the source's port named in the backend's identifier
// form. Callbacks may come on another thread, so every access to heard goes through lock.
struct AlsaInput : ::testing::Test
{
    const juce::String identifier = "alsa-seq:ZR Source/Out";
    std::unique_ptr<NativeMidiBackend> backend = createNativeMidiBackend();
    std::unique_ptr<SequencerClient> source;
    int port = -1;

    std::mutex lock;
    std::vector<ControlChange> heard;

    AlsaInput() { makeSource(); }

    void makeSource()
    {
        // The old client leaves before the new one joins under the same name. A second client of
        // one name is listed as "#2", so this keeps the identifier on the new client.
        source.reset();
        source = std::make_unique<SequencerClient> ("ZR Source");
        port = source->createPort ("Out", readable);
    }

    // Each callback appends its channel, controller and value in arrival order.
    std::unique_ptr<NativeMidiInput> open()
    {
        return backend->openInput (identifier, [this] (int channel, int controller, int value)
        {
            const std::lock_guard<std::mutex> held (lock);
            heard.push_back ({ channel, controller, value });
        });
    }

    // Returns a copy, so the caller reads it without holding the lock while callbacks go on
    // appending.
    std::vector<ControlChange> getHeard()
    {
        const std::lock_guard<std::mutex> held (lock);
        return heard;
    }
};

TEST_F (AlsaInput, ControlChangesArriveWithChannelControllerAndValueAndNothingElseDoes)
{
    ASSERT_NE (backend, nullptr);
    auto input = open();
    ASSERT_NE (input, nullptr);
    EXPECT_TRUE (input->isOpen());

    std::vector<uint8_t> sysEx { 0xf0, 0x7d, 0x10, 0x20, 0x30, 0xf7 };
    struct Case
    {
        const char* what;
        snd_seq_event_t event;
        std::vector<ControlChange> callbacks;
    };
    // Every event that makes no callback is followed by one that does, so a callback it
    // made by mistake would show in the order.
    const Case cases[] = {
        { "a control change on channel 1", controllerEvent (0, 16, 0), { { 1, 16, 0 } } },
        { "a Note On", noteOnEvent (0, 60, 100), {} },
        { "a control change on channel 16", controllerEvent (15, 19, 127), { { 16, 19, 127 } } },
        { "a pitch bend", pitchBendEvent (15, 1000), {} },
        { "a control change on channel 7", controllerEvent (6, 119, 64), { { 7, 119, 64 } } },
        { "a program change", programChangeEvent (0, 5), {} },
        { "a control change with controller 0", controllerEvent (0, 0, 1), { { 1, 0, 1 } } },
        { "a SysEx", sysExEvent (sysEx), {} },
        { "a control change after the SysEx", controllerEvent (15, 17, 100), { { 16, 17, 100 } } },
    };

    // Expected callbacks are built in sending order. The event's channel 0 arrives as 1 and 15 as
    // 16, so the control change on channel 16 is made with 15.
    std::vector<ControlChange> expected;
    for (const auto& c : cases)
    {
        ASSERT_TRUE (source->send (port, c.event)) << c.what;
        expected.insert (expected.end(), c.callbacks.begin(), c.callbacks.end());
    }

    // Waits only for the count, then compares the whole list. An extra callback from a Note On,
    // pitch bend, program change or SysEx would shift the order and fail the comparison.
    ASSERT_TRUE (eventually ([&] { return getHeard().size() >= expected.size(); }));
    EXPECT_EQ (getHeard(), expected);
    // The input stays open after events it ignores.
    EXPECT_TRUE (input->isOpen());
}

TEST_F (AlsaInput, InputIsNoLongerOpenOnceItsSourceIsGone)
{
    ASSERT_NE (backend, nullptr);

    struct Case
    {
        const char* what;
        std::function<void (AlsaInput&)> act;
    };
    // Three ways for the source to go away, each checked on its own fresh source.
    const Case cases[] = {
        { "the source port is deleted", [] (AlsaInput& t) { t.source->deletePort (t.port); } },
        { "the source client leaves", [] (AlsaInput& t) { t.source.reset(); } },
        { "the subscription is removed", [] (AlsaInput& t)
          {
              // Removes every subscriber of the port. The check before the action shows that the
              // backend's input is the only one.
              for (const auto& subscriber : t.source->getSubscribers (t.port))
                  t.source->unsubscribe (t.port, subscriber);
          } },
    };

    for (const auto& c : cases)
    {
        // A fresh source for each case, because the earlier cases delete its port or its client.
        makeSource();
        auto input = open();
        ASSERT_NE (input, nullptr) << c.what;
        ASSERT_TRUE (input->isOpen()) << c.what;
        ASSERT_EQ (source->getSubscribers (port).size(), 1u) << c.what;

        c.act (*this);
        EXPECT_TRUE (eventually ([&] { return ! input->isOpen(); })) << c.what;

        // Closing an input whose source is gone still works and leaves it closed.
        input->close();
        EXPECT_FALSE (input->isOpen()) << c.what;
    }
}

TEST_F (AlsaInput, NoCallbackOnceCloseHasReturnedThoughEventsAreStillArriving)
{
    ASSERT_NE (backend, nullptr);

    std::atomic<bool> closed { false };
    std::atomic<int> calls { 0 }, late { 0 };
    // Counts every call, and counts as late any call that begins after closed is set.
    auto input = backend->openInput (identifier, [&] (int, int, int)
    {
        if (closed.load())
            late.fetch_add (1);

        calls.fetch_add (1);
        // A slow callback keeps events waiting while close runs.
        juce::Thread::sleep (1);
    });
    ASSERT_NE (input, nullptr);

    std::atomic<bool> flooding { true };
    // Sends control changes that cycle through channels 0..15, controllers 16..19 and values
    // 0..127. A failed send yields and goes on with the next event, so close runs with events
    // still arriving.
    std::thread flood ([&]
    {
        for (int i = 0; flooding.load(); ++i)
            if (! source->send (port, controllerEvent (i & 15, 16 + (i & 3), i & 127)))
                std::this_thread::yield();
    });

    // The result is only checked at the end. An early ASSERT would return without joining flood,
    // and destroying a joinable std::thread terminates the program.
    const bool callbacksRan = eventually ([&] { return calls.load() >= 20; });
    input->close();
    // Set only after close has returned, so any call counted late started after close.
    closed.store (true);
    const int callsWhenClosed = calls.load();
    EXPECT_FALSE (input->isOpen());

    // Events keep coming for a while; none of them may reach the callback.
    juce::Thread::sleep (300);
    flooding.store (false);
    flood.join();

    // A second close on a closed input keeps it closed.
    input->close();
    EXPECT_FALSE (input->isOpen());
    input.reset();

    EXPECT_TRUE (callbacksRan);
    EXPECT_EQ (late.load(), 0);
    EXPECT_EQ (calls.load(), callsWhenClosed);
}
} // namespace
