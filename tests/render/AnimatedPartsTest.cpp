#include "render/AnimatedParts.h"

#include "library/PartPlacement.h"
#include "render/VehicleRenderContext.h"
#include "trains/Train.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;

TEST(AnimatedPartsTest, AWheelTurnsWithTheDistanceWithinOneTurn)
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

TEST(AnimatedPartsTest, ARodMeetsItsLineAtItsLengthAndARodTooShortStaysFinite)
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
TEST(AnimatedPartsTest, LampsShowOnlyAtTheTrainsEnds)
{
    CTrain head;
    auto* second = new CTrain;
    head.SetNextVehicle(second);
    second->SetPrevVehicle(&head);
    const double length = 20.0, front = 15.0, rear = 5.0;
    struct Case
    {
        int kind;
        const CTrain* vehicle;
        bool reversed;
        double y;
        bool shown;
    } const cases[] = {
        {cPartPlacement::Headlight, &head, false, front, true},
        {cPartPlacement::Headlight, &head, false, rear, false},
        {cPartPlacement::Headlight, &head, true, front, false},
        {cPartPlacement::Headlight, &head, true, rear, true},
        {cPartPlacement::Headlight, second, false, front, false},
        {cPartPlacement::Headlight, second, true, rear, false},
        {cPartPlacement::Taillight, second, false, rear, true},
        {cPartPlacement::Taillight, second, false, front, false},
        {cPartPlacement::Taillight, second, true, front, true},
        {cPartPlacement::Taillight, &head, false, rear, false},
        {cPartPlacement::Headlight, nullptr, false, rear, true},
        {cPartPlacement::IncludeLit, second, false, rear, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.kind << " " << (c.vehicle == &head) << " " << c.reversed << " " << c.y);
        EXPECT_EQ(IsLampShown(c.kind, c.vehicle, c.reversed, c.y, length), c.shown);
    }
}

TEST(AnimatedPartsTest, SlidingDoorsPushOutThenSlideOnlyOnAnOpenSide)
{
    VehicleRenderContext context;
    context.doorsOpen = {true, false};
    struct Case
    {
        int side;
        float progress;
        double across;
        double along;
    } const cases[] = {
        {0, 20.0f, -0.8 * 2.0, 0.0},
        {0, 100.0f, -2.0, 3.0},
        {0, 0.0f, 0.0, 0.0},
        {1, 100.0f, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.progress);
        context.doorProgress = c.progress;
        const DoorOffset offset = SlidingDoorOffset(context, c.side, 2.0, 3.0);
        EXPECT_NEAR(offset.across, c.across, 1e-9);
        EXPECT_NEAR(offset.along, c.along, 1e-9);
    }
    context.doorsOpen = {false, true};
    EXPECT_NEAR(SlidingDoorOffset(context, 2, 2.0, 3.0).across, 2.0, 1e-9) << "any side but 0 is side 1";
}

} // namespace
