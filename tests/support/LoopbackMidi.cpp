/*
 * Simulates a MIDI system in memory for the hub's tests. Ports are lists the test edits, and
 * backends open inputs and outputs on them. Bytes sent from an output are recorded and handed to a
 * listener. One delivery thread runs posted tasks in the order posted, so input messages, port
 * losses and listener calls all arrive on that thread in sequence. Inputs hold Receivers that the
 * system also lists, and outputs count themselves in openOutputs. One mutex guards ports,
 * receivers and counters, and a second guards the task queue.
 */
#include "LoopbackMidi.h"

#include "remote/UmpControlChanges.h"

#include <algorithm>
#include <atomic>

namespace zantor::remote
{

/** The part of an open input that the system's thread delivers to. Delivery and stop
    share one lock, so no callback runs once stop has returned. */
class LoopbackMidi::Receiver
{
public:
    Receiver (const juce::String& identifierToUse, ControlChangeCallback callbackToUse)
        : identifier (identifierToUse), callback (std::move (callbackToUse))
    {
    }

    void deliver (const juce::MidiMessage& message)
    {
        // The callback runs under the lock, so stop waits for a delivery that is in progress.
        const std::lock_guard<std::mutex> held (lock);

        // Only control changes pass, as channel, controller number and value. Other messages, and
        // any message to a stopped receiver, are dropped.
        if (active && message.isController())
            callback (message.getChannel(), message.getControllerNumber(), message.getControllerValue());
    }

    void stop()
    {
        const std::lock_guard<std::mutex> held (lock);
        // Clearing the callback also releases whatever it captured.
        active = false;
        callback = nullptr;
    }

    // Reads the atomic without the lock, so isOpen and countOpen never wait behind a delivery.
    bool isActive() const { return active; }

    const juce::String identifier;

private:
    std::mutex lock;
    std::atomic<bool> active { true };
    ControlChangeCallback callback;
};

// An open input stays open as long as its receiver is active. A port removal can end that without
// close being called.
class LoopbackMidi::Input : public NativeMidiInput
{
public:
    Input (std::shared_ptr<LoopbackMidi> systemToUse, std::shared_ptr<Receiver> receiverToUse)
        : system (std::move (systemToUse)), receiver (std::move (receiverToUse))
    {
    }

    // Dropping the input is enough to close it.
    ~Input() override { close(); }

    bool isOpen() const override { return receiver->isActive(); }

    void close() override
    {
        // Stopping comes first so no callback runs after close returns. Removing the receiver then
        // hides it from countOpen and sendToInput. Repeating close changes nothing.
        receiver->stop();
        system->removeReceiver (receiver.get());
    }

private:
    std::shared_ptr<LoopbackMidi> system;
    std::shared_ptr<Receiver> receiver;
};

// Counts itself in openOutputs from openOutput until destruction. After a send finds its port
// gone, it reports itself closed, but the count remains until it is destroyed.
class LoopbackMidi::Output : public NativeMidiOutput
{
public:
    Output (std::shared_ptr<LoopbackMidi> systemToUse, const juce::String& identifierToUse)
        : system (std::move (systemToUse)), identifier (identifierToUse)
    {
    }

    ~Output() override
    {
        const std::lock_guard<std::mutex> held (system->lock);

        // The entry is erased when the last output on the identifier goes, so the map holds no
        // zero counts.
        if (--system->openOutputs[identifier] == 0)
            system->openOutputs.erase (identifier);
    }

    bool isOpen() const override { return open; }

    bool send (const uint32_t* words, size_t numWords) override
    {
        if (! open)
            return false;

        auto bytes = controlChangeBytesFromUmp (words, numWords);

        // An empty conversion fails the send but leaves the output open.
        if (bytes.empty())
            return false;

        if (system->sendFromOutput (identifier, std::move (bytes)))
            return true;

        // The port no longer exists, so the output closes itself and all later sends fail at once.
        open = false;
        return false;
    }

private:
    std::shared_ptr<LoopbackMidi> system;
    const juce::String identifier;
    std::atomic<bool> open { true };
};

// Forwards to the shared system, so every backend sees the same ports.
class LoopbackMidi::Backend : public NativeMidiBackend
{
public:
    explicit Backend (std::shared_ptr<LoopbackMidi> systemToUse) : system (std::move (systemToUse)) {}

    PortLists listPorts() override { return system->listPorts(); }

    std::unique_ptr<NativeMidiInput> openInput (const juce::String& identifier, ControlChangeCallback callback) override
    {
        return system->openInput (identifier, std::move (callback));
    }

