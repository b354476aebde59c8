#include "signalling/WindowShrink.h"

#include "platform/core/Clock.h"

#include <gtest/gtest.h>

namespace
{

class WindowShrinkTest : public ::testing::Test
{
protected:
    WindowShrinkTest() { platform::SetCurrentClock(&clock_); }
    ~WindowShrinkTest() override { platform::SetCurrentClock(nullptr); }

    platform::ManualClock clock_;
};

TEST_F(WindowShrinkTest, TheWindowFoldsOnlyAfterThePointerStayedAwaySixSeconds)
{
    WindowShrink shrink;
    clock_.AdvanceMilliseconds(5999);
    EXPECT_EQ(shrink.NewHeight(true, 250), 250);
    clock_.AdvanceMilliseconds(1);
    EXPECT_EQ(shrink.NewHeight(true, 250), 30);
    // A window no taller than 100 stays as it is.
    EXPECT_EQ(shrink.NewHeight(true, 100), 100);

    // The pointer coming back opens it to the height it had, so that its
    // table shows again, and starts the wait again.
    EXPECT_EQ(shrink.NewHeight(false, 30), 250);
    // A window folded from below 200 opens to 200.
    EXPECT_EQ(shrink.Fold(150), 30);
    EXPECT_EQ(shrink.NewHeight(false, 30), 200);
    EXPECT_EQ(shrink.NewHeight(false, 320), 320);
    clock_.AdvanceMilliseconds(3000);
    EXPECT_EQ(shrink.NewHeight(true, 200), 200);
    clock_.AdvanceMilliseconds(3000);
    EXPECT_EQ(shrink.NewHeight(true, 200), 30);

    // Folded as the window lost the focus, it opens with the focus to its
    // whole height, and at least 250.
    EXPECT_EQ(shrink.Fold(480), 30);
    EXPECT_EQ(shrink.Open(30, 250), 480);
    EXPECT_EQ(shrink.Open(30, 250), 250) << "the height is given back once";
}

} // namespace
