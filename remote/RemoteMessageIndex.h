#pragma once

namespace zantor::remote
{

/** How the plug-in treats an index. */
enum class RemoteMessageRole
{
    none,             // no meaning: ignored, and ends an open transaction
    hubRequest,       // handled by the hub itself, outside transactions
    transactionFrame, // 265..269
    control,          // the single payload item of a transaction
    snapshotItem,     // payload of a snapshot block
    nameClaimItem,    // payload of a name-claim block
    outgoing,         // sent by the plug-in only
};

/** The protocol's message table, the one place it is written down: for each name its
    first index, the number of consecutive indices it covers, and its role; in
    ascending order. */
#define ZANTOR_REMOTE_MESSAGE_TABLE(X) \
    X (SetParameter,                 0, 256, control) \
    X (SelectInstance,             256,   1, hubRequest) \
    X (RequestFullSync,            257,   1, hubRequest) \
    X (RequestAnnounce,            258,   1, hubRequest) \
    X (RestartSequencer,           259,   1, control) \
    X (SetPage,                    260,   1, control) \
    X (SetChainMode,               261,   1, control) \
    X (SetRun,                     262,   1, control) \
    X (StartStop,                  263,   1, control) \
    X (CopyPageAToB,               264,   1, control) \
    X (TransactionBegin,           265,   1, transactionFrame) \
    X (TransactionHubId,           266,   1, transactionFrame) \
    X (TransactionToken,           267,   1, transactionFrame) \
    X (TransactionVersion,         268,   1, transactionFrame) \
    X (TransactionEnd,             269,   1, transactionFrame) \
    X (RequestName,                270,   1, hubRequest) \
    X (SnapshotBegin,              271,   1, snapshotItem) \
    X (SnapshotCount,              272,   1, snapshotItem) \
    X (SnapshotFlags,              273,   1, snapshotItem) \
    X (SnapshotNameLength,         274,   1, snapshotItem) \
    X (SnapshotCheckLow,           275,   1, snapshotItem) \
    X (SnapshotCheckHigh,          276,   1, snapshotItem) \
    X (SnapshotEnd,                277,   1, snapshotItem) \
    X (SubscribeStatus,            278,   1, hubRequest) \
    X (NameClaimBegin,             279,   1, nameClaimItem) \
    X (NameClaimLength,            280,   1, nameClaimItem) \
    X (NameClaimFingerprintLow,    281,   1, nameClaimItem) \
    X (NameClaimFingerprintHigh,   282,   1, nameClaimItem) \
    X (NameClaimCheckLow,          283,   1, nameClaimItem) \
    X (NameClaimCheckHigh,         284,   1, nameClaimItem) \
    X (NameClaimEnd,               285,   1, nameClaimItem) \
    X (BatchBegin,                 512,   1, outgoing) \
    X (BatchToken,                 513,   1, outgoing) \
    X (BatchEnd,                   514,   1, outgoing) \
    X (AnnounceInstance,           515,   1, outgoing) \
    X (AnnounceNameHash,           516,   1, outgoing) \
    X (ProtocolVersion,            517,   1, outgoing) \
    X (Page,                       518,   1, outgoing) \
    X (ChainMode,                  519,   1, outgoing) \
    X (RunEnabled,                 520,   1, outgoing) \
    X (Running,                    521,   1, outgoing) \
    X (CurrentStep,                522,   1, outgoing) \
    X (ParameterCount,             523,   1, outgoing) \
    X (InstanceGone,               524,   1, outgoing) \
    X (HubId,                      525,   1, outgoing) \
    X (PageBInitialised,           526,   1, outgoing) \
    X (NameBegin,                  527,   1, outgoing) \
    X (NameHubId,                  528,   1, outgoing) \
    X (NameLength,                 529,   1, outgoing) \
    X (NameEnd,                    530,   1, outgoing) \
    X (PresetNameLength,           531,   1, outgoing) \
    X (PresetModified,             532,   1, outgoing) \
    X (HostPlaying,                533,   1, outgoing) \
    X (HostTempo,                  534,   1, outgoing) \
    X (NameClaimAck,               535,   1, outgoing) \
    X (SnapshotAck,                542,   1, outgoing) \
    X (InstanceNameByte,           640, 128, outgoing) \
    X (IdentityChunk,              800,  11, outgoing) \
    X (FocusStatus,                832,  20, outgoing) \
    X (PresetNameByte,             864, 128, outgoing) \
    X (ParameterValue,            1024, 256, outgoing) \
    X (SnapshotValue,             1280, 256, snapshotItem) \
    X (SnapshotNameByte,          1536, 128, snapshotItem) \
    X (NameClaimByte,             1664, 128, nameClaimItem)

/** The message indices by name; a range is named by its first index. */
struct RemoteMessageIndex
{
#define ZANTOR_REMOTE_MESSAGE_ENUMERATOR(name, first, count, role) name = first,
    enum : int
    {
        ZANTOR_REMOTE_MESSAGE_TABLE (ZANTOR_REMOTE_MESSAGE_ENUMERATOR)
    };
#undef ZANTOR_REMOTE_MESSAGE_ENUMERATOR
};

/** One row of the message table: count consecutive indices from first. */
struct RemoteMessageRange
{
    int first;
    int count;
    RemoteMessageRole role;
};

#define ZANTOR_REMOTE_MESSAGE_ROW(name, first, count, role) { first, count, RemoteMessageRole::role },
inline constexpr RemoteMessageRange remoteMessageTable[] = {
    ZANTOR_REMOTE_MESSAGE_TABLE (ZANTOR_REMOTE_MESSAGE_ROW)
};
#undef ZANTOR_REMOTE_MESSAGE_ROW
#undef ZANTOR_REMOTE_MESSAGE_TABLE

/** The role of an index; none for an index without meaning. */
RemoteMessageRole getRemoteMessageRole (int index) noexcept;

} // namespace zantor::remote
