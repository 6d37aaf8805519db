#pragma once

namespace zantor
{

/** Groups a burst of wheel events on one control into one undo step: the burst goes on
    while events come on the same control at most 400 ms apart, and is due to be
    committed once 400 ms have passed without one. Times are milliseconds. */
template <typename Control>
class WheelEditGroup
{
public:
    static constexpr double burstGapMs = 400.0;

    /** True when an event on this control at this time belongs to the open burst. */
    bool continues (const Control* control, double nowMs) const noexcept
    {
        return control != nullptr && control == pending && nowMs - lastEventMs <= burstGapMs;
    }

    void noteEvent (Control* control, double nowMs) noexcept
    {
        pending = control;
        lastEventMs = nowMs;
    }

    /** True when a burst is open and its last event is at least 400 ms old. */
    bool isDue (double nowMs) const noexcept { return pending != nullptr && nowMs - lastEventMs >= burstGapMs; }

    /** Ends the burst without committing: whatever edit comes next commits its step. */
    void forget() noexcept { pending = nullptr; }

    Control* getPending() const noexcept { return pending; }

private:
    Control* pending = nullptr;
    double lastEventMs = 0.0;
};

} // namespace zantor
