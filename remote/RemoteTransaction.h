#pragma once

#include "remote/RemoteMessage.h"

#include <cstddef>
#include <array>

namespace zantor::remote
{

/** Follows the transaction frame 265 id, 266 hub id, 267 token, 268 version, payload,
    269 id of one message source. The payload is one control, or up to eight items of
    one block kind (snapshot or name claim). */
class RemoteTransaction
{
public:
    static constexpr int maxPayload = 8;

    /** Feeds one assembled message that the caller did not handle itself (channel 0
        for none). True when a transaction with a valid frame has just completed; its
        header and payload then stay readable until the next message is fed. */
    bool feed (int index, int value, int channel) noexcept;

    int getInstanceId() const noexcept { return instanceId; }
    int getHubId() const noexcept { return hubId; }
    int getToken() const noexcept { return token; }
    int getVersion() const noexcept { return version; }

    int getPayloadCount() const noexcept { return payloadCount; }
    const RemoteMessage& getPayload (int i) const noexcept { return payload[(std::size_t) i]; }

private:
    enum Step
    {
        idle,
        afterBegin,
        afterHubId,
        afterToken,
        afterVersion,
        inPayload,
    };

    bool acceptsNextItem (int index) const noexcept;
    bool endsValidly (int index, int value) const noexcept;
    void drop() noexcept;

    int step = idle;
    int instanceId = 0;
    int hubId = 0;
    int token = 0;
    int version = 0;
    int channel = 0;
    int payloadCount = 0;
    RemoteMessage first;
    std::array<RemoteMessage, maxPayload> payload {};
};

} // namespace zantor::remote
