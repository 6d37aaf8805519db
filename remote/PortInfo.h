#pragma once

#include <juce_core/juce_core.h>

namespace zantor::remote
{

/** One MIDI port as the system lists it. The identifier is the only key that opens the
    port again; ports of one physical device share a non-empty containerId, written as a
    GUID in braces with lowercase hexadecimal digits. */
struct PortInfo
{
    juce::String name;
    juce::String identifier;
    juce::String containerId;
    bool enabled = false;

    bool operator== (const PortInfo& other) const
    {
        return name == other.name && identifier == other.identifier
            && containerId == other.containerId && enabled == other.enabled;
    }

    bool operator!= (const PortInfo& other) const { return ! operator== (other); }
};

} // namespace zantor::remote
