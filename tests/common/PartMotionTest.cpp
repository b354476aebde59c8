#include "common/PartMotion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;

TEST(PartMotionTest, AWheelTurnsWithTheDistanceWithinOneTurn)
{
    struct Case
    {
        double distance;
        double phase;
        bool flag;
        double angle;
    } const cases[] = {
        {Pi / 4, 0.0, false, Pi / 2}, {static_cast<float>(Pi), 0.0, false, 0.0},
        {Pi / 4, 90.0, false, Pi},    {Pi / 4, 0.0, true, -Pi / 2},
        {0.0, 0.0, false, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(WheelAngle(c.distance, 0.5, c.phase, c.flag), c.angle, 1e-6);
    }
    EXPECT_EQ(WheelAngle(10.0, 0.0, 0.0, false), 0.0) << "a wheel without a radius stays put";
}

TEST(PartMotionTest, ARodMeetsItsLineAtItsLengthAndARodTooShortStaysFinite)
{
    // Pin at the origin, rod 5 long, line height = 3.
    const RodEnd end = SolveRodEnd(0.0, 0.0, 5.0, 0.0, 3.0);
    EXPECT_NEAR(end.along, 4.0, 1e-9);
    EXPECT_NEAR(end.height, 3.0, 1e-9);

    const RodEnd short_ = SolveRodEnd(0.0, 0.0, 1.0, 0.0, 3.0);
    ASSERT_TRUE(std::isfinite(short_.along));
    EXPECT_NEAR(short_.along, 0.0, 1e-9) << "the nearest point of the line";
    EXPECT_NEAR(short_.height, 3.0, 1e-9);
}

// Head lamps light only at the leading end of the leading vehicle, tail
// lamps only at the trailing end of the last; the ends swap on a reversed
// vehicle.

} // namespace
