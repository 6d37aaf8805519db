/*
 * Tests the pure functions that turn a PortState into the iPad remote MIDI menus, and that turn a
 * chosen menu result back into a PortChoice to save. linesOf flattens a PortMenu into one string
 * per line, so each case compares a whole menu at once. stateWith builds a PortState from port
 * lists plus an optional saved choice, match status and writability. The input menu, the
 * return-port menu, output pairing by container and the two decide functions are each checked
 * through tables of named cases.
 */
#include "remote/RemotePortMenu.h"

#include <gtest/gtest.h>

namespace
{
using namespace zantor::remote;

// Both tablet ports share container "{c1}", so under the pairing rules tested below tabletIn pairs
// with tabletOut, while looseIn, with no container, pairs with nothing.
const PortInfo tabletIn { "Tablet In", "in:tablet", "{c1}", true };
const PortInfo tabletOut { "Tablet Out", "out:tablet", "{c1}", true };
const PortInfo looseIn { "Loose In", "in:loose", "", true };

/** A menu line as text: id and label, "-" when disabled, "*" when ticked. */
std::vector<std::string> linesOf (const PortMenu& menu)
{
    std::vector<std::string> lines { ("# " + menu.header).toStdString() };
    for (const auto& item : menu.items)
        lines.push_back ((juce::String (item.id) + " " + item.text + (item.enabled ? "" : " -") + (item.ticked ? " *" : "")).toStdString());
    return lines;
}

PortState stateWith (std::vector<PortInfo> inputs, std::vector<PortInfo> outputs, PortChoice saved = {},
                     PortMatch match = PortMatch::NoChoice, bool writable = true)
{
    // The PortChoice fields are unpacked in the order the state takes them: input name, input
    // identifier, output name, output identifier, then match and writability.
    return { std::move (inputs), std::move (outputs), saved.inputName, saved.input, saved.outputName, saved.output, match, writable };
}

// Serves both as a saved choice and as the expected result of picking tabletIn, since tabletIn
// pairs with tabletOut.
const PortChoice tabletChoice { "Tablet In", "in:tablet", "Tablet Out", "out:tablet" };

TEST (RemotePortMenu, InputMenuShowsTheSavedChoiceAndEveryInput)
{
    struct Case
    {
        const char* name;
        PortState state;
        std::vector<std::string> expected;
    };

    // The expectations fix the layout: "None" is id 1 and ticked only when no input is chosen;
    // inputs start at id 2 and the chosen identifier is ticked even if renamed or Missing; status
    // lines come before "None" with id -1 and disabled, except "No MIDI inputs" after it; names
    // equal to the case get the identifier in brackets, while "Net" and "net" count as different;
    // disabled inputs get "(unavailable)" and are disabled.
    const Case cases[] {
        { "no choice", stateWith ({ tabletIn }, { tabletOut }),
          { "# iPad remote MIDI", "1 None *", "2 Tablet In" } },
        { "matched", stateWith ({ looseIn, tabletIn }, { tabletOut }, tabletChoice, PortMatch::Matched),
          { "# iPad remote MIDI", "1 None", "2 Loose In", "3 Tablet In *" } },
        { "missing", stateWith ({}, {}, tabletChoice, PortMatch::Missing),
          { "# iPad remote MIDI", "-1 Waiting for Tablet In -", "1 None", "-1 No MIDI inputs available yet -" } },
        { "changed", stateWith ({ { "Tablet In 2", "in:tablet", "{c1}", true } }, { tabletOut }, tabletChoice, PortMatch::Changed),
          { "# iPad remote MIDI", "-1 Connection identity changed - choose again -", "1 None", "2 Tablet In 2 *" } },
        { "unwritable file", stateWith ({ tabletIn }, {}, tabletChoice, PortMatch::Missing, false),
          { "# iPad remote MIDI", "-1 Could not save this choice -", "-1 Waiting for Tablet In -", "1 None", "2 Tablet In *" } },
        { "only an output saved", stateWith ({ tabletIn }, {}, { "", "", "Tablet Out", "out:tablet" }),
          { "# iPad remote MIDI", "1 None *", "2 Tablet In" } },
        { "duplicate names and disabled inputs",
          stateWith ({ { "Net", "in:a", "", true }, { "Net", "in:b", "", false }, { "net", "in:c", "", true }, { "USB", "in:d", "", false } }, {}),
          { "# iPad remote MIDI", "1 None *", "2 Net [in:a]", "3 Net [in:b] (unavailable) -", "4 net", "5 USB (unavailable) -" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (linesOf (buildRemoteInputMenu (c.state)), c.expected) << c.name;
}

// Every output is listed from id 1 with none ticked, even though tabletChoice is Matched; a
// disabled output is disabled but, unlike an input, gets no "(unavailable)" text. The header names
// the input passed in, and no outputs gives a single disabled -1 line.
TEST (RemotePortMenu, ReturnPortMenuListsEveryOutputUnticked)
{
    const auto outputs = stateWith ({}, { { "Out", "out:1", "", true }, { "Out", "out:2", "", false }, tabletOut },
                                    tabletChoice, PortMatch::Matched);
    EXPECT_EQ (linesOf (buildRemoteOutputMenu (outputs, "Net")),
               (std::vector<std::string> { "# Return MIDI port for Net", "1 Out [out:1]", "2 Out [out:2] -", "3 Tablet Out" }));

    EXPECT_EQ (linesOf (buildRemoteOutputMenu (stateWith ({ looseIn }, {}), "Loose In")),
               (std::vector<std::string> { "# Return MIDI port for Loose In", "-1 No return ports available -" }));
}

// An output pairs only when the input's container is non-empty and not one of the placeholder
// values tested, matches exactly as written, holds exactly one input and one output, and the
// input's identifier appears once; the result is the output identifier, or an empty String. Output
// enablement does not matter.
TEST (RemotePortMenu, OutputsPairWithAnInputOnlyThroughAContainerOfTheirOwn)
{
    struct Case
    {
        const char* name;
        const char* inputContainer;
        std::vector<PortInfo> otherInputs, outputs;
        const char* expected;
    };

    const PortInfo out1 { "Out 1", "out:1", "{c1}", true };
    const Case cases[] {
        { "one input and one output", "{c1}", {}, { { "Other", "out:0", "{c2}", true }, out1 }, "out:1" },
        { "disabled output still pairs", "{c1}", {}, { { "Out 1", "out:1", "{c1}", false } }, "out:1" },
        { "no container", "", {}, { { "Out", "out:1", "", true } }, "" },
        { "all-zero container", "{00000000-0000-0000-0000-000000000000}", {},
          { { "Out", "out:1", "{00000000-0000-0000-0000-000000000000}", true } }, "" },
        { "placeholder container in capitals", "{00000000-0000-0000-FFFF-FFFFFFFFFFFF}", {},
          { { "Out", "out:1", "{00000000-0000-0000-FFFF-FFFFFFFFFFFF}", true } }, "" },
        { "two outputs in the container", "{c1}", {}, { out1, { "Out 2", "out:2", "{c1}", true } }, "" },
        { "two inputs in the container", "{c1}", { { "In 2", "in:2", "{c1}", true } }, { out1 }, "" },
        { "the identifier twice", "{c1}", { { "In again", "in:1", "{c9}", true } }, { { "Out 9", "out:9", "{c9}", true } }, "" },
        { "containers compared as written", "{C1}", {}, { out1 }, "" },
    };

    for (const auto& c : cases)
    {
        // The input under test is always "in:1" and listed first; otherInputs are appended after
        // it so they can share its container or repeat its identifier.
        auto state = stateWith ({ { "In", "in:1", c.inputContainer, true } }, c.outputs);
        state.inputs.insert (state.inputs.end(), c.otherInputs.begin(), c.otherInputs.end());
        EXPECT_EQ (findPairedOutput (state, "in:1"), juce::String (c.expected)) << c.name;
    }

    // An identifier that is not listed yields an empty String.
    EXPECT_EQ (findPairedOutput (stateWith ({ tabletIn }, { tabletOut }), "in:absent"), juce::String());
}

TEST (RemotePortMenu, InputAnswersSaveAskForTheReturnPortOrDoNothing)
{
    using Action = RemoteInputDecision::Action;
    // "Other Out" has no container, so tabletOut is the only output that can pair, and only with
    // tabletIn.
    const auto state = stateWith ({ looseIn, tabletIn }, { tabletOut, { "Other Out", "out:other", "", true } });

    struct Case
    {
        const char* name;
        int result;
        Action action;
        PortChoice choice;
        juce::String input;
    };

    // Results map as: 0 and the information id do nothing, none saves the empty choice, and
    // firstInput + i picks state.inputs[i]. Example: firstInput + 1 is tabletIn, which pairs with
    // tabletOut through "{c1}" and saves tabletChoice. firstInput is looseIn, with no partner, so
    // the decision asks for a return port, carrying that input and an empty choice.
    const Case cases[] {
        { "dismissed", 0, Action::nothing, {}, {} },
        { "information line", PortMenuIds::information, Action::nothing, {}, {} },
        { "none", PortMenuIds::none, Action::save, {}, {} },
        { "paired input", PortMenuIds::firstInput + 1, Action::save, tabletChoice, "in:tablet" },
        { "input without a partner", PortMenuIds::firstInput, Action::askReturnPort, {}, "in:loose" },
        { "past the list", PortMenuIds::firstInput + 2, Action::nothing, {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto decision = decideRemoteInputChoice (state, c.result);
        EXPECT_EQ (decision.action, c.action) << c.name;
        EXPECT_EQ (decision.choice, c.choice) << c.name;
        EXPECT_EQ (decision.input.identifier, c.input) << c.name;
    }

    // "None" saves the empty choice even when something was saved before.
    EXPECT_EQ (decideRemoteInputChoice (stateWith ({ tabletIn }, { tabletOut }, tabletChoice, PortMatch::Matched), 1).choice, PortChoice {});
}

// The result is a 1-based position in state.outputs, and the asked input is combined with whatever
// output sits there, even tabletOut, whose container does not match looseIn.
TEST (RemotePortMenu, ReturnPortAnswersPairTheOutputWithTheAskedInput)
{
    const auto state = stateWith ({ looseIn }, { tabletOut, { "Other Out", "out:other", "", true } });
    const PortChoice withOther { "Loose In", "in:loose", "Other Out", "out:other" };

    EXPECT_EQ (decideRemoteOutputChoice (state, "Loose In", "in:loose", 2), withOther);
    EXPECT_EQ (decideRemoteOutputChoice (state, "Loose In", "in:loose", 1),
               (PortChoice { "Loose In", "in:loose", "Tablet Out", "out:tablet" }));

    // 3 is one past the two outputs; 0, -1 and 3 all give no choice.
    for (const int dismissedOrOutside : { 0, -1, 3 })
        EXPECT_FALSE (decideRemoteOutputChoice (state, "Loose In", "in:loose", dismissedOrOutside).has_value()) << dismissedOrOutside;
}
} // namespace
