/*
 * Checks that a wheel-edit group treats events on one control as one burst while each comes within
 * 400 ms of the last, and that forget ends it.
 */
#include "editor/WheelEditGroup.h"

#include <gtest/gtest.h>

namespace
{
// Empty, because the group tells controls apart only by their addresses.
struct Knob
{
};
} // namespace

TEST (WheelEditGroup, ABurstLastsWhileEventsOnOneControlComeAtMost400msApart)
{
    Knob first, second;
    zantor::WheelEditGroup<Knob> group;

    EXPECT_FALSE (group.continues (&first, 0.0));
    group.noteEvent (&first, 1000.0);

    // 1400 − 1000 = 400 ms still continues the burst; 400.5 ms does not.
    EXPECT_TRUE (group.continues (&first, 1400.0));
    EXPECT_FALSE (group.continues (&first, 1400.5));
    EXPECT_FALSE (group.continues (&second, 1001.0));

    EXPECT_FALSE (group.isDue (1399.9));
    EXPECT_TRUE (group.isDue (1400.0));

    group.forget();
    EXPECT_FALSE (group.isDue (5000.0));
    EXPECT_FALSE (group.continues (&first, 1001.0));
}
