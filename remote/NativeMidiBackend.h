#pragma once

#include "remote/PortInfo.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zantor::remote
{

/** Every port the system offers, each list in the system's enumeration order. */
struct PortLists
{
    std::vector<PortInfo> inputs;
    std::vector<PortInfo> outputs;
};

/** Receives one control change: channel 1..16, controller 0..127, value 0..127. */
using ControlChangeCallback = std::function<void (int channel, int controller, int value)>;

/** An open MIDI input. It reports control changes only, on a thread of the backend's
    own; the callback must not close its own input. Destroying it closes it. */
class NativeMidiInput
{
public:
    virtual ~NativeMidiInput() = default;

    /** True while receiving; false after close or after a receive error. */
    virtual bool isOpen() const = 0;

    /** Stops delivery, waiting for a callback that is running, and releases the port.
        No callback runs once it has returned. May be called more than once. */
    virtual void close() = 0;
};

/** An open MIDI output. Destroying it closes it. */
class NativeMidiOutput
{
public:
    virtual ~NativeMidiOutput() = default;

    /** False after any send error; the output never reopens. */
    virtual bool isOpen() const = 0;

    /** Sends Universal MIDI Packet words, which must all be MIDI 1.0 channel-voice
        control changes, as one buffer. Returns false and sends nothing when any word
        is something else, when there are none, or when the port failed (which also
        closes the output). */
    virtual bool send (const uint32_t* words, size_t numWords) = 0;
};

/** The system's MIDI ports. The backend, its inputs and outputs are created and
    destroyed on one worker thread; an output's send may be called from another. */
class NativeMidiBackend
{
public:
    virtual ~NativeMidiBackend() = default;

    /** Both lists are empty when listing failed anywhere; never partial. */
    virtual PortLists listPorts() = 0;

    /** An input that is open and receiving, or nullptr. */
    virtual std::unique_ptr<NativeMidiInput> openInput (const juce::String& identifier,
                                                        ControlChangeCallback callback) = 0;

    /** An open output, or nullptr. */
    virtual std::unique_ptr<NativeMidiOutput> openOutput (const juce::String& identifier) = 0;
};

/** The system's backend, or nullptr when the system offers no MIDI at all (try again
    later). */
std::unique_ptr<NativeMidiBackend> createNativeMidiBackend();

} // namespace zantor::remote
