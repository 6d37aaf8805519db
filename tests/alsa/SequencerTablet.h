#pragma once

#include "SequencerClient.h"

#include "../support/RemoteSimulator.h"

#include <memory>
#include <mutex>

namespace zantor::remote
{

/** The simulated tablet's end on the sequencer: a client with one duplex port, which
    the hub reads from and writes to. It can leave and come back, as the tablet's driver
    does when the tablet restarts. */
class SequencerTablet final : public RemoteSimulator::Link
{
public:
    SequencerTablet (const juce::String& clientName, const juce::String& portName);

    /** The client leaves the sequencer. */
    void leave();

    /** The client comes back with its port, at whatever client number it is given. */
    void join();

    int getClientId() const;

    /** Sends from the tablet's port to its subscribers, whichever input is named. */
    void send (const juce::String& input, const juce::MidiMessage& message) override;
    void setListener (Listener listener) override;

    /** The sequencer queues what the tablet sends at the hub's input at once; this waits
        until everything the hub sent to the tablet before has been read. */
    void waitUntilDelivered() override;

private:
    const juce::String clientName, portName;
    mutable std::mutex lock;
    std::unique_ptr<SequencerClient> client;
    int port = -1;
    Listener listener;

    void listenTo (SequencerClient& sequencer);
};

} // namespace zantor::remote
