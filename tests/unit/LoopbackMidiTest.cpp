/*
 * Tests the LoopbackMidi simulator that stands in for a system MIDI backend. It covers the port
 * lists it reports, forced failures when creating the backend or opening ports, delivery of
 * incoming controller messages on a separate thread, closing inputs and removing ports, and the
 * recording of output sends. The fixture adds pad-in and pad-out before creating the backend, and
 * port changes made later through midi are seen by that same backend. Delivery is asynchronous, so
 * tests call waitUntilDelivered before checking what arrived.
 */
#include "../support/LoopbackMidi.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
using zantor::remote::LoopbackMidi;
using zantor::remote::PortDirection;
using zantor::remote::PortInfo;

const auto in = PortDirection::input;
const auto out = PortDirection::output;

// One reported controller message. onDeliveryThread is true when the callback ran on a thread
// other than the test's.
struct Received
{
    int channel, controller, value;
    bool onDeliveryThread;

    bool operator== (const Received& o) const
    {
        return channel == o.channel && controller == o.controller && value == o.value && onDeliveryThread == o.onDeliveryThread;
    }
};

class LoopbackMidiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The two ports are added enabled and share the same third field.
        midi->addPort (in, { "Pad In", "pad-in", "{c0ffee00-0000-0000-0000-000000000001}", true });
        midi->addPort (out, { "Pad Out", "pad-out", "{c0ffee00-0000-0000-0000-000000000001}", true });
        backend = midi->createBackend();
        // A null backend ends SetUp, and so the test, straight away.
        ASSERT_NE (backend, nullptr);
    }

    /** Opens pad-in, collecting what it reports and on which thread. */
    std::unique_ptr<zantor::remote::NativeMidiInput> openCollecting (std::vector<Received>& received)
    {
        const auto testThread = std::this_thread::get_id();
        // The vector is captured by reference and filled on the delivery thread, so callers keep
        // it alive while the input is open and read it only after waitUntilDelivered. The test
        // thread id is captured by value when the input is opened.
        return backend->openInput ("pad-in", [&received, testThread] (int channel, int controller, int value) {
            received.push_back ({ channel, controller, value, std::this_thread::get_id() != testThread });
        });
    }

    // A member initialiser creates a fresh simulator for each test before SetUp runs.
    std::shared_ptr<LoopbackMidi> midi = LoopbackMidi::create();
    std::unique_ptr<zantor::remote::NativeMidiBackend> backend;
};

TEST_F (LoopbackMidiTest, ListsWhatTheTestChangesInOrder)
{
    midi->addPort (in, { "Keys", "keys", "", true });
    midi->renamePort (in, "pad-in", "Pad In 2");
    midi->setPortEnabled (in, "keys", false);
    midi->removePort (out, "pad-out");

    // Ports stay in the order they were added. A rename changes only the name, a disabled port
    // stays listed with enabled false, and removing pad-out leaves no outputs.
    const auto lists = backend->listPorts();

    ASSERT_EQ (lists.inputs.size(), 2u);
    EXPECT_EQ (lists.inputs[0], (PortInfo { "Pad In 2", "pad-in", "{c0ffee00-0000-0000-0000-000000000001}", true }));
    EXPECT_EQ (lists.inputs[1], (PortInfo { "Keys", "keys", "", false }));
    EXPECT_TRUE (lists.outputs.empty());
}

TEST_F (LoopbackMidiTest, CreationCanBeMadeToFail)
{
    midi->setCreationFails (true);
    EXPECT_EQ (midi->createBackend(), nullptr);

    midi->setCreationFails (false);
    EXPECT_NE (midi->createBackend(), nullptr);
}

TEST_F (LoopbackMidiTest, OpeningFailsForMissingDisabledAndFailingPortsAndIsCounted)
{
    midi->addPort (in, { "Off", "off", "", false });
    midi->addPort (out, { "Broken", "broken", "", true });
    midi->setPortFailsToOpen (out, "broken", true);

    // Every open request counts as an attempt, whether it fails or not and even for an identifier
    // that was never added. That gives broken three attempts, two failed and one open.
    EXPECT_EQ (backend->openInput ("off", [] (int, int, int) {}), nullptr);
    EXPECT_EQ (backend->openInput ("nowhere", [] (int, int, int) {}), nullptr);
    EXPECT_EQ (backend->openOutput ("broken"), nullptr);
    EXPECT_EQ (backend->openOutput ("broken"), nullptr);

    midi->setPortFailsToOpen (out, "broken", false);
    const auto output = backend->openOutput ("broken");

    ASSERT_NE (output, nullptr);
    EXPECT_TRUE (output->isOpen());
    EXPECT_EQ (midi->countOpenAttempts (in, "off"), 1);
    EXPECT_EQ (midi->countOpenAttempts (in, "nowhere"), 1);
    EXPECT_EQ (midi->countOpenAttempts (out, "broken"), 3);
    EXPECT_EQ (midi->countOpen (out, "broken"), 1);
    EXPECT_EQ (midi->countOpen (in, "off"), 0);
}

