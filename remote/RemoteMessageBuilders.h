#pragma once

#include "remote/RemoteChecks.h"
#include "remote/RemoteMessage.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace zantor::remote
{

/** A client's batch: 512 id, 525 hub id, 513 token, 517 version, the identity chunks
    800..810, the items in order, then 514 id. */
std::vector<RemoteMessage> buildClientBatch (int instanceId, int hubId, int token, const juce::String& identity,
                                             const RemoteMessage* items, int numItems);

/** Appends one instance's group of an announcement: 515 id, 525 hub id, 517 version,
    the identity chunks 800..810, 516 name hash. */
void appendAnnouncementGroup (std::vector<RemoteMessage>& batch, int instanceId, int hubId,
                              const juce::String& identity, const juce::String& displayName);

/** The largest display name part of a name text, in UTF-8 bytes. */
constexpr int maxNameTextNameBytes = 95;

/** The identity, a line feed and the display name with CR, LF and tab turned into
    spaces, shortened by whole characters until its name part fits in 95 bytes. */
juce::String makeNameText (const juce::String& identity, const juce::String& displayName);

/** The name message: 527 id, 528 hub id, 529 byte count n, 640 + i byte i, 530 id. */
std::vector<RemoteMessage> buildNameMessage (int instanceId, int hubId, const juce::String& identity,
                                             const juce::String& displayName);

/** 524 with the id of the selected instance that has gone. */
RemoteMessage buildInstanceGoneMessage (int instanceId) noexcept;

struct FocusStatus
{
    int focusedInstanceId = 0;
    int hubId = 0;
    int version = RemoteProtocolVersion;
    int echo = 0;
    std::uint64_t timestamp = 0;
    std::array<int, numIdentityChunks> identityChunks {};
};

constexpr int numFocusStatusMessages = 20;

/** The 20 messages 832..851: id, hub id, version, echo, the timestamp in three 14-bit
    parts from the lowest, the identity chunks, and the two halves of the check over
    every (index, value) pair before them. */
std::vector<RemoteMessage> buildFocusStatusMessage (const FocusStatus& status);

} // namespace zantor::remote
