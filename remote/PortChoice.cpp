/*
 * Compares a saved port pair with the ports listed now. Each side is looked up by identifier and
 * judged by how many ports carry that identifier, by its name and by whether it is enabled. The
 * pair takes the worse outcome, with Changed ranking above Missing.
 */
#include "remote/PortChoice.h"

namespace zantor::remote
{

PortMatch matchPortInList (const std::vector<PortInfo>& list, const juce::String& name, const juce::String& identifier)
{
    const PortInfo* found = nullptr;
    int count = 0;

    for (const auto& port : list)
        if (port.identifier == identifier)
        {
            found = &port;
            ++count;
        }

    if (count == 0)
        return PortMatch::Missing;

    // Example: two listed ports sharing the identifier give Changed even when both names match.
    if (count > 1 || found->name != name)
        return PortMatch::Changed;

    return found->enabled ? PortMatch::Matched : PortMatch::Missing;
}

PortMatch PortChoice::matchStatus (const std::vector<PortInfo>& inputs, const std::vector<PortInfo>& outputs) const
{
    if (input.isEmpty() || output.isEmpty())
        return PortMatch::NoChoice;

    const auto in = matchPortInList (inputs, inputName, input);
    const auto out = matchPortInList (outputs, outputName, output);

    if (in == PortMatch::Changed || out == PortMatch::Changed)
        return PortMatch::Changed;

    return in == PortMatch::Matched && out == PortMatch::Matched ? PortMatch::Matched : PortMatch::Missing;
}

} // namespace zantor::remote
