/*
 * Builds the outgoing message sequences: client batches, announcement groups, name messages, the
 * instance-gone message and the focus status. Each builder writes a fixed order of indices with
 * the identity chunks from computeIdentityChunks. The focus status closes with a check computed
 * over its own earlier messages.
 */
#include "remote/RemoteMessageBuilders.h"

#include "remote/RemoteMessageIndex.h"

#include <cstddef>
#include <algorithm>

namespace zantor::remote
{

namespace
{
using I = RemoteMessageIndex;

void appendIdentityChunks (std::vector<RemoteMessage>& batch, int firstIndex, const juce::String& identity)
{
    const auto chunks = computeIdentityChunks (identity);
    for (int k = 0; k < numIdentityChunks; ++k)
        batch.push_back ({ firstIndex + k, chunks[(std::size_t) k] });
}

int clamp14 (int value) noexcept
{
    // Clamps a value into the 14-bit range 0..16383.
    return std::clamp (value, 0, MaxInstanceId);
}
} // namespace

std::vector<RemoteMessage> buildClientBatch (int instanceId, int hubId, int token, const juce::String& identity,
                                             const RemoteMessage* items, int numItems)
{
    std::vector<RemoteMessage> batch;
    // Reserves room for four header items, the 11 identity chunks, the items and the closing item.
    batch.reserve ((std::size_t) (4 + numIdentityChunks + numItems + 1));

    batch.push_back ({ I::BatchBegin, instanceId });
    batch.push_back ({ I::HubId, hubId });
    batch.push_back ({ I::BatchToken, token });
    batch.push_back ({ I::ProtocolVersion, RemoteProtocolVersion });
    appendIdentityChunks (batch, I::IdentityChunk, identity);
    batch.insert (batch.end(), items, items + numItems);
    batch.push_back ({ I::BatchEnd, instanceId });
    return batch;
}

void appendAnnouncementGroup (std::vector<RemoteMessage>& batch, int instanceId, int hubId,
                              const juce::String& identity, const juce::String& displayName)
{
    batch.push_back ({ I::AnnounceInstance, instanceId });
    batch.push_back ({ I::HubId, hubId });
    batch.push_back ({ I::ProtocolVersion, RemoteProtocolVersion });
    appendIdentityChunks (batch, I::IdentityChunk, identity);
    batch.push_back ({ I::AnnounceNameHash, computeNameHash (displayName) });
}

juce::String makeNameText (const juce::String& identity, const juce::String& displayName)
{
    // Control characters become spaces, so the line feed added below is the only separator between
    // identity and name.
    auto name = displayName.replaceCharacters ("\r\n\t", "   ");

    // Only the name part is shortened, by whole characters; the identity is kept as given.
    while (name.getNumBytesAsUTF8() > (std::size_t) maxNameTextNameBytes)
        name = name.dropLastCharacters (1);

    return identity + "\n" + name;
}

std::vector<RemoteMessage> buildNameMessage (int instanceId, int hubId, const juce::String& identity,
                                             const juce::String& displayName)
{
    const auto text = makeNameText (identity, displayName);
    const auto* bytes = text.toRawUTF8();
    const auto numBytes = (int) text.getNumBytesAsUTF8();

    std::vector<RemoteMessage> messages;
    messages.reserve ((std::size_t) numBytes + 4);

    messages.push_back ({ I::NameBegin, instanceId });
    messages.push_back ({ I::NameHubId, hubId });
    messages.push_back ({ I::NameLength, numBytes });
    for (int i = 0; i < numBytes; ++i)
        messages.push_back ({ I::InstanceNameByte + i, (std::uint8_t) bytes[i] });
    messages.push_back ({ I::NameEnd, instanceId });
    return messages;
}

RemoteMessage buildInstanceGoneMessage (int instanceId) noexcept
{
    return { I::InstanceGone, clamp14 (instanceId) };
}

std::vector<RemoteMessage> buildFocusStatusMessage (const FocusStatus& status)
{
    std::vector<RemoteMessage> messages;
    messages.reserve (numFocusStatusMessages);

    const auto add = [&messages] (int value) {
        // Each index comes from the current message count, so the order of the add calls fixes
        // every index: 832 for the first and 851 for the twentieth.
        messages.push_back ({ I::FocusStatus + (int) messages.size(), clamp14 (value) });
    };

    add (status.focusedInstanceId);
    add (status.hubId);
    add (status.version);
    add (status.echo);
    // The timestamp is split into three 14-bit parts starting from the lowest; bits above 42 are
    // not sent.
    add ((int) (status.timestamp & 0x3FFFu));
    add ((int) ((status.timestamp >> 14) & 0x3FFFu));
    add ((int) ((status.timestamp >> 28) & 0x3FFFu));
    for (auto chunk : status.identityChunks)
        add (chunk);

    // The check covers both index and value of the 18 messages added so far.
    Fnv1a fnv;
    for (const auto& message : messages)
    {
        fnv.add ((std::uint32_t) message.index);
        fnv.add ((std::uint32_t) message.value);
    }

    const auto check = fnv.getCheck28();
    // The low half is added before the high half.
    add (checkLow (check));
    add (checkHigh (check));
    return messages;
}

} // namespace zantor::remote
