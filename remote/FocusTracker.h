#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

namespace zantor::remote
{

/** Decides which instance's window the remote should treat as the one in front,
    from the reports every editor makes. Reports are gathered for 60 ms before a
    decision, so windows that change together are judged together. Not thread-safe:
    the hub guards it with its registry lock. */
class FocusTracker
{
public:
    void noteFocus (int id, bool active, bool rootForeground, bool cameToFront, double now);
    void forget (int id, double now);

    /** The focused instance now stands for another identity: the remote must hear
        of it as a change. */
    void noteIdentityChange (int id, double now);

    /** Makes the decision when one is due. */
    void evaluate (double now);

    int getFocusedId() const noexcept { return focusedId; }

    /** Grows at every change of the focused instance; the remote orders reports by it. */
    juce::uint64 getTimestamp() const noexcept { return timestamp; }

private:
    struct Entry
    {
        bool active = false;
        bool frontmost = false;
    };

    int focusedId = 0;
    juce::uint64 timestamp = 0;
    std::map<int, Entry> entries;
    std::set<int> newlyActive;
    int lastFocusedId = 0;
    int cameToFrontId = 0;
    double evaluationTime = 0.0;

    static constexpr double settleTime = 60.0;

    int findCandidate() const;
    void advanceTimestamp (double now);
};

} // namespace zantor::remote
