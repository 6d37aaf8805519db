/*
 * Plays the tablet: each remote message goes to the hub's input as four control changes, and
 * control changes the link hands back on its own thread are rebuilt into messages per output.
 * These are kept under a lock, and readers take copies, so tests can poll while deliveries still
 * arrive.
 */
#include "RemoteSimulator.h"

#include <juce_core/juce_core.h>

namespace zantor::remote
{

// About ten seconds of 5 ms sleeps, then one more check, so a condition that comes true during the
// last sleep still counts.
bool waitUntil (const std::function<bool()>& condition)
{
    for (int i = 0; i < 2000; ++i)
    {
        if (condition())
            return true;
        juce::Thread::sleep (5);
    }
    return condition();
}

namespace
{
    /** Loopback ports: the tablet hears what the hub's outputs send. */
    class LoopbackLink final : public RemoteSimulator::Link
    {
    public:
        // Shares ownership of the loopback system, so it lives as long as this link.
        explicit LoopbackLink (std::shared_ptr<LoopbackMidi> system) : midi (std::move (system)) {}

        void send (const juce::String& input, const juce::MidiMessage& message) override { midi->sendToInput (input, message); }
        void setListener (Listener listener) override { midi->setSentListener (std::move (listener)); }
        void waitUntilDelivered() override { midi->waitUntilDelivered(); }

    private:
        const std::shared_ptr<LoopbackMidi> midi;
    };
} // namespace

RemoteSimulator::RemoteSimulator (std::shared_ptr<LoopbackMidi> midi)
    : RemoteSimulator (std::make_shared<LoopbackLink> (std::move (midi)))
{
}

RemoteSimulator::RemoteSimulator (std::shared_ptr<Link> linkToUse)
    : link (std::move (linkToUse))
{
    link->setListener ([this] (const juce::String& output, const juce::MidiMessage& m)
    {
        if (! m.isController())
            return;

        const std::lock_guard<std::mutex> held (lock);
        RemoteMessage message;
        // One assembler per output keeps control changes from different outputs apart; feed
        // returns true only once a message is complete.
        if (assemblers[output].feed (m.getChannel(), m.getControllerNumber(), m.getControllerValue(), message))
            received.push_back ({ output, message });
    });
}

RemoteSimulator::~RemoteSimulator()
{
    // The listener captures this, so it is cleared first and pending deliveries drained before the
    // members it uses go away.
    link->setListener (nullptr);
    link->waitUntilDelivered();
}

void RemoteSimulator::sendMessage (int index, int value, int channel)
{
    // Index 258 with value 0 sends 2, 2, 0, 0 on controllers 16 to 19.
    const int parts[] = { (index >> 7) & 0x7f, index & 0x7f, (value >> 7) & 0x7f, value & 0x7f };
    for (int i = 0; i < 4; ++i)
        link->send (input, juce::MidiMessage::controllerEvent (channel, 16 + i, parts[i]));
}

void RemoteSimulator::sendTransaction (int instanceId, int hubId, int token, const std::vector<RemoteMessage>& items, int version)
{
    sendMessage (265, instanceId);
    sendMessage (266, hubId);
    sendMessage (267, token);
    sendMessage (268, version);
    for (const auto& item : items)
        sendMessage (item.index, item.value);
    sendMessage (269, instanceId);
}

std::vector<RemoteSimulator::Received> RemoteSimulator::getReceived() const
{
    const std::lock_guard<std::mutex> held (lock);
    return received;
}

void RemoteSimulator::clearReceived()
{
    // Waits first so messages still queued cannot land after the clear.
    link->waitUntilDelivered();
    const std::lock_guard<std::mutex> held (lock);
    received.clear();
}

std::vector<int> RemoteSimulator::valuesOf (int index) const
{
    std::vector<int> values;
    for (const auto& r : getReceived())
        if (r.message.index == index)
            values.push_back (r.message.value);
    return values;
}

bool RemoteSimulator::waitFor (const std::function<bool (const std::vector<Received>&)>& condition) const
{
    return waitUntil ([&] { return condition (getReceived()); });
}

bool RemoteSimulator::waitForIndex (int index) const
{
    return waitFor ([index] (const std::vector<Received>& all)
    {
        return std::any_of (all.begin(), all.end(), [index] (const Received& r) { return r.message.index == index; });
    });
}

std::vector<RemoteSimulator::Announced> RemoteSimulator::lastAnnouncement() const
{
    // Groups run 515 id, 525 hub id, 517, 800..810, 516 hash; a batch is one run of groups.
    std::vector<Announced> groups, current;
    int previousIndex = -1;
    for (const auto& r : getReceived())
    {
        const int index = r.message.index;
        // A 515 right after a 516 extends the batch; otherwise it starts a new one. Only a 516
        // copies the batch out, so 515 a, 525, 516, 515 b, 516, 515 c gives a and b.
        if (index == 515)
        {
            if (previousIndex != 516)
                current.clear();
            current.push_back ({ r.message.value, 0, 0 });
        }
        else if (! current.empty() && index == 525)
            current.back().hubId = r.message.value;
        else if (! current.empty() && index == 516)
        {
            current.back().nameHash = r.message.value;
            groups = current;
        }
        previousIndex = index;
    }
    return groups;
}

} // namespace zantor::remote