    std::unique_ptr<NativeMidiOutput> openOutput (const juce::String& identifier) override
    {
        return system->openOutput (identifier);
    }

private:
    std::shared_ptr<LoopbackMidi> system;
};

std::shared_ptr<LoopbackMidi> LoopbackMidi::create()
{
    // Instances live only in a shared_ptr, because backends and ports call shared_from_this.
    return std::shared_ptr<LoopbackMidi> (new LoopbackMidi());
}

// The delivery thread starts here and runs posted tasks until destruction.
LoopbackMidi::LoopbackMidi()
    : deliveryThread ([this] { runDeliveries(); })
{
}

LoopbackMidi::~LoopbackMidi()
{
    {
        const std::lock_guard<std::mutex> held (queueLock);
        // Quitting is set under the queue lock so the waiting thread cannot miss it. A running
        // task finishes, but tasks still queued are dropped without running.
        quitting = true;
    }

    queueChanged.notify_all();

    deliveryThread.join();
}

std::unique_ptr<NativeMidiBackend> LoopbackMidi::createBackend()
{
    {
        const std::lock_guard<std::mutex> held (lock);

        // With creationFails set, the call returns null, as a system that cannot start would.
        if (creationFails)
            return nullptr;
    }

    return std::make_unique<Backend> (shared_from_this());
}

void LoopbackMidi::setCreationFails (bool fails)
{
    const std::lock_guard<std::mutex> held (lock);
    creationFails = fails;
}

void LoopbackMidi::addPort (PortDirection direction, const PortInfo& port)
{
    const std::lock_guard<std::mutex> held (lock);
    // Ports start openable. Duplicate identifiers are not rejected, and findPort finds the first
    // one.
    portsOf (direction).push_back ({ port, false });
}

void LoopbackMidi::removePort (PortDirection direction, const juce::String& identifier)
{
    std::vector<std::shared_ptr<Receiver>> stopped;

    {
        const std::lock_guard<std::mutex> held (lock);
        auto& ports = portsOf (direction);
        ports.erase (std::remove_if (ports.begin(), ports.end(), [&] (const Port& p) { return p.info.identifier == identifier; }),
                     ports.end());

        // Receivers stay listed until their Input closes. Open outputs learn of the loss at their
        // next send.
        if (direction == PortDirection::input)
            for (auto& receiver : receivers)
                if (receiver->identifier == identifier)
                    stopped.push_back (receiver);
    }

    // Like a receive error, the loss reaches the inputs after what was already in flight.
    if (! stopped.empty())
        post ([stopped] {
            for (auto& receiver : stopped)
                receiver->stop();
        });
}

void LoopbackMidi::renamePort (PortDirection direction, const juce::String& identifier, const juce::String& name)
{
    const std::lock_guard<std::mutex> held (lock);

    // Renaming, enabling and open failure apply only to later open attempts; ports already open
    // stay open.
    if (auto* port = findPort (direction, identifier))
        port->info.name = name;
}

void LoopbackMidi::setPortEnabled (PortDirection direction, const juce::String& identifier, bool enabled)
{
    const std::lock_guard<std::mutex> held (lock);

    if (auto* port = findPort (direction, identifier))
        port->info.enabled = enabled;
}

void LoopbackMidi::setPortFailsToOpen (PortDirection direction, const juce::String& identifier, bool fails)
{
    const std::lock_guard<std::mutex> held (lock);

    if (auto* port = findPort (direction, identifier))
        port->failsToOpen = fails;
}

int LoopbackMidi::countOpenAttempts (PortDirection direction, const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> held (lock);
    // Failed attempts count too, because tryOpen counts before checking. Index 0 holds inputs and
    // 1 holds outputs.
    const auto& attempts = openAttempts[direction == PortDirection::input ? 0 : 1];
    const auto found = attempts.find (identifier);
    return found == attempts.end() ? 0 : found->second;
}

int LoopbackMidi::countOpen (PortDirection direction, const juce::String& identifier) const
{
    const std::lock_guard<std::mutex> held (lock);

    // Input receivers stopped by a port removal drop out of the count before their Input closes.
    // Outputs count while alive, even after a failed send has closed them.
    if (direction == PortDirection::input)
        return (int) std::count_if (receivers.begin(), receivers.end(), [&] (const auto& receiver) {
            return receiver->identifier == identifier && receiver->isActive();
        });

    const auto found = openOutputs.find (identifier);
    return found == openOutputs.end() ? 0 : found->second;
}

void LoopbackMidi::sendToInput (const juce::String& identifier, const juce::MidiMessage& message)
{
    post ([this, identifier, message] {
        // Targets are gathered when the task runs, so an input opened before that still receives
        // the message, and a message with no receivers is lost. Delivery happens outside the
        // system lock, so callbacks can call back into the system.
        std::vector<std::shared_ptr<Receiver>> targets;

        {
            const std::lock_guard<std::mutex> held (lock);

            for (auto& receiver : receivers)
                if (receiver->identifier == identifier)
                    targets.push_back (receiver);
        }

        for (auto& receiver : targets)
            receiver->deliver (message);
    });
}

void LoopbackMidi::setSentListener (SentListener listener)
{
    const std::lock_guard<std::mutex> held (lock);
    // The listener is called on the delivery thread.
    sentListener = std::move (listener);
}

std::vector<LoopbackMidi::SentBuffer> LoopbackMidi::getSentBuffers() const
{
    const std::lock_guard<std::mutex> held (lock);
    return sent;
}

void LoopbackMidi::clearSentBuffers()
{
    const std::lock_guard<std::mutex> held (lock);
    sent.clear();
}

void LoopbackMidi::waitUntilDelivered()
{
    // On the delivery thread this wait could never end.
    jassert (std::this_thread::get_id() != deliveryThread.get_id());

    std::unique_lock<std::mutex> held (queueLock);
    // Tasks posted meanwhile, including by running tasks, are waited for too.
    queueChanged.wait (held, [this] { return queue.empty() && ! delivering; });
}

std::vector<LoopbackMidi::Port>& LoopbackMidi::portsOf (PortDirection direction)
{
    // Callers hold lock.
    return direction == PortDirection::input ? inputs : outputs;
}

LoopbackMidi::Port* LoopbackMidi::findPort (PortDirection direction, const juce::String& identifier)
{
    auto& ports = portsOf (direction);
    const auto found = std::find_if (ports.begin(), ports.end(), [&] (const Port& p) { return p.info.identifier == identifier; });
    // The pointer is valid only while the lock is held and the list is unchanged.
    return found == ports.end() ? nullptr : &*found;
}

PortLists LoopbackMidi::listPorts() const
{
    const std::lock_guard<std::mutex> held (lock);
    PortLists lists;

    // Disabled ports are listed too, in the order they were added.
    for (const auto& port : inputs)
        lists.inputs.push_back (port.info);

    for (const auto& port : outputs)
        lists.outputs.push_back (port.info);

    return lists;
}

bool LoopbackMidi::tryOpen (PortDirection direction, const juce::String& identifier)
{
    // Caller holds lock. For example, opening a missing identifier twice leaves countOpenAttempts
    // at 2 and countOpen at 0.
    ++openAttempts[direction == PortDirection::input ? 0 : 1][identifier];
    const auto* port = findPort (direction, identifier);
    return port != nullptr && port->info.enabled && ! port->failsToOpen;
}

std::unique_ptr<NativeMidiInput> LoopbackMidi::openInput (const juce::String& identifier, ControlChangeCallback callback)
{
    const std::lock_guard<std::mutex> held (lock);

    if (! tryOpen (PortDirection::input, identifier))
        return nullptr;

    auto receiver = std::make_shared<Receiver> (identifier, std::move (callback));
    // The receiver is listed under the same lock, before the Input exists, so countOpen sees it at
    // once.
    receivers.push_back (receiver);
    return std::make_unique<Input> (shared_from_this(), receiver);
}

std::unique_ptr<NativeMidiOutput> LoopbackMidi::openOutput (const juce::String& identifier)
{
    const std::lock_guard<std::mutex> held (lock);

    if (! tryOpen (PortDirection::output, identifier))
        return nullptr;

    ++openOutputs[identifier];
    return std::make_unique<Output> (shared_from_this(), identifier);
}

bool LoopbackMidi::sendFromOutput (const juce::String& identifier, std::vector<uint8_t> bytes)
{
    {
        const std::lock_guard<std::mutex> held (lock);

        if (findPort (PortDirection::output, identifier) == nullptr)
            return false;

        // The bytes are recorded at once, so getSentBuffers sees them before the listener runs.
        sent.push_back ({ identifier, bytes });
    }

    post ([this, identifier, bytes] {
        SentListener listener;

        {
            const std::lock_guard<std::mutex> held (lock);
            // The listener is copied under the lock and called outside it, so it can call back
            // into the system.
            listener = sentListener;
        }

        if (listener != nullptr)
            for (size_t i = 0; i + 2 < bytes.size(); i += 3)
                listener (identifier, juce::MidiMessage (bytes[i], bytes[i + 1], bytes[i + 2]));
    });

    return true;
}

void LoopbackMidi::removeReceiver (const Receiver* receiver)
{
    const std::lock_guard<std::mutex> held (lock);
    receivers.erase (std::remove_if (receivers.begin(), receivers.end(), [&] (const auto& r) { return r.get() == receiver; }),
                     receivers.end());
}

void LoopbackMidi::post (std::function<void()> task)
{
    {
        const std::lock_guard<std::mutex> held (queueLock);
        queue.push_back (std::move (task));
    }

    // Notifying after releasing the lock lets the woken thread take the lock at once.
    queueChanged.notify_all();
}

void LoopbackMidi::runDeliveries()
{
    std::unique_lock<std::mutex> held (queueLock);

    for (;;)
    {
        queueChanged.wait (held, [this] { return quitting || ! queue.empty(); });

        if (quitting)
            return;

        auto task = std::move (queue.front());
        queue.pop_front();
        // Delivering stays true while the task runs, so waitUntilDelivered cannot return between
        // the pop and the task's end.
        delivering = true;
        // The lock is released so that tasks and other threads can post while a task runs.
        held.unlock();
        task();
        held.lock();
        delivering = false;
        // This wakes waitUntilDelivered after each task.
        queueChanged.notify_all();
    }
}

} // namespace zantor::remote
