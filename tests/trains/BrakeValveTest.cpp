#include "trains/BrakeValve.h"

#include <gtest/gtest.h>

namespace
{

BrakeValveInputs Lever(int lever, int awsCount = 0, int multiplier = 1, float dt = 0.1f)
{
    BrakeValveInputs in;
    in.lever = lever;
    in.awsCount = awsCount;
    in.step = {dt, multiplier};
    return in;
}

struct ValveCase
{
    int lever;
    int awsCount;
    int multiplier;
    float pipe;
    float reservoir;
    float dt = 0.1f;
};

TEST(BrakeValveTest, GraduatedValveWorksByLeverBand)
{
    // From pipe and reservoir at 50, one tick of 0.1 s unless given. An
    // emergency empties the pipe by 25 each view tick, so those rows take
    // one: four would empty it whatever the rate.
    const ValveCase cases[] = {
        {0, 0, 1, 52.5f, 50.0f},   // release
        {9, 0, 10, 75.0f, 55.0f},  // release, ten times as fast; the reservoir recharges
        {10, 0, 1, 50.0f, 50.0f},  // lap
        {19, 0, 10, 50.0f, 50.0f}, // lap
        {20, 0, 1, 49.9f, 49.5f},  // lightest application
        {90, 0, 1, 48.5f, 49.5f},  // heaviest application
        {91, 0, 1, 25.0f, 49.875f, ViewTickSeconds}, // emergency
        {91, 0, 10, 25.0f, 48.75f, ViewTickSeconds}, // emergency does not scale with the multiplier
        {15, 7, 1, 25.0f, 49.875f, ViewTickSeconds}, // an unacknowledged AWS warning
        {15, 6, 1, 50.0f, 50.0f},
    };
    for (const ValveCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "lever " << c.lever << " aws " << c.awsCount << " x" << c.multiplier
                                        << " for " << c.dt << " s");
        const BrakeState brake =
            UpdateGraduatedBrake({50.0f, 50.0f, 100.0f}, Lever(c.lever, c.awsCount, c.multiplier, c.dt));
        EXPECT_NEAR(brake.pipe, c.pipe, 1e-4);
        EXPECT_NEAR(brake.reservoir, c.reservoir, 1e-4);
    }
    // From a full pipe, a tick of four view ticks takes 25 four times.
    EXPECT_NEAR(UpdateGraduatedBrake({105.0f, 100.0f, 100.0f}, Lever(91)).pipe, 5.0f, 1e-4);
}

TEST(BrakeValveTest, PipeStaysWithinItsRange)
{
    EXPECT_FLOAT_EQ(UpdateGraduatedBrake({104.0f, 100.0f, 100.0f}, Lever(0, 0, 10)).pipe, 105.0f);
    EXPECT_FLOAT_EQ(UpdateGraduatedBrake({10.0f, 100.0f, 100.0f}, Lever(100)).pipe, 0.0f);
    EXPECT_FLOAT_EQ(UpdateSelfLappingBrake({104.5f, 100.0f, 100.0f}, Lever(0, 0, 10)).pipe, 105.0f);
}

TEST(BrakeValveTest, SelfLappingValveSeeksThePipeLevelOfTheLever)
{
    const ValveCase cases[] = {
        {0, 0, 1, 51.0f, 50.0f},   // target 105
        {55, 0, 1, 50.0f, 50.0f},  // target 50: held
        {100, 0, 1, 49.0f, 49.5f}, // target 5
        {0, 7, 1, 49.0f, 49.5f},   // AWS: target 0
    };
    for (const ValveCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "lever " << c.lever << " aws " << c.awsCount);
        const BrakeState brake = UpdateSelfLappingBrake({50.0f, 50.0f, 100.0f}, Lever(c.lever, c.awsCount));
        EXPECT_NEAR(brake.pipe, c.pipe, 1e-4);
        EXPECT_NEAR(brake.reservoir, c.reservoir, 1e-4);
    }
}

// A tick of 0.1 s leaves the pipe and the reservoir where its four view
// ticks do, also where the pipe comes to the lever's level on the way.
TEST(BrakeValveTest, ALongTickLapsTheSelfLappingValveWhereItsViewTicksDo)
{
    struct Case
    {
        const char* name;
        int lever;
        BrakeState start;
    };
    // The lever at 61 asks for a pipe of 44.
    const Case cases[] = {
        {"rising to the level", 61, {43.6f, 50.0f, 100.0f}},
        {"falling to the level", 61, {45.4f, 50.0f, 100.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BrakeState stepped = c.start;
        for (int tick = 0; tick < 4; ++tick)
            stepped = UpdateSelfLappingBrake(stepped, Lever(c.lever, 0, 1, ViewTickSeconds));
        const BrakeState once = UpdateSelfLappingBrake(c.start, Lever(c.lever));
        EXPECT_NEAR(once.pipe, stepped.pipe, 1e-4);
        EXPECT_NEAR(once.reservoir, stepped.reservoir, 1e-4);
    }
}

TEST(BrakeValveTest, BrakeFactorScalesTheRates)
{
    BrakeValveInputs in = Lever(0);
    in.brakeFactor = 1.5; // rounded up to 2 for the release rate
    EXPECT_NEAR(UpdateGraduatedBrake({50.0f, 50.0f, 100.0f}, in).pipe, 55.0f, 1e-4);
    in.lever = 50;
    EXPECT_NEAR(UpdateGraduatedBrake({50.0f, 50.0f, 100.0f}, in).pipe, 50.0f - 0.1f * 1.5f * 35.0f / 5.0f,
                1e-4);
}

// Steps of 5 each view tick: the 0.1 s tick holds four.
TEST(BrakeValveTest, HeadLocoBrakeStepsTowardsItsLevelOthersFollowThePipe)
{
    BrakeValveInputs in = Lever(15);
    in.isHead = true;
    EXPECT_FLOAT_EQ(UpdateGraduatedBrake({105.0f, 100.0f, 80.0f}, in).locoBrake, 100.0f);
    in.step.dt = ViewTickSeconds;
    EXPECT_FLOAT_EQ(UpdateGraduatedBrake({105.0f, 100.0f, 80.0f}, in).locoBrake, 85.0f);
    in.step.dt = 0.1f;
    in.independentBrake = 60; // allows no more than 40
    EXPECT_FLOAT_EQ(UpdateGraduatedBrake({105.0f, 100.0f, 80.0f}, in).locoBrake, 60.0f);
    EXPECT_FLOAT_EQ(UpdateSelfLappingBrake({30.0f, 100.0f, 80.0f}, in).locoBrake, 60.0f);

    in.isHead = false;
    EXPECT_FLOAT_EQ(UpdateGraduatedBrake({64.0f, 100.0f, 80.0f}, in).locoBrake, 64.0f);
    EXPECT_FLOAT_EQ(UpdateGraduatedBrake({105.0f, 100.0f, 80.0f}, in).locoBrake, 100.0f);
}

} // namespace
