#pragma once

#include <cstddef>
#include <cstdint>

namespace zantor::remote
{

class OutputLock;

/** What the outgoing ring needs of an output port: whether it can still be written,
    the write itself and the port's cross-process lock. */
class OutgoingPort
{
public:
    virtual ~OutgoingPort() = default;

    /** Not closed, of the current port generation, with an open output. */
    virtual bool isUsable() = 0;

    /** Writes Universal MIDI Packet words as one buffer, under the port's own lock and
        only while it is still usable; false when nothing could be written. */
    virtual bool write (const std::uint32_t* words, std::size_t numWords) = 0;

    /** The port's cross-process lock, or nullptr when it has none. */
    virtual OutputLock* getOutputLock() = 0;
};

} // namespace zantor::remote
