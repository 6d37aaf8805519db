/*
 * Writes one entry into the slot AbstractFifo reserves; the scoped write publishes it to the
 * reader when it ends.
 */
#include "remote/RemoteValueQueue.h"

namespace zantor::remote
{

bool RemoteValueQueue::push (const RemoteValueEntry& entry) noexcept
{
    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
        return false;

    entries[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = entry;
    return true;
}

} // namespace zantor::remote
