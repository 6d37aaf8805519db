/*
 * Turns the enumerated sequencer ports into the lists offered for choosing, with identifiers built
 * from names rather than numbers. makeAlsaPortTable walks the records once. It skips the system
 * client and clients with our own name, and gives each client a name key numbered by how many
 * earlier clients had that name. It numbers repeated port names within a client the same way, and
 * files each port as an input, an output or both. The container id and display name come from the
 * helpers below.
 */
#include "remote/AlsaPortTable.h"

#include <cstdio>
#include <map>

namespace zantor::remote
{
namespace
{
    constexpr int systemClient = 0;

    // The first occurrence keeps its plain name: "Synth" with ordinal 1 stays "Synth", and with 2
    // becomes "Synth #2".
    juce::String withOrdinal (const juce::String& name, int ordinal)
    {
        return ordinal < 2 ? name : name + " #" + juce::String (ordinal);
    }

    // FNV-1a over the UTF-8 bytes of text, starting from the given hash.
    uint64_t fnv1a64 (const juce::String& text, uint64_t hash)
    {
        for (auto* p = text.toRawUTF8(); *p != 0; ++p)
            hash = (hash ^ (uint8_t) *p) * 0x100000001b3ull;

        return hash;
    }

    /** A GUID-shaped text that stays the same for the same client: two independent
        64-bit hashes of its key give the 128 bits. */
    juce::String containerIdFor (const juce::String& clientKey)
    {
        const auto high = fnv1a64 (clientKey, 0xcbf29ce484222325ull);
        const auto low = fnv1a64 (clientKey, 0x84222325cbf29ce4ull);

        // 38 characters fit here: two braces, four dashes and 32 hex digits, plus the terminating
        // null.
        char text[39];
        std::snprintf (text, sizeof (text), "{%08x-%04x-%04x-%04x-%012llx}",
                       (unsigned int) (high >> 32), (unsigned int) ((high >> 16) & 0xffff), (unsigned int) (high & 0xffff),
                       (unsigned int) (low >> 48), (unsigned long long) (low & 0xffffffffffffull));
        return text;
    }

    /** Port names usually repeat the device's name; when one does not, the device's
        name goes in front so the port can be told from others. */
    juce::String displayNameFor (const AlsaPortRecord& record)
    {
        if (record.portName.startsWith (record.clientName))
            return record.portName;

        return record.clientName + " " + record.portName;
    }
} // namespace

AlsaPortTable makeAlsaPortTable (const std::vector<AlsaPortRecord>& records, const juce::String& ownClientName)
{
    AlsaPortTable table;
    std::map<juce::String, int> clientsByName;
    std::map<int, juce::String> clientKeys;
    std::map<std::pair<int, juce::String>, int> portsByName;

    for (const auto& record : records)
    {
        if (record.client == systemClient || record.clientName == ownClientName)
            continue;

        // The key is made once per client number, at its first record, so every port of that
        // client shares it. Two clients both named "Synth" get "Synth" and "Synth #2".
        auto key = clientKeys.find (record.client);
        if (key == clientKeys.end())
            key = clientKeys.emplace (record.client, withOrdinal (record.clientName, ++clientsByName[record.clientName])).first;

        // Counted per client and port name, so the second "MIDI" port of one client becomes "MIDI
        // #2".
        const auto portKey = withOrdinal (record.portName, ++portsByName[{ record.client, record.portName }]);

        // The identifier looks like "alsa-seq:Synth #2/MIDI". The display name uses the raw names,
        // so two same-named devices can show the same text while their identifiers differ.
        const AlsaPortEntry entry { { displayNameFor (record), "alsa-seq:" + key->second + "/" + portKey, containerIdFor (key->second), true },
                                    record.client,
                                    record.port };

        if (record.readable)
            table.inputs.push_back (entry);

        if (record.writable)
            table.outputs.push_back (entry);
    }

    return table;
}

} // namespace zantor::remote
