/*
 * Builds the two remote port menus as plain data and turns their answers back into a port choice.
 * The input menu gives input k the id firstInput + k, and decideRemoteInputChoice undoes that
 * offset against the same state's input list. It saves at once when findPairedOutput finds exactly
 * one output sharing the input's container; otherwise it asks for a return port. The output menu
 * and decideRemoteOutputChoice work the same way with firstOutput + k over the outputs. An answer
 * names the right port only when it is decoded against the state the menu was built from.
 */
#include "remote/RemotePortMenu.h"

#include <algorithm>

namespace zantor::remote
{

namespace
{
/** A port's name, with its identifier when another port of the list has the same name. */
juce::String labelOf (const std::vector<PortInfo>& list, const PortInfo& port)
{
    // The count includes the port itself, hence the test for two. Two inputs named "Port" with
    // identifiers a and b show as "Port [a]" and "Port [b]", while a unique name stays bare.
    const auto sameName = std::count_if (list.begin(), list.end(), [&] (const PortInfo& p) { return p.name == port.name; });
    return sameName >= 2 ? port.name + " [" + port.identifier + "]" : port.name;
}

PortMenuItem information (const juce::String& text)
{
    return { PortMenuIds::information, text, false, false };
}

bool isPlaceholderContainer (const juce::String& containerId)
{
    // Ports that belong to no device report one of these instead of a container.
    const auto key = containerId.removeCharacters ("{}-").toLowerCase();
    return key == "00000000000000000000000000000000" || key == "0000000000000000ffffffffffffffff";
}
} // namespace

PortMenu buildRemoteInputMenu (const PortState& state)
{
    PortMenu menu { "iPad remote MIDI", {} };
    auto& items = menu.items;

    if (! state.portsFileWritable)
        items.push_back (information ("Could not save this choice"));

    if (state.match == PortMatch::Missing)
        items.push_back (information ("Waiting for " + state.inputName));

    if (state.match == PortMatch::Changed)
        items.push_back (information ("Connection identity changed - choose again"));

    // None is ticked when either identifier of the saved pair is empty, so a half-saved pair reads
    // as no choice at all.
    items.push_back ({ PortMenuIds::none, "None", true, state.input.isEmpty() || state.output.isEmpty() });

    for (size_t k = 0; k < state.inputs.size(); ++k)
    {
        const auto& input = state.inputs[k];
        const auto text = labelOf (state.inputs, input) + (input.enabled ? "" : " (unavailable)");
        // Unavailable inputs stay listed with a suffix but disabled, so they cannot be picked. The
        // tick follows the saved identifier, not the name, so it lands on the right one of two
        // same-named ports.
        items.push_back ({ PortMenuIds::firstInput + (int) k, text, input.enabled, input.identifier == state.input });
    }

    if (state.inputs.empty())
        items.push_back (information ("No MIDI inputs available yet"));

    return menu;
}

PortMenu buildRemoteOutputMenu (const PortState& state, const juce::String& inputName)
{
    PortMenu menu { "Return MIDI port for " + inputName, {} };

    for (size_t k = 0; k < state.outputs.size(); ++k)
    {
        const auto& output = state.outputs[k];
        // Outputs are never ticked; this menu only asks, it does not show the saved return port.
        menu.items.push_back ({ PortMenuIds::firstOutput + (int) k, labelOf (state.outputs, output), output.enabled, false });
    }

    if (state.outputs.empty())
        menu.items.push_back (information ("No return ports available"));

    return menu;
}

juce::String findPairedOutput (const PortState& lists, const juce::String& inputIdentifier)
{
    int withIdentifier = 0;
    juce::String container;

    for (const auto& input : lists.inputs)
    {
        if (input.identifier == inputIdentifier)
        {
            ++withIdentifier;
            container = input.containerId;
        }
    }

    // An identifier held by several inputs, or a container that names no real device, gives no
    // pairing, and the caller then falls back to asking.
    if (container.isEmpty() || withIdentifier != 1 || isPlaceholderContainer (container))
        return {};

    const auto inputsInContainer = std::count_if (lists.inputs.begin(), lists.inputs.end(),
                                                  [&] (const PortInfo& p) { return p.containerId == container; });
    int outputsInContainer = 0;
    juce::String output;

    for (const auto& candidate : lists.outputs)
    {
        if (candidate.containerId == container)
        {
            ++outputsInContainer;
            output = candidate.identifier;
        }
    }

    // Both sides must be alone in their container. A container with input A and outputs X and Y is
    // ambiguous and gives empty.
    return inputsInContainer == 1 && outputsInContainer == 1 ? output : juce::String();
}

RemoteInputDecision decideRemoteInputChoice (const PortState& state, int result)
{
    using Action = RemoteInputDecision::Action;

    if (result == PortMenuIds::none)
        return { Action::save, {}, {} };

    const auto k = result - PortMenuIds::firstInput;
    // A dismissed menu (0) and information lines (-1) fall below firstInput, so they return the
    // default decision, whose action is nothing.
    if (k < 0 || k >= (int) state.inputs.size())
        return {};

    const auto& input = state.inputs[(size_t) k];
    const auto paired = findPairedOutput (state, input.identifier);

    if (paired.isNotEmpty())
    {
        const auto output = std::find_if (state.outputs.begin(), state.outputs.end(),
                                          [&] (const PortInfo& p) { return p.identifier == paired; });
        // The paired identifier was taken from state.outputs, so it is normally found; if it is
        // not, the code falls through to asking.
        if (output != state.outputs.end())
            return { Action::save, { input.name, input.identifier, output->name, output->identifier }, input };
    }

    // The input travels with the decision so the caller can build the second menu and later pass
    // its name and identifier to decideRemoteOutputChoice.
    return { Action::askReturnPort, {}, input };
}

std::optional<PortChoice> decideRemoteOutputChoice (const PortState& state, const juce::String& inputName,
                                                    const juce::String& input, int result)
{
    const auto k = result - PortMenuIds::firstOutput;
    // A dismissed menu answers 0, which gives k = -1 and therefore no choice.
    if (k < 0 || k >= (int) state.outputs.size())
        return std::nullopt;

    const auto& output = state.outputs[(size_t) k];
    return PortChoice { inputName, input, output.name, output.identifier };
}

} // namespace zantor::remote