TEST_F (LoopbackMidiTest, InputsReportOnlyControlChangesOnTheSystemsThread)
{
    std::vector<Received> received;
    auto input = openCollecting (received);
    ASSERT_NE (input, nullptr);
    EXPECT_EQ (midi->countOpen (in, "pad-in"), 1);

    const uint8_t sysEx[] = { 0x7d, 0x01, 0x02 };
    // Only the two control changes on pad-in should arrive. The note, pitch wheel and sysex are
    // filtered out, and keys was never added in this test. Channel 16 shows that the top channel
    // comes through unchanged.
    midi->sendToInput ("pad-in", juce::MidiMessage::noteOn (1, 60, (uint8_t) 100));
    midi->sendToInput ("pad-in", juce::MidiMessage::controllerEvent (1, 16, 5));
    midi->sendToInput ("pad-in", juce::MidiMessage::pitchWheel (1, 9000));
    midi->sendToInput ("pad-in", juce::MidiMessage::createSysExMessage (sysEx, 3));
    midi->sendToInput ("pad-in", juce::MidiMessage::controllerEvent (16, 19, 127));
    midi->sendToInput ("keys", juce::MidiMessage::controllerEvent (1, 17, 1));
    midi->waitUntilDelivered();

    // Messages arrive in the order they were sent, each one on the delivery thread.
    EXPECT_EQ (received, (std::vector<Received> { { 1, 16, 5, true }, { 16, 19, 127, true } }));
}

TEST_F (LoopbackMidiTest, NoCallbackArrivesAfterCloseReturns)
{
    // The counter is atomic because it is incremented on the delivery thread while the test reads
    // it.
    std::atomic<int> count { 0 };
    auto input = backend->openInput ("pad-in", [&count] (int, int, int) { ++count; });

    // 2000 messages make it likely that delivery is still in progress when close is called.
    for (int i = 0; i < 2000; ++i)
        midi->sendToInput ("pad-in", juce::MidiMessage::controllerEvent (1, 16, i % 128));

    input->close();
    // The count taken right after close must not move again, even after the remaining queue is
    // flushed. The second close is also allowed.
    const int atClose = count;
    input->close();
    midi->waitUntilDelivered();

    EXPECT_FALSE (input->isOpen());
    EXPECT_EQ (count, atClose);
    EXPECT_EQ (midi->countOpen (in, "pad-in"), 0);
}

TEST_F (LoopbackMidiTest, RemovingAnOpenInputStopsItAfterWhatWasInFlight)
{
    std::vector<Received> received;
    auto input = openCollecting (received);

    midi->sendToInput ("pad-in", juce::MidiMessage::controllerEvent (2, 16, 1));
    // The message sent before removal is still delivered, the one sent after is dropped, and
    // removal closes the input.
    midi->removePort (in, "pad-in");
    midi->sendToInput ("pad-in", juce::MidiMessage::controllerEvent (2, 16, 2));
    midi->waitUntilDelivered();

    EXPECT_FALSE (input->isOpen());
    EXPECT_EQ (received, (std::vector<Received> { { 2, 16, 1, true } }));
}

TEST_F (LoopbackMidiTest, OutputsRecordEachSendAndDeliverItsMessages)
{
    std::vector<std::pair<juce::String, std::vector<uint8_t>>> heard;
    std::atomic<bool> onTestThread { false };
    const auto testThread = std::this_thread::get_id();
    // The listener runs on another thread and records each message separately. getSentBuffers
    // instead keeps one entry per accepted send, with the bytes run together.
    midi->setSentListener ([&] (const juce::String& identifier, const juce::MidiMessage& message) {
        onTestThread = onTestThread || std::this_thread::get_id() == testThread;
        heard.push_back ({ identifier, { message.getRawData(), message.getRawData() + message.getRawDataSize() } });
    });

    auto output = backend->openOutput ("pad-out");
    // The expected bytes below match the low three bytes of each word: 0x20b01001 gives b0 10 01.
    const uint32_t words[] = { 0x20b01001, 0x20b11102 };
    const uint32_t withNote[] = { 0x20b01001, 0x20904060 };

    EXPECT_TRUE (output->send (words, 2));
    // The batch holding the second, non-controller word is refused whole, and nothing of it is
    // recorded. An empty send is refused too, and neither refusal closes the output.
    EXPECT_FALSE (output->send (withNote, 2));
    EXPECT_FALSE (output->send (words, 0));
    EXPECT_TRUE (output->isOpen());
    midi->waitUntilDelivered();

    const auto sent = midi->getSentBuffers();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (sent[0].identifier, "pad-out");
    EXPECT_EQ (sent[0].bytes, (std::vector<uint8_t> { 0xb0, 0x10, 0x01, 0xb1, 0x11, 0x02 }));
    ASSERT_EQ (heard.size(), 2u);
    EXPECT_EQ (heard[1], (std::pair<juce::String, std::vector<uint8_t>> { "pad-out", { 0xb1, 0x11, 0x02 } }));
    EXPECT_FALSE (onTestThread);

    midi->clearSentBuffers();
    EXPECT_TRUE (midi->getSentBuffers().empty());
}

TEST_F (LoopbackMidiTest, AnOutputWhosePortVanishedFailsAndStaysClosed)
{
    auto output = backend->openOutput ("pad-out");
    const uint32_t word = 0x20b01001;

    // Removing the port leaves the output reporting open until its next send fails and closes it.
    // Adding the port back does not reopen it, and resetting the handle brings the open count to
    // 0.
    midi->removePort (out, "pad-out");
    EXPECT_TRUE (output->isOpen());
    EXPECT_FALSE (output->send (&word, 1));
    EXPECT_FALSE (output->isOpen());

    midi->addPort (out, { "Pad Out", "pad-out", "", true });
    EXPECT_FALSE (output->send (&word, 1));
    EXPECT_TRUE (midi->getSentBuffers().empty());

    output.reset();
    EXPECT_EQ (midi->countOpen (out, "pad-out"), 0);
}
} // namespace
