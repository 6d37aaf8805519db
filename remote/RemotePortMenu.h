#pragma once

#include "remote/PortChoice.h"

#include <optional>
#include <vector>

namespace zantor::remote
{

/** One line of a port menu. Information lines carry the id -1 and are never enabled. */
struct PortMenuItem
{
    int id = 0;
    juce::String text;
    bool enabled = false;
    bool ticked = false;

    bool operator== (const PortMenuItem& other) const
    {
        return id == other.id && text == other.text && enabled == other.enabled && ticked == other.ticked;
    }
};

/** A port menu as plain data: a section header and its lines, in order. */
struct PortMenu
{
    juce::String header;
    std::vector<PortMenuItem> items;
};

/** The ids of the port menus; a dismissed menu answers 0. */
namespace PortMenuIds
{
constexpr int information = -1;
constexpr int none = 1;
constexpr int firstInput = 2;   // input k of the state's list is firstInput + k
constexpr int firstOutput = 1;  // output k of the state's list is firstOutput + k
} // namespace PortMenuIds

/** The first menu: the state of the saved choice, "None" and every input. */
PortMenu buildRemoteInputMenu (const PortState& state);

/** The second menu: the return port for an input that has no unambiguous partner. */
PortMenu buildRemoteOutputMenu (const PortState& state, const juce::String& inputName);

/** The output of the same device as that input: its identifier when exactly one input
    and one output share the input's container id, else empty. */
juce::String findPairedOutput (const PortState& lists, const juce::String& inputIdentifier);

/** What an answer of the first menu leads to. */
struct RemoteInputDecision
{
    enum class Action
    {
        nothing,
        save,           // hand `choice` to the hub
        askReturnPort   // show the second menu for `input`
    };

    Action action = Action::nothing;
    PortChoice choice;
    PortInfo input;
};

RemoteInputDecision decideRemoteInputChoice (const PortState& state, int result);

/** The choice an answer of the second menu makes for that input, or none. */
std::optional<PortChoice> decideRemoteOutputChoice (const PortState& state, const juce::String& inputName,
                                                    const juce::String& input, int result);

} // namespace zantor::remote
