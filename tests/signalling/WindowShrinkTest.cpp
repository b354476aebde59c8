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

    // The pointer coming back opens it to at least 200 and starts the wait
    // again.
    EXPECT_EQ(shrink.NewHeight(false, 30), 200);
    EXPECT_EQ(shrink.NewHeight(false, 320), 320);
    clock_.AdvanceMilliseconds(3000);
    EXPECT_EQ(shrink.NewHeight(true, 200), 200);
    clock_.AdvanceMilliseconds(3000);
    EXPECT_EQ(shrink.NewHeight(true, 200), 30);
}

} // namespace
