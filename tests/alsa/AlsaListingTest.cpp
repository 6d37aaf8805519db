// The backend's port list on a real sequencer, with clients and ports that the test
// makes as devices and other programs make them.

#include "SequencerClient.h"

#include "remote/NativeMidiBackend.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
using namespace zantor::remote;

// Port capability sets: readable ports can be inputs, writable ports can be outputs, and duplex
// ports can be both.
constexpr unsigned int readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
constexpr unsigned int writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
constexpr unsigned int duplex = readable | writable;

using Listed = std::vector<std::pair<juce::String, juce::String>>; // display name, identifier

// Keeps the list's order and picks the ports whose identifier starts with the given text, as
// (name, identifier) pairs.
Listed portsOf (const std::vector<PortInfo>& list, const juce::String& identifierStart)
{
    Listed ports;

    for (const auto& port : list)
        if (port.identifier.startsWith (identifierStart))
            ports.push_back ({ port.name, port.identifier });

    return ports;
}

// The pointer points into list and is valid only while that list lives. It is null when no port
// has the identifier.
const PortInfo* find (const std::vector<PortInfo>& list, const juce::String& identifier)
{
    for (const auto& port : list)
        if (port.identifier == identifier)
            return &port;

    return nullptr;
}

juce::String containerOf (const std::vector<PortInfo>& list, const juce::String& identifier)
{
    const auto* port = find (list, identifier);
    // A missing port gives a text that no container id matches, so the comparison fails and names
    // the identifier.
    return port != nullptr ? port->containerId : "missing " + identifier;
}

