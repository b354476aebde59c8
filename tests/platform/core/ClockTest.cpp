/*
 * Moves a manual clock by hand to check tick wraparound, then installs it as the current clock and
 * removes it again. Passing null ends the replacement, which must happen before the local clock
 * goes out of scope.
 */
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

namespace platform
{
namespace
{

TEST(ClockTest, ManualTickWrapsAndDifferencesStayRight)
{
    ManualClock clock;
    clock.SetTickCount(0xFFFFFFF0u);
    const std::uint32_t start = clock.TickCount();
    // 0xFFFFFFF0 + 0x20 passes 2^32 and leaves 0x10, yet unsigned subtraction still gives 0x20.
    clock.AdvanceMilliseconds(0x20);
    EXPECT_EQ(clock.TickCount(), 0x10u);
    EXPECT_EQ(clock.TickCount() - start, 0x20u);
    EXPECT_EQ(clock.HighResolutionCounter(), 0x20 * clock.HighResolutionFrequency() / 1000);
}

TEST(ClockTest, CurrentClockCanBeReplacedAndRestored)
{
    ManualClock manual;
    manual.SetTickCount(1234);
    SetCurrentClock(&manual);
    EXPECT_EQ(CurrentClock().TickCount(), 1234u);
    SetCurrentClock(nullptr);
    EXPECT_NE(&CurrentClock(), &manual);

    const Clock& system = CurrentClock();
    EXPECT_EQ(system.HighResolutionFrequency(), 1000000000);
    const std::int64_t first = system.HighResolutionCounter();
    EXPECT_GE(system.HighResolutionCounter(), first);
}

} // namespace
} // namespace platform
