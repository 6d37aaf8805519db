/*
 * Gathers the focus reports of every instance and, after they settle, picks one instance as
 * focused. noteFocus and forget record each change and push the decision 60 units of the clock
 * ahead, so a burst of reports is judged at once. evaluate does nothing until that time is
 * reached. It then asks findCandidate for an id, advances the timestamp when the choice changes or
 * an instance has just arrived in front, and clears the arrival marks for the next round.
 */
#include "remote/FocusTracker.h"

#include <algorithm>

namespace zantor::remote
{

void FocusTracker::noteFocus (int id, bool active, bool rootForeground, bool cameToFront, double now)
{
    if (id <= 0)
        return;

    const bool frontmost = active && rootForeground;
    auto& entry = entries[id];

    // A report equal to the stored state is dropped without moving the decision time, so steady
    // repeated reports never postpone it.
    if (entry.active == active && entry.frontmost == frontmost && ! cameToFront)
        return;

    if (active && ! entry.active)
        newlyActive.insert (id);

    if (frontmost && (! entry.frontmost || cameToFront))
        cameToFrontId = id;

    entry = { active, frontmost };
    evaluationTime = now + settleTime;
}

void FocusTracker::forget (int id, double now)
{
    entries.erase (id);
    newlyActive.erase (id);

    if (cameToFrontId == id)
        cameToFrontId = 0;

    if (lastFocusedId == id)
        lastFocusedId = 0;

    evaluationTime = now + settleTime;
}

void FocusTracker::noteIdentityChange (int id, double now)
{
    if (id != 0 && id == focusedId)
        advanceTimestamp (now);
}

void FocusTracker::advanceTimestamp (double now)
{
    // Grows by at least one even if the clock stalls: timestamp 500 with now 300 gives 501; now
    // 900 gives 900.
    timestamp = std::max (timestamp + 1, (juce::uint64) std::max (0.0, now));
}

int FocusTracker::findCandidate() const
{
    const auto single = [this] (auto&& holds)
    {
        int found = 0, count = 0;
        for (const auto& [id, entry] : entries)
            if (holds (id, entry))
            {
                found = id;
                ++count;
            }
        // Gives an id only when exactly one entry matches; none or two matches both give 0.
        return count == 1 ? found : 0;
    };

    if (const int front = single ([] (int, const Entry& e) { return e.frontmost; }); front != 0)
        return front;

    if (const int arrived = single ([this] (int id, const Entry& e) { return e.active && newlyActive.count (id) > 0; }); arrived != 0)
        return arrived;

    if (focusedId != 0 && lastFocusedId != 0)
        if (const auto it = entries.find (lastFocusedId); it != entries.end() && it->second.active)
            return lastFocusedId;

    return single ([] (int, const Entry& e) { return e.active; });
}

void FocusTracker::evaluate (double now)
{
    if (evaluationTime <= 0.0 || evaluationTime > now)
        return;

    evaluationTime = 0.0;

    const int candidate = findCandidate();
    // Marks a newly arrived candidate, so the timestamp advances even when the focused id stays
    // the same.
    const bool fresh = (cameToFrontId != 0 && candidate == cameToFrontId)
                    || (newlyActive.size() == 1 && *newlyActive.begin() == candidate);

    if (candidate != focusedId || fresh)
    {
        focusedId = candidate;
        advanceTimestamp (now);
    }

    if (candidate > 0)
        lastFocusedId = candidate;

    newlyActive.clear();
    cameToFrontId = 0;
}

} // namespace zantor::remote