// True only when the sequencer opens and client 14 exists under the name "Midi Through".
bool systemHasMidiThrough()
{
    snd_seq_t* seq = nullptr;
    if (snd_seq_open (&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0)
        return false;

    snd_seq_client_info_t* info = nullptr;
    // The info lives on the stack and is freed when the function returns, so it needs no free
    // call.
    snd_seq_client_info_alloca (&info);
    const bool present = snd_seq_get_any_client_info (seq, 14, info) >= 0
                      && juce::String (snd_seq_client_info_get_name (info)) == "Midi Through";
    snd_seq_close (seq);
    return present;
}

TEST (AlsaListing, OffersEveryExportedPortUnderItsIdentifierAndLeavesOutOurOwnClients)
{
    auto backend = createNativeMidiBackend();
    ASSERT_NE (backend, nullptr);

    // Two clients with the same name: the later one has the higher client number and is listed as
    // "ZR Pad #2".
    SequencerClient pad ("ZR Pad"), samePad ("ZR Pad");
    ASSERT_LT (pad.getId(), samePad.getId());
    // Hidden is not exported and appears in neither list. The second port named "Bus" is listed as
    // "Bus #2".
    for (const auto& [name, capabilities] : std::vector<std::pair<const char*, unsigned int>> {
             { "ZR Pad MIDI 1", duplex },
             { "Control", readable },
             { "Synth", writable },
             { "Hidden", duplex | SND_SEQ_PORT_CAP_NO_EXPORT },
             { "Bus", duplex },
             { "Bus", duplex } })
        ASSERT_GE (pad.createPort (name, capabilities), 0) << name;
    ASSERT_GE (samePad.createPort ("ZR Pad MIDI 1", duplex), 0);

    // The backend's own input and output ports, and those of another instance's
    // backend, are never offered.
    auto ownInput = backend->openInput ("alsa-seq:ZR Pad/Control", [] (int, int, int) {});
    auto ownOutput = backend->openOutput ("alsa-seq:ZR Pad/Synth");
    auto otherBackend = createNativeMidiBackend();
    ASSERT_NE (otherBackend, nullptr);
    auto otherOutput = otherBackend->openOutput ("alsa-seq:ZR Pad/ZR Pad MIDI 1");
    ASSERT_NE (ownInput, nullptr);
    ASSERT_NE (ownOutput, nullptr);
    ASSERT_NE (otherOutput, nullptr);

    const auto lists = backend->listPorts();

    // Inputs are the readable ports, in client order and then in creation order. A port name gets
    // the client name in front unless it already starts with it: "Control" becomes "ZR Pad
    // Control", while "ZR Pad MIDI 1" stays as it is.
    EXPECT_EQ (portsOf (lists.inputs, "alsa-seq:ZR Pad"), (Listed {
                                                              { "ZR Pad MIDI 1", "alsa-seq:ZR Pad/ZR Pad MIDI 1" },
                                                              { "ZR Pad Control", "alsa-seq:ZR Pad/Control" },
                                                              { "ZR Pad Bus", "alsa-seq:ZR Pad/Bus" },
                                                              { "ZR Pad Bus", "alsa-seq:ZR Pad/Bus #2" },
                                                              { "ZR Pad MIDI 1", "alsa-seq:ZR Pad #2/ZR Pad MIDI 1" },
                                                          }));
    // Outputs are the writable ports, so Synth appears here and Control does not.
    EXPECT_EQ (portsOf (lists.outputs, "alsa-seq:ZR Pad"), (Listed {
                                                               { "ZR Pad MIDI 1", "alsa-seq:ZR Pad/ZR Pad MIDI 1" },
                                                               { "ZR Pad Synth", "alsa-seq:ZR Pad/Synth" },
                                                               { "ZR Pad Bus", "alsa-seq:ZR Pad/Bus" },
                                                               { "ZR Pad Bus", "alsa-seq:ZR Pad/Bus #2" },
                                                               { "ZR Pad MIDI 1", "alsa-seq:ZR Pad #2/ZR Pad MIDI 1" },
                                                           }));

    for (const auto* list : { &lists.inputs, &lists.outputs })
    {
        for (const auto& port : *list)
        {
            // Every listed port is enabled, and nothing named ZANTOR-16 or belonging to the System
            // client appears, on either side.
            EXPECT_TRUE (port.enabled) << port.identifier;
            EXPECT_FALSE (port.identifier.contains ("ZANTOR-16") || port.name.contains ("ZANTOR-16")) << port.identifier;
            EXPECT_FALSE (port.identifier.startsWith ("alsa-seq:System")) << port.identifier;
        }

        if (systemHasMidiThrough())
        {
            // Checked only where the system runs it. Its port name already starts with the client
            // name, so it is listed without a prefix.
            const auto* through = find (*list, "alsa-seq:Midi Through/Midi Through Port-0");
            ASSERT_NE (through, nullptr);
            EXPECT_EQ (through->name, "Midi Through Port-0");
        }
    }

    // One device, one container: the same for all of its ports, another for the second
    // client of the same name.
    const std::regex guid ("\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}");
    // Containers are lowercase GUIDs in braces. One is shared by all ports of a client, including
    // Synth on the output side and Bus #2.
    const auto container = containerOf (lists.inputs, "alsa-seq:ZR Pad/Control");
    EXPECT_TRUE (std::regex_match (container.toStdString(), guid)) << container;
    EXPECT_EQ (containerOf (lists.outputs, "alsa-seq:ZR Pad/Synth"), container);
    EXPECT_EQ (containerOf (lists.inputs, "alsa-seq:ZR Pad/Bus #2"), container);
    // The second client of the same name is a separate device with its own container.
    EXPECT_NE (containerOf (lists.inputs, "alsa-seq:ZR Pad #2/ZR Pad MIDI 1"), container);
}

TEST (AlsaListing, PortsOpenOnlyAsTheyAreListed)
{
    auto backend = createNativeMidiBackend();
    ASSERT_NE (backend, nullptr);

    SequencerClient pad ("ZR Pad");
    ASSERT_GE (pad.createPort ("Control", readable), 0);
    ASSERT_GE (pad.createPort ("Synth", writable), 0);
    ASSERT_GE (pad.createPort ("Hidden", duplex | SND_SEQ_PORT_CAP_NO_EXPORT), 0);

    // Opening needs a listed port of the right direction. A write-only port, an unexported port or
    // a client that does not exist gives null.
    for (const juce::String identifier : { "alsa-seq:ZR Pad/Synth", "alsa-seq:ZR Pad/Hidden", "alsa-seq:ZR Nobody/Control" })
        EXPECT_EQ (backend->openInput (identifier, [] (int, int, int) {}), nullptr) << identifier;

    // The same rule holds for outputs: a read-only port is refused.
    for (const juce::String identifier : { "alsa-seq:ZR Pad/Control", "alsa-seq:ZR Pad/Hidden", "alsa-seq:ZR Nobody/Synth" })
        EXPECT_EQ (backend->openOutput (identifier), nullptr) << identifier;

    EXPECT_NE (backend->openInput ("alsa-seq:ZR Pad/Control", [] (int, int, int) {}), nullptr);
    EXPECT_NE (backend->openOutput ("alsa-seq:ZR Pad/Synth"), nullptr);
}

TEST (AlsaListing, AClientThatLeavesIsGoneFromTheNextListing)
{
    auto backend = createNativeMidiBackend();
    ASSERT_NE (backend, nullptr);

    SequencerClient staying ("ZR Staying");
    auto leaving = std::make_unique<SequencerClient> ("ZR Leaving");
    ASSERT_GE (staying.createPort ("Port", duplex), 0);
    ASSERT_GE (leaving->createPort ("Port", duplex), 0);

    // Each call to listPorts reads the sequencer again, so the leaving client shows here and is
    // gone from the next call.
    const auto before = backend->listPorts();
    EXPECT_NE (find (before.inputs, "alsa-seq:ZR Leaving/Port"), nullptr);
    EXPECT_NE (find (before.outputs, "alsa-seq:ZR Leaving/Port"), nullptr);

    leaving.reset();

    const auto after = backend->listPorts();
    EXPECT_EQ (find (after.inputs, "alsa-seq:ZR Leaving/Port"), nullptr);
    EXPECT_EQ (find (after.outputs, "alsa-seq:ZR Leaving/Port"), nullptr);
    // A client that stays keeps its ports in both lists.
    EXPECT_NE (find (after.inputs, "alsa-seq:ZR Staying/Port"), nullptr);
    EXPECT_NE (find (after.outputs, "alsa-seq:ZR Staying/Port"), nullptr);
}
} // namespace
