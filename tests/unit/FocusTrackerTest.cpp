#include "remote/FocusTracker.h"

#include <gtest/gtest.h>

namespace
{
using zantor::remote::FocusTracker;

struct Focus : ::testing::Test
{
    FocusTracker tracker;
    double now = 1000.0;

    void report (int id, bool active, bool foreground = false, bool cameToFront = false)
    {
        tracker.noteFocus (id, active, foreground, cameToFront, now);
    }

    void settle()
    {
        now += 60.0;
        tracker.evaluate (now);
    }
};

TEST_F (Focus, DecidesOnlyAfterReportsSettle)
{
    report (1, true, true);
    tracker.evaluate (now + 59.0);
    EXPECT_EQ (tracker.getFocusedId(), 0);
    settle();
    EXPECT_EQ (tracker.getFocusedId(), 1);
    EXPECT_EQ (tracker.getTimestamp(), (juce::uint64) now);
}

TEST_F (Focus, FrontmostWinsThenTheLastFocusedWhileActive)
{
    report (1, true, true);
    settle();
    EXPECT_EQ (tracker.getFocusedId(), 1);

    // Two more windows turn active together, none in front: the focus stays where it was.
    report (1, true, false);
    report (2, true, false);
    report (3, true, false);
    settle();
    EXPECT_EQ (tracker.getFocusedId(), 1);

    // Once the focused one is inactive, several active windows mean no focus.
    report (1, false);
    settle();
    EXPECT_EQ (tracker.getFocusedId(), 0);
}

TEST_F (Focus, TwoWindowsActiveTogetherWithoutPreviousFocusGiveNone)
{
    report (1, true);
    report (2, true);
    settle();
    EXPECT_EQ (tracker.getFocusedId(), 0);
}

TEST_F (Focus, TimestampGrowsAtEveryChangeEvenWithAStoppedClock)
{
    report (1, true, true);
    settle();
    auto expected = tracker.getTimestamp();

    // The clock stands still: every change still advances the timestamp by one.
    for (int i = 0; i < 3; ++i)
    {
        for (const bool active : { true, false })
        {
            tracker.noteFocus (2, active, active, active, now - 60.0);
            tracker.evaluate (now);
            EXPECT_EQ (tracker.getFocusedId(), active ? 2 : 1);
            EXPECT_EQ (tracker.getTimestamp(), ++expected);
        }
    }

    // An unchanged report decides nothing new.
    report (1, true, true);
    settle();
    EXPECT_EQ (tracker.getTimestamp(), expected);
}

TEST_F (Focus, ForgettingAnInstanceMovesFocusOn)
{
    report (1, true, true);
    report (2, true);
    settle();
    ASSERT_EQ (tracker.getFocusedId(), 1);

    tracker.forget (1, now);
    settle();
    EXPECT_EQ (tracker.getFocusedId(), 2);
}
} // namespace
