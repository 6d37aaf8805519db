#pragma once

#include "LoopbackMidi.h"

#include "remote/CcAssembler.h"
#include "remote/RemoteMessage.h"

#include <functional>
#include <mutex>
#include <vector>

namespace zantor::remote
{

/** The tablet's side of the wire for tests: it sends the remote's messages to one
    input, as control changes 16 to 19, and reads back what the hub writes to the
    outputs. It speaks through loopback ports, or through any other link. */
class RemoteSimulator
{
public:
    /** The ports the tablet speaks through. */
    class Link
    {
    public:
        using Listener = std::function<void (const juce::String& output, const juce::MidiMessage&)>;

        virtual ~Link() = default;

        /** Sends one message to the hub's input. */
        virtual void send (const juce::String& input, const juce::MidiMessage& message) = 0;

        /** Hands every message that reaches the tablet from the hub to the listener, on a
            thread of the link's; none stops that. */
        virtual void setListener (Listener listener) = 0;

        /** Returns once everything sent so far, either way, has been delivered. */
        virtual void waitUntilDelivered() = 0;
    };

    /** What one output received, in order. */
    struct Received
    {
        juce::String output;
        RemoteMessage message;
    };

    explicit RemoteSimulator (std::shared_ptr<LoopbackMidi> midi);
    explicit RemoteSimulator (std::shared_ptr<Link> link);
    ~RemoteSimulator();

    /** The input the simulator sends on; the tablet may switch, as after a restart. */
    void useInput (const juce::String& identifier) { input = identifier; }

    void sendMessage (int index, int value, int channel = 1);
    void requestAnnouncement()          { sendMessage (258, 0); }
    void select (int instanceId)        { sendMessage (256, instanceId); }
    void setToken (int token)           { sendMessage (257, token); }
    void requestName (int instanceId)   { sendMessage (270, instanceId); }
    void subscribeStatus (int echo)     { sendMessage (278, echo); }

    /** 265 id, 266 hub id, 267 token, 268 version, the items, 269 id. */
    void sendTransaction (int instanceId, int hubId, int token, const std::vector<RemoteMessage>& items, int version = 10);

    std::vector<Received> getReceived() const;
    void clearReceived();

    /** The values of every received message with that index, in order. */
    std::vector<int> valuesOf (int index) const;

    /** Waits (up to a generous limit) until the condition over what was received holds. */
    bool waitFor (const std::function<bool (const std::vector<Received>&)>& condition) const;
    bool waitForIndex (int index) const;

    /** The instances of the last complete announcement: (instance id, hub id, name hash). */
    struct Announced
    {
        int instanceId = 0, hubId = 0, nameHash = 0;
    };
    std::vector<Announced> lastAnnouncement() const;

private:
    std::shared_ptr<Link> link;
    juce::String input;

    mutable std::mutex lock;
    std::map<juce::String, CcAssembler> assemblers;
    std::vector<Received> received;
};

/** Polls the condition until it holds or about ten seconds have passed. */
bool waitUntil (const std::function<bool()>& condition);

} // namespace zantor::remote
