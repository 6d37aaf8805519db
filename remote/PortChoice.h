#pragma once

#include "remote/PortInfo.h"

#include <vector>

namespace zantor::remote
{

/** How the saved choice meets the ports the system lists now. */
enum class PortMatch : int
{
    NoChoice = 0,
    Matched = 1,
    Missing = 2,  // a port is absent or disabled
    Changed = 3   // an identifier is ambiguous or now carries another name
};

/** The saved port pair: identifiers, and the names the ports had when chosen.
    Empty when nothing is chosen. */
struct PortChoice
{
    juce::String inputName;
    juce::String input;
    juce::String outputName;
    juce::String output;

    PortMatch matchStatus (const std::vector<PortInfo>& inputs, const std::vector<PortInfo>& outputs) const;

    bool operator== (const PortChoice& other) const
    {
        return inputName == other.inputName && input == other.input
            && outputName == other.outputName && output == other.output;
    }
};

/** How one saved port meets a list. */
PortMatch matchPortInList (const std::vector<PortInfo>& list, const juce::String& name, const juce::String& identifier);

/** What the editor's port menu shows: the lists, the saved choice and how it matches. */
struct PortState
{
    std::vector<PortInfo> inputs;
    std::vector<PortInfo> outputs;
    juce::String inputName;
    juce::String input;
    juce::String outputName;
    juce::String output;
    PortMatch match = PortMatch::NoChoice;
    bool portsFileWritable = true;
};

} // namespace zantor::remote
