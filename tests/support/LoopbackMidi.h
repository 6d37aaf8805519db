#pragma once

#include "remote/NativeMidiBackend.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace zantor::remote
{

enum class PortDirection
{
    input,
    output
};

/** An in-memory MIDI system for tests. Its backends list the ports the test added;
    inputs receive what the test sends them and outputs record what they send. Both
    directions are delivered on the system's own thread, as a platform's callback
    thread would. The system outlives every backend, input and output made from it. */
class LoopbackMidi : public std::enable_shared_from_this<LoopbackMidi>
{
public:
    /** One successful send of an output. */
    struct SentBuffer
    {
        juce::String identifier;
        std::vector<uint8_t> bytes;
    };

    using SentListener = std::function<void (const juce::String& outputIdentifier, const juce::MidiMessage&)>;

    static std::shared_ptr<LoopbackMidi> create();

    /** Drops deliveries still queued. Never let the last owner go on the system's thread. */
    ~LoopbackMidi();

    /** A backend over this system, or nullptr while creation is made to fail. */
    std::unique_ptr<NativeMidiBackend> createBackend();
    void setCreationFails (bool fails);

    void addPort (PortDirection direction, const PortInfo& port);

    /** Open inputs of a removed port stop receiving; its open outputs fail their next send. */
    void removePort (PortDirection direction, const juce::String& identifier);
    void renamePort (PortDirection direction, const juce::String& identifier, const juce::String& name);

    /** A disabled port is still listed but cannot be opened. */
    void setPortEnabled (PortDirection direction, const juce::String& identifier, bool enabled);
    void setPortFailsToOpen (PortDirection direction, const juce::String& identifier, bool fails);

    int countOpenAttempts (PortDirection direction, const juce::String& identifier) const;
    int countOpen (PortDirection direction, const juce::String& identifier) const;

    /** Queues a message for every input open on the port when it is delivered. */
    void sendToInput (const juce::String& identifier, const juce::MidiMessage& message);

    /** Called on the system's thread with each message that an output sent. The listener
        must not own the system, or the system would never end. */
    void setSentListener (SentListener listener);

    std::vector<SentBuffer> getSentBuffers() const;
    void clearSentBuffers();

    /** Returns once everything queued so far has been delivered. Never call it from the
        system's thread. */
    void waitUntilDelivered();

private:
    class Backend;
    class Input;
    class Output;
    class Receiver;

    struct Port
    {
        PortInfo info;
        bool failsToOpen = false;
    };

    LoopbackMidi();

    std::vector<Port>& portsOf (PortDirection direction);
    Port* findPort (PortDirection direction, const juce::String& identifier);
    PortLists listPorts() const;
    bool tryOpen (PortDirection direction, const juce::String& identifier);
    std::unique_ptr<NativeMidiInput> openInput (const juce::String& identifier, ControlChangeCallback callback);
    std::unique_ptr<NativeMidiOutput> openOutput (const juce::String& identifier);
    bool sendFromOutput (const juce::String& identifier, std::vector<uint8_t> bytes);
    void removeReceiver (const Receiver* receiver);
    void post (std::function<void()> task);
    void runDeliveries();

    mutable std::mutex lock;
    bool creationFails = false;
    std::vector<Port> inputs, outputs;
    std::map<juce::String, int> openAttempts[2];
    std::vector<std::shared_ptr<Receiver>> receivers;
    std::map<juce::String, int> openOutputs;
    std::vector<SentBuffer> sent;
    SentListener sentListener;

    std::mutex queueLock;
    std::condition_variable queueChanged;
    std::deque<std::function<void()>> queue;
    bool delivering = false;
    bool quitting = false;
    std::thread deliveryThread;
};

} // namespace zantor::remote
