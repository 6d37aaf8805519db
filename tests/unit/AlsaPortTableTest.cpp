/*
 * Feeds makeAlsaPortTable a fixed list of sequencer port records and checks the inputs and outputs
 * it offers: their names, identifiers and client and port numbers. It also checks how container
 * ids group ports by client. deviceRecords takes the first nanoPAD's client number as a parameter,
 * so two tables that differ only in that number can be compared. expectEntries compares entry
 * lists field by field and expects every entry to be enabled.
 */
#include "remote/AlsaPortTable.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using zantor::remote::AlsaPortRecord;
using zantor::remote::AlsaPortTable;
using zantor::remote::makeAlsaPortTable;

// Records whose client name equals this are left out of both lists, as the port at client 128
// shows.
const juce::String ownName = "ZANTOR-16 remote";

// Fields run client, port, client name, port name and two flags. By the expectations below, the
// first flag puts a port among the inputs and the second among the outputs. Client 0 and the port
// with both flags false appear in neither list.
std::vector<AlsaPortRecord> deviceRecords (int firstPadClient)
{
    return {
        { 0, 0, "System", "Timer", true, false },
        { 0, 1, "System", "Announce", true, false },
        { 14, 0, "Midi Through", "Midi Through Port-0", true, true },
        { firstPadClient, 0, "nanoPAD", "nanoPAD MIDI 1", true, true },
        { firstPadClient, 1, "nanoPAD", "CTRL", true, false },
        { firstPadClient, 2, "nanoPAD", "hidden", false, false },
        { 40, 0, "nanoPAD", "nanoPAD MIDI 1", true, true },
        { 128, 0, ownName, "remote in", false, true },
        { 129, 0, "rtpmidi", "Network", true, true },
        { 129, 1, "rtpmidi", "Network", false, true },
    };
}

struct Expected
{
    const char* name;
    const char* identifier;
    int client, port;
};

void expectEntries (const std::vector<zantor::remote::AlsaPortEntry>& entries, const std::vector<Expected>& expected)
{
    // ASSERT stops here on a length mismatch so the loop never indexes past either vector; the
    // streamed index marks which entry failed.
    ASSERT_EQ (entries.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (entries[i].info.name, expected[i].name) << i;
        EXPECT_EQ (entries[i].info.identifier, expected[i].identifier) << i;
        EXPECT_TRUE (entries[i].info.enabled) << i;
        EXPECT_EQ (entries[i].client, expected[i].client) << i;
        EXPECT_EQ (entries[i].port, expected[i].port) << i;
    }
}

TEST (AlsaPortTable, OffersReadablePortsAsInputsAndWritableOnesAsOutputsWithoutSystemOrOurs)
{
    // Names join client and port name unless the port name already starts with the client's.
    // Identifiers are "alsa-seq:client/port". A second client of the same name becomes "nanoPAD
    // #2". A second port of the same name in one client becomes "Network #2".
    const auto table = makeAlsaPortTable (deviceRecords (20), ownName);

    expectEntries (table.inputs, {
                                     { "Midi Through Port-0", "alsa-seq:Midi Through/Midi Through Port-0", 14, 0 },
                                     { "nanoPAD MIDI 1", "alsa-seq:nanoPAD/nanoPAD MIDI 1", 20, 0 },
                                     { "nanoPAD CTRL", "alsa-seq:nanoPAD/CTRL", 20, 1 },
                                     { "nanoPAD MIDI 1", "alsa-seq:nanoPAD #2/nanoPAD MIDI 1", 40, 0 },
                                     { "rtpmidi Network", "alsa-seq:rtpmidi/Network", 129, 0 },
                                 });

    expectEntries (table.outputs, {
                                      { "Midi Through Port-0", "alsa-seq:Midi Through/Midi Through Port-0", 14, 0 },
                                      { "nanoPAD MIDI 1", "alsa-seq:nanoPAD/nanoPAD MIDI 1", 20, 0 },
                                      { "nanoPAD MIDI 1", "alsa-seq:nanoPAD #2/nanoPAD MIDI 1", 40, 0 },
                                      { "rtpmidi Network", "alsa-seq:rtpmidi/Network", 129, 0 },
                                      { "rtpmidi Network", "alsa-seq:rtpmidi/Network #2", 129, 1 },
                                  });
}

// Only the first nanoPAD's client changes, from 20 to 36.
TEST (AlsaPortTable, IdentifiersAndContainersSurviveANewClientNumber)
{
    const auto before = makeAlsaPortTable (deviceRecords (20), ownName);
    const auto after = makeAlsaPortTable (deviceRecords (36), ownName);

    ASSERT_EQ (before.inputs.size(), after.inputs.size());

    for (size_t i = 0; i < before.inputs.size(); ++i)
    {
        EXPECT_EQ (before.inputs[i].info.identifier, after.inputs[i].info.identifier) << i;
        EXPECT_EQ (before.inputs[i].info.containerId, after.inputs[i].info.containerId) << i;
    }

    // inputs[1] is that nanoPAD's MIDI 1 port; it keeps its identifier but carries the new client
    // number.
    EXPECT_EQ (after.inputs[1].client, 36);
}

TEST (AlsaPortTable, PortsOfOneClientShareOneGuidShapedContainer)
{
    const auto table = makeAlsaPortTable (deviceRecords (20), ownName);
    const auto& in = table.inputs;
    const auto& out = table.outputs;
    // Braces around 8-4-4-4-12 lowercase hex digits; uppercase digits would not match.
    const std::regex guid ("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}");

    for (const auto* list : { &in, &out })
        for (const auto& entry : *list)
            EXPECT_TRUE (std::regex_match (entry.info.containerId.toStdString(), guid)) << entry.info.containerId;

    EXPECT_EQ (in[1].info.containerId, in[2].info.containerId);  // nanoPAD's two inputs
    EXPECT_EQ (in[1].info.containerId, out[1].info.containerId); // and its output
    // rtpmidi's two output ports, one readable and writable, the other writable only.
    EXPECT_EQ (out[3].info.containerId, out[4].info.containerId);
    EXPECT_NE (in[1].info.containerId, in[3].info.containerId); // a second device of the same name
    // Midi Through and the first nanoPAD are different clients.
    EXPECT_NE (in[0].info.containerId, in[1].info.containerId);
}
} // namespace
