#pragma once

#include "remote/PortInfo.h"

#include <vector>

namespace zantor::remote
{

/** One sequencer port as the system enumerates it. Readable ports are inputs to us,
    writable ones outputs; both need subscription rights and must not be hidden. */
struct AlsaPortRecord
{
    int client = 0;
    int port = 0;
    juce::String clientName;
    juce::String portName;
    bool readable = false;
    bool writable = false;
};

/** A listed port with the sequencer address that opens it. */
struct AlsaPortEntry
{
    PortInfo info;
    int client = 0;
    int port = 0;
};

struct AlsaPortTable
{
    std::vector<AlsaPortEntry> inputs;
    std::vector<AlsaPortEntry> outputs;
};

/** The ports to offer, from records in enumeration order, leaving out the system client
    and every client named ownClientName (ours, in this process or another).
    Identifiers are built from the client and port names, so a device keeps its
    identifier across reconnection even though its client number changes; a second
    client or port of the same name gets " #2" (and so on) added. All ports of one
    client share one container id derived from the same names. */
AlsaPortTable makeAlsaPortTable (const std::vector<AlsaPortRecord>& records, const juce::String& ownClientName);

} // namespace zantor::remote
