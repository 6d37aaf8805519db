#include "remote/RemoteMessageIndex.h"

#include <algorithm>
#include <iterator>

namespace zantor::remote
{

namespace
{
const RemoteMessageRange* findRemoteMessageRange (int index) noexcept
{
    // The rows are sorted and do not overlap: the candidate is the last row starting at or before index.
    const auto* end = std::end (remoteMessageTable);
    const auto* next = std::upper_bound (std::begin (remoteMessageTable), end, index,
                                         [] (int i, const RemoteMessageRange& row) { return i < row.first; });
    if (next == std::begin (remoteMessageTable))
        return nullptr;

    const auto* row = next - 1;
    return index < row->first + row->count ? row : nullptr;
}
} // namespace

RemoteMessageRole getRemoteMessageRole (int index) noexcept
{
    const auto* row = findRemoteMessageRange (index);
    return row != nullptr ? row->role : RemoteMessageRole::none;
}

} // namespace zantor::remote
