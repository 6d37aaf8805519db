/*
 * Builds the plug-in's incoming side of the remote protocol for tests: snapshot and name-claim
 * blocks with their own check, cut into transactions of eight items, and written as control
 * changes into a host's MIDI buffer. Each block maker computes its check over the same counts and
 * bytes its items carry.
 */
#pragma once

#include "remote/RemoteChecks.h"
#include "remote/RemoteMessageIndex.h"
#include "remote/RemoteMessage.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>
#include <vector>

namespace zantor::remote
{

using RemoteItems = std::vector<RemoteMessage>;

/** The remote's side of a block check, written out independently of the plug-in. */
inline int remoteBlockCheck (const std::vector<std::uint32_t>& words)
{
    // Hashes the words in order, so the check depends on their order as well as their values.
    Fnv1a hash;
    for (auto w : words)
        hash.add (w);
    return hash.getCheck28();
}

/** The items of one snapshot block: begin, header, values, name bytes, end. */
inline RemoteItems makeSnapshotBlock (int serial, const std::vector<int>& values, const std::string& name, int flags)
{
    // The checked words are the header counts and flags, then each value, then each name byte; the
    // items below carry the same numbers.
    std::vector<std::uint32_t> words { (std::uint32_t) values.size(), (std::uint32_t) flags, (std::uint32_t) name.size() };
    for (auto v : values)
        words.push_back ((std::uint32_t) v);
    for (auto c : name)
        words.push_back ((std::uint8_t) c);
    const auto check = remoteBlockCheck (words);

    // Values take indices from 1280 and name bytes from 1536, one per position: values {5, 9} give
    // items 1280 = 5 and 1281 = 9.
    RemoteItems items { { 271, serial }, { 272, (int) values.size() }, { 273, flags }, { 274, (int) name.size() },
                        { 275, checkLow (check) }, { 276, checkHigh (check) } };
    for (size_t i = 0; i < values.size(); ++i)
        items.push_back ({ 1280 + (int) i, values[i] });
    for (size_t i = 0; i < name.size(); ++i)
        items.push_back ({ 1536 + (int) i, (std::uint8_t) name[i] });
    items.push_back ({ 277, serial });
    return items;
}

/** The items of one preset-name claim. */
inline RemoteItems makeNameClaimBlock (int serial, const std::string& name, int fingerprint)
{
    // The fingerprint travels as its low 14 bits and the rest shifted down: 20000 gives 3616 and
    // 1.
    std::vector<std::uint32_t> words { (std::uint32_t) name.size(), (std::uint32_t) fingerprint & 0x3FFF,
                                       (std::uint32_t) fingerprint >> 14 };
    for (auto c : name)
        words.push_back ((std::uint8_t) c);
    const auto check = remoteBlockCheck (words);

    RemoteItems items { { 279, serial }, { 280, (int) name.size() }, { 281, fingerprint & 0x3FFF },
                        { 282, fingerprint >> 14 }, { 283, checkLow (check) }, { 284, checkHigh (check) } };
    for (size_t i = 0; i < name.size(); ++i)
        items.push_back ({ 1664 + (int) i, (std::uint8_t) name[i] });
    items.push_back ({ 285, serial });
    return items;
}

/** Items in transactions of at most eight, as the remote sends blocks. */
inline std::vector<RemoteItems> splitIntoTransactions (const RemoteItems& items)
{
    std::vector<RemoteItems> parts;
    // 19 items become parts of 8, 8 and 3; an empty list gives no parts.
    for (size_t i = 0; i < items.size(); i += 8)
        parts.emplace_back (items.begin() + (long) i, items.begin() + (long) std::min (items.size(), i + 8));
    return parts;
}

/** One message as the four controllers 16..19 in a host's MIDI buffer. */
inline void addRemoteMessage (juce::MidiBuffer& midi, RemoteMessage message, int channel = 1, int samplePosition = 0)
{
    // A controller value holds 7 bits, so index and value are each split high half first: index
    // 1280, value 300 become 10, 0, 2, 44 on controllers 16 to 19.
    const int parts[] = { (message.index >> 7) & 0x7f, message.index & 0x7f, (message.value >> 7) & 0x7f, message.value & 0x7f };
    for (int i = 0; i < 4; ++i)
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 16 + i, parts[i]), samplePosition);
}

/** A whole transaction in a host's MIDI buffer: frame, items, end. */
inline void addRemoteTransaction (juce::MidiBuffer& midi, int instanceId, int hubId, int token, const RemoteItems& items,
                                  int channel = 1, int samplePosition = 0)
{
    // The instance id opens the frame and is repeated in the closing 269; every message sits at
    // the same sample position.
    addRemoteMessage (midi, { 265, instanceId }, channel, samplePosition);
    addRemoteMessage (midi, { 266, hubId }, channel, samplePosition);
    addRemoteMessage (midi, { 267, token }, channel, samplePosition);
    addRemoteMessage (midi, { 268, RemoteProtocolVersion }, channel, samplePosition);
    for (const auto& item : items)
        addRemoteMessage (midi, item, channel, samplePosition);
    addRemoteMessage (midi, { 269, instanceId }, channel, samplePosition);
}

} // namespace zantor::remote
