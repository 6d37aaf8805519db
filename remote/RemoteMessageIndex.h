#pragma once

namespace zantor::remote
{

/** The message indices of the remote protocol. Ranges are named by their first index. */
struct RemoteMessageIndex
{
    enum : int
    {
        SetParameter = 0,
        SelectInstance = 256,
        RequestFullSync = 257,
        RequestAnnounce = 258,
        RestartSequencer = 259,
        SetPage = 260,
        SetChainMode = 261,
        SetRun = 262,
        StartStop = 263,
        CopyPageAToB = 264,
        TransactionBegin = 265,
        TransactionHubId = 266,
        TransactionToken = 267,
        TransactionVersion = 268,
        TransactionEnd = 269,
        RequestName = 270,
        SnapshotBegin = 271,
        SnapshotCount = 272,
        SnapshotFlags = 273,
        SnapshotNameLength = 274,
        SnapshotCheckLow = 275,
        SnapshotCheckHigh = 276,
        SnapshotEnd = 277,
        SubscribeStatus = 278,
        NameClaimBegin = 279,
        NameClaimLength = 280,
        NameClaimFingerprintLow = 281,
        NameClaimFingerprintHigh = 282,
        NameClaimCheckLow = 283,
        NameClaimCheckHigh = 284,
        NameClaimEnd = 285,
        BatchBegin = 512,
        BatchToken = 513,
        BatchEnd = 514,
        AnnounceInstance = 515,
        AnnounceNameHash = 516,
        ProtocolVersion = 517,
        Page = 518,
        ChainMode = 519,
        RunEnabled = 520,
        Running = 521,
        CurrentStep = 522,
        ParameterCount = 523,
        InstanceGone = 524,
        HubId = 525,
        PageBInitialised = 526,
        NameBegin = 527,
        NameHubId = 528,
        NameLength = 529,
        NameEnd = 530,
        PresetNameLength = 531,
        PresetModified = 532,
        HostPlaying = 533,
        HostTempo = 534,
        NameClaimAck = 535,
        SnapshotAck = 542,
        InstanceNameByte = 640,
        IdentityChunk = 800,
        FocusStatus = 832,
        PresetNameByte = 864,
        ParameterValue = 1024,
        SnapshotValue = 1280,
        SnapshotNameByte = 1536,
        NameClaimByte = 1664,
    };
};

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

/** One row of the index table: count consecutive indices from first. */
struct RemoteMessageRange
{
    int first;
    int count;
    RemoteMessageRole role;
};

/** Every index with a meaning and its role, in ascending order: the one place the
    protocol's index table is written down. */
inline constexpr RemoteMessageRange remoteMessageTable[] = {
    { RemoteMessageIndex::SetParameter, 256, RemoteMessageRole::control },
    { RemoteMessageIndex::SelectInstance, 1, RemoteMessageRole::hubRequest },
    { RemoteMessageIndex::RequestFullSync, 1, RemoteMessageRole::hubRequest },
    { RemoteMessageIndex::RequestAnnounce, 1, RemoteMessageRole::hubRequest },
    { RemoteMessageIndex::RestartSequencer, 1, RemoteMessageRole::control },
    { RemoteMessageIndex::SetPage, 1, RemoteMessageRole::control },
    { RemoteMessageIndex::SetChainMode, 1, RemoteMessageRole::control },
    { RemoteMessageIndex::SetRun, 1, RemoteMessageRole::control },
    { RemoteMessageIndex::StartStop, 1, RemoteMessageRole::control },
    { RemoteMessageIndex::CopyPageAToB, 1, RemoteMessageRole::control },
    { RemoteMessageIndex::TransactionBegin, 1, RemoteMessageRole::transactionFrame },
    { RemoteMessageIndex::TransactionHubId, 1, RemoteMessageRole::transactionFrame },
    { RemoteMessageIndex::TransactionToken, 1, RemoteMessageRole::transactionFrame },
    { RemoteMessageIndex::TransactionVersion, 1, RemoteMessageRole::transactionFrame },
    { RemoteMessageIndex::TransactionEnd, 1, RemoteMessageRole::transactionFrame },
    { RemoteMessageIndex::RequestName, 1, RemoteMessageRole::hubRequest },
    { RemoteMessageIndex::SnapshotBegin, 1, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SnapshotCount, 1, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SnapshotFlags, 1, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SnapshotNameLength, 1, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SnapshotCheckLow, 1, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SnapshotCheckHigh, 1, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SnapshotEnd, 1, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SubscribeStatus, 1, RemoteMessageRole::hubRequest },
    { RemoteMessageIndex::NameClaimBegin, 1, RemoteMessageRole::nameClaimItem },
    { RemoteMessageIndex::NameClaimLength, 1, RemoteMessageRole::nameClaimItem },
    { RemoteMessageIndex::NameClaimFingerprintLow, 1, RemoteMessageRole::nameClaimItem },
    { RemoteMessageIndex::NameClaimFingerprintHigh, 1, RemoteMessageRole::nameClaimItem },
    { RemoteMessageIndex::NameClaimCheckLow, 1, RemoteMessageRole::nameClaimItem },
    { RemoteMessageIndex::NameClaimCheckHigh, 1, RemoteMessageRole::nameClaimItem },
    { RemoteMessageIndex::NameClaimEnd, 1, RemoteMessageRole::nameClaimItem },
    { RemoteMessageIndex::BatchBegin, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::BatchToken, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::BatchEnd, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::AnnounceInstance, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::AnnounceNameHash, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::ProtocolVersion, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::Page, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::ChainMode, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::RunEnabled, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::Running, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::CurrentStep, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::ParameterCount, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::InstanceGone, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::HubId, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::PageBInitialised, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::NameBegin, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::NameHubId, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::NameLength, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::NameEnd, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::PresetNameLength, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::PresetModified, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::HostPlaying, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::HostTempo, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::NameClaimAck, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::SnapshotAck, 1, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::InstanceNameByte, 128, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::IdentityChunk, 11, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::FocusStatus, 20, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::PresetNameByte, 128, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::ParameterValue, 256, RemoteMessageRole::outgoing },
    { RemoteMessageIndex::SnapshotValue, 256, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::SnapshotNameByte, 128, RemoteMessageRole::snapshotItem },
    { RemoteMessageIndex::NameClaimByte, 128, RemoteMessageRole::nameClaimItem },
};

/** The role of an index; none for an index without meaning. */
RemoteMessageRole getRemoteMessageRole (int index) noexcept;

} // namespace zantor::remote
