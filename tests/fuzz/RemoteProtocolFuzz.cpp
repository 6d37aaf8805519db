// libFuzzer target for the remote protocol's decoders: control changes into messages,
// messages into transactions, transaction payloads into snapshot and name-claim blocks.
// Built with -DZANTOR_BUILD_FUZZERS=ON and clang; run for example as
//     zantor_remote_fuzz -dict=tests/fuzz/remote.dict -max_total_time=600 corpus/ tests/fuzz/remote-seeds/
// The seed holds a snapshot and a name claim that pass their checks, which random
// mutation alone seldom finds.
// Each step of the input is two bytes (op, data). When bit 2 of op is clear, op's low
// two bits pick controller 16..19 and data is its value, on the current channel. When
// it is set, bits 3-4 pick: 0 another controller (op >> 5), 1 the clock moving on by
// data x 100 ms, 2 a switch to channel (data & 15) + 1, 3 no channel from now on.

#include "remote/CcAssembler.h"
#include "remote/NameClaimAssembler.h"
#include "remote/RemoteMessageIndex.h"
#include "remote/RemoteTransaction.h"
#include "remote/SnapshotAssembler.h"

#include <cstdint>

// The entry point libFuzzer calls; no header of libFuzzer declares it.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

namespace
{
using namespace zantor::remote;

void check (bool condition)
{
    if (! condition)
        __builtin_trap();
}

void checkSnapshot (const RemoteSnapshot& s)
{
    check (s.count >= 1 && s.count <= RemoteSnapshot::maxValues);
    check (s.flags >= 0 && s.flags <= 3);
    check (s.nameLength >= 1 && s.nameLength <= RemoteSnapshot::maxNameBytes);
    for (auto v : s.values)
        check (v >= 0 && v <= MaxInstanceId);
}

void checkClaim (const PresetNameClaim& c)
{
    check (c.length >= 1 && c.length <= PresetNameClaim::maxBytes);
    check (c.fingerprint >= 0 && c.fingerprint < (1 << 28));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    CcAssembler ccs;
    RemoteTransaction transaction;
    SnapshotAssembler snapshots;
    NameClaimAssembler claims;

    int channel = 1;
    double now = 0.0;

    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const int op = data[i];
        const int value = data[i + 1];
        int controller = 16 + (op & 3);

        if ((op & 4) != 0)
        {
            switch ((op >> 3) & 3)
            {
                case 0:  controller = op >> 5; break;
                case 1:  now += value * 100.0; continue;
                case 2:  channel = (value & 15) + 1; continue;
                default: channel = 0; continue;
            }
        }

        RemoteMessage message;
        if (! ccs.feed (channel, controller, value, message))
            continue;

        check (message.index >= 0 && message.index <= MaxInstanceId);
        check (message.value >= 0 && message.value <= MaxInstanceId);

        if (getRemoteMessageRole (message.index) == RemoteMessageRole::hubRequest && message.index != RemoteMessageIndex::SubscribeStatus)
            continue;

        if (! transaction.feed (message.index, message.value, channel))
            continue;

        check (transaction.getVersion() == RemoteProtocolVersion);
        check (transaction.getPayloadCount() >= 1 && transaction.getPayloadCount() <= RemoteTransaction::maxPayload);

        for (int p = 0; p < transaction.getPayloadCount(); ++p)
        {
            const auto item = transaction.getPayload (p);
            const auto role = getRemoteMessageRole (item.index);
            check (role == RemoteMessageRole::control || role == RemoteMessageRole::snapshotItem
                   || role == RemoteMessageRole::nameClaimItem);

            if (role == RemoteMessageRole::snapshotItem && snapshots.feed (item.index, item.value, transaction.getToken(), now))
                checkSnapshot (snapshots.getResult());

            if (role == RemoteMessageRole::nameClaimItem && claims.feed (item.index, item.value, transaction.getToken(), now))
                checkClaim (claims.getResult());
        }
    }

    return 0;
}
