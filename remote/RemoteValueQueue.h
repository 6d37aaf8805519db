#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace zantor::remote
{

/** One value or command from the remote on its way to the audio thread. */
struct RemoteValueEntry
{
    std::int32_t index = 0;
    std::int32_t value = 0;
    std::int32_t token = 0;           // the hub's token when it was queued
    std::int32_t applyGeneration = 0; // the client's snapshot generation when it was queued
};

/** A single-producer, single-consumer ring from the hub's input path to the audio
    thread. It never allocates or locks; at most capacity - 1 entries wait. */
class RemoteValueQueue
{
public:
    static constexpr int capacity = 512;

    /** False, dropping the entry, when the ring is full. Producer only. */
    bool push (const RemoteValueEntry& entry) noexcept;

    /** Hands every entry ready now to fn in order, then releases them all. Consumer only. */
    template <typename Fn>
    int drain (Fn&& fn) noexcept
    {
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            fn (entries[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            fn (entries[(size_t) (scope.startIndex2 + i)]);
        return scope.blockSize1 + scope.blockSize2;
    }

    int getNumReady() const noexcept { return fifo.getNumReady(); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<RemoteValueEntry, capacity> entries {};
};

} // namespace zantor::remote
