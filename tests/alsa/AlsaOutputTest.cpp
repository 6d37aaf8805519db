// The backend's outputs on a real sequencer: what a destination client receives from a
// send, and how an output fails once its destination is gone.

#include "SequencerClient.h"

#include "remote/NativeMidiBackend.h"

#include <gtest/gtest.h>

namespace
{
using namespace zantor::remote;

// A port that other clients can write to and subscribe to for writing, which an output needs at
// its destination.
constexpr unsigned int writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;

using Controller = std::array<int, 3>; // channel 0..15, controller, value

uint32_t controlChangeWord (int channel, int controller, int value)
{
    // Packs a 32-bit word whose top byte is 0x20, followed by status, controller and value. For
    // example, channel 3, controller 19 and value 99 give 0x20b31363.
    return 0x20000000u | (uint32_t) (0xb0 | channel) << 16 | (uint32_t) controller << 8 | (uint32_t) value;
}

// Members start in order: the sink exists before its port is created, and each test opens its
// output by the name "alsa-seq:ZR Sink/In".
struct AlsaOutput : ::testing::Test
{
    std::unique_ptr<NativeMidiBackend> backend = createNativeMidiBackend();
    std::unique_ptr<SequencerClient> sink = std::make_unique<SequencerClient> ("ZR Sink");
    int port = sink->createPort ("In", writable);
};

TEST_F (AlsaOutput, SixteenControlChangesOfOneSendArriveInOrder)
{
    ASSERT_NE (backend, nullptr);
    auto output = backend->openOutput ("alsa-seq:ZR Sink/In");
    ASSERT_NE (output, nullptr);
    EXPECT_TRUE (output->isOpen());

    std::vector<uint32_t> words;
    std::vector<Controller> expected;
    for (int i = 0; i < 16; ++i)
    {
        // Each word has its own channel so that any reordering shows. For example, i = 0 gives
        // (15, 16, 0) and i = 5 gives (10, 17, 45).
        const Controller controller { 15 - i, 16 + (i & 3), (i * 9) & 127 };
        words.push_back (controlChangeWord (controller[0], controller[1], controller[2]));
        expected.push_back (controller);
    }

    EXPECT_TRUE (output->send (words.data(), words.size()));
    // The sink's reading thread fills its list asynchronously, so the test waits for all 16 events
    // before comparing them.
    ASSERT_TRUE (eventually ([&] { return sink->getReceived().size() >= 16; }));
    const auto received = sink->getReceived();
    EXPECT_EQ (controllersOf (received), expected);

    // Every event has the same source address, so one send leaves from a single port.
    for (const auto& event : received)
        EXPECT_TRUE (event.source.client == received[0].source.client && event.source.port == received[0].source.port);
}

TEST_F (AlsaOutput, ASetWithOneWordThatIsNoControlChangeSendsNothing)
{
    ASSERT_NE (backend, nullptr);
    auto output = backend->openOutput ("alsa-seq:ZR Sink/In");
    ASSERT_NE (output, nullptr);

    std::vector<uint32_t> words;
    for (int i = 0; i < 16; ++i)
        words.push_back (controlChangeWord (0, 16 + (i & 3), i));
    // A single word of another kind among the sixteen makes the whole set fail, which the marker
    // below shows.
    words[9] = 0x20903c64; // Note On

    EXPECT_FALSE (output->send (words.data(), words.size()));
    EXPECT_TRUE (output->isOpen());

    // What the next send delivers comes first.
    const auto marker = controlChangeWord (3, 19, 99);
    EXPECT_TRUE (output->send (&marker, 1));
    ASSERT_TRUE (eventually ([&] { return ! sink->getReceived().empty(); }));
    // The echo is read only after everything sent before it, so a single event received at this
    // point proves that nothing from the refused set arrived.
    ASSERT_TRUE (sink->waitUntilRead (port));
    EXPECT_EQ (controllersOf (sink->getReceived()), (std::vector<Controller> { { 3, 19, 99 } }));
    EXPECT_EQ (sink->getReceived().size(), 1u);
}

TEST_F (AlsaOutput, SendFailsAndTheOutputClosesOnceItsDestinationIsGone)
{
    ASSERT_NE (backend, nullptr);

    struct Case
    {
        const char* what;
        std::function<void (AlsaOutput&, std::unique_ptr<SequencerClient>& newcomer)> act;
    };
    const Case cases[] = {
        { "its port is deleted", [] (AlsaOutput& t, auto&) { t.sink->deletePort (t.port); } },
        { "its client leaves", [] (AlsaOutput& t, auto&) { t.sink.reset(); } },
        { "its client leaves and another program takes its number", [] (AlsaOutput& t, auto& newcomer)
          {
              const int number = t.sink->getId();
              t.sink.reset();
              newcomer = std::make_unique<SequencerClient> ("ZR Newcomer");
              newcomer->createPort ("In", writable);
              // The third case tests reuse only when the sequencer hands the freed number to the
              // newcomer, so this is asserted.
              ASSERT_EQ (newcomer->getId(), number) << "the sequencer gave the newcomer another number";
          } },
    };

    // Another output of the same backend goes on working.
    SequencerClient bystander ("ZR Bystander");
    ASSERT_GE (bystander.createPort ("In", writable), 0);
    auto other = backend->openOutput ("alsa-seq:ZR Bystander/In");
    ASSERT_NE (other, nullptr);

    const auto word = controlChangeWord (0, 16, 1);
    for (const auto& c : cases)
    {
        // The old client leaves before a new one takes the same name, so only one "ZR Sink" exists
        // when the output is opened by that name.
        sink.reset();
        sink = std::make_unique<SequencerClient> ("ZR Sink");
        port = sink->createPort ("In", writable);
        auto output = backend->openOutput ("alsa-seq:ZR Sink/In");
        ASSERT_NE (output, nullptr) << c.what;
        // A first successful send shows the output worked before its destination is removed.
        ASSERT_TRUE (output->send (&word, 1)) << c.what;

        std::unique_ptr<SequencerClient> newcomer;
        c.act (*this, newcomer);

        EXPECT_FALSE (output->send (&word, 1)) << c.what;
        EXPECT_FALSE (output->isOpen()) << c.what;
        // A second send after the output has closed must also fail rather than reopen it.
        EXPECT_FALSE (output->send (&word, 1)) << c.what;

        if (newcomer != nullptr)
        {
            // The echo makes sure anything the old output might have delivered to the newcomer has
            // been read before its list is checked.
            ASSERT_TRUE (newcomer->waitUntilRead (0));
            EXPECT_TRUE (newcomer->getReceived().empty()) << c.what;
        }

        // The bystander must receive exactly one more event after each case.
        const auto before = bystander.getReceived().size();
        EXPECT_TRUE (other->send (&word, 1)) << c.what;
        EXPECT_TRUE (eventually ([&] { return bystander.getReceived().size() == before + 1; })) << c.what;
    }

    EXPECT_TRUE (other->isOpen());
}
} // namespace
