/*
 * Keeps one SequencerClient with a single read and write port behind a mutex, so that leave() and
 * join() can replace it while send, setListener and waitUntilDelivered are called from other
 * threads. Each client that joins gets the stored listener again, wrapped so that the controller
 * events it receives reach the listener as JUCE controller messages labelled clientName/portName.
 * While no client is present, send and waitUntilDelivered do nothing.
 */
#include "SequencerTablet.h"

namespace zantor::remote
{

SequencerTablet::SequencerTablet (const juce::String& clientNameToUse, const juce::String& portNameToUse)
    : clientName (clientNameToUse), portName (portNameToUse)
{
    join();
}

void SequencerTablet::leave()
{
    // This is declared before the guard, so it is destroyed after the lock is released: joining
    // the old client's reading thread happens outside the lock.
    std::unique_ptr<SequencerClient> leaving;
    const std::lock_guard<std::mutex> held (lock);
    leaving = std::move (client);
}

void SequencerTablet::join()
{
    // The client and its port are made before locking, so the lock is held only for the swap.
    auto joining = std::make_unique<SequencerClient> (clientName);
    const auto joinedPort = joining->createPort (portName, SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                                               | SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
    const std::lock_guard<std::mutex> held (lock);
    client = std::move (joining);
    port = joinedPort;
    listenTo (*client);
}

int SequencerTablet::getClientId() const
{
    const std::lock_guard<std::mutex> held (lock);
    return client != nullptr ? client->getId() : -1;
}

void SequencerTablet::send (const juce::String&, const juce::MidiMessage& message)
{
    const std::lock_guard<std::mutex> held (lock);

    if (client != nullptr && message.isController())
        client->send (port, controllerEvent (message.getChannel() - 1, message.getControllerNumber(), message.getControllerValue()));
}

void SequencerTablet::setListener (Listener listenerToUse)
{
    const std::lock_guard<std::mutex> held (lock);
    listener = std::move (listenerToUse);

    if (client != nullptr)
        listenTo (*client);
}

void SequencerTablet::waitUntilDelivered()
{
    const std::lock_guard<std::mutex> held (lock);

    if (client != nullptr)
        client->waitUntilRead (port);
}

void SequencerTablet::listenTo (SequencerClient& sequencer)
{
    if (listener == nullptr)
    {
        sequencer.setListener (nullptr);
        return;
    }

    // Captures copies of the listener and the label, so the reading thread never touches the
    // tablet's members or its lock.
    sequencer.setListener ([heard = listener, output = clientName + "/" + portName] (const snd_seq_event_t& event)
    {
        if (event.type == SND_SEQ_EVENT_CONTROLLER)
            heard (output, juce::MidiMessage::controllerEvent (event.data.control.channel + 1, (int) event.data.control.param,
                                                               event.data.control.value));
    });
}

} // namespace zantor::remote
