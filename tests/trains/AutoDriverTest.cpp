#include "trains/AutoDriver.h"

#include "tests/trains/TestStocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace
{

AutoDriverInputs Running(float speed, float cap)
{
    AutoDriverInputs in;
    in.speed = speed;
    in.cap = cap;
    in.maxSpeed = 40.0f;
    in.reservoir = 100.0f;
    in.brakePipe = 105.0f;
    in.dt = ViewTickSeconds;
    return in;
}

AutoDriverState WithPower(int power)
{
    AutoDriverState state;
    state.controls = TrainMotion::InitialControls();
    state.controls[CabControl::Power] = static_cast<std::uint8_t>(power);
    return state;
}

TEST(AutoDriverTest, ElectricOverTheCapShutsOffAndBrakes)
{
    struct Case
    {
        float speed;
        float cap;
        float pipe;
        int brake;
    };
    const Case cases[] = {
        {10.0f, 9.5f, 105.0f, 50}, // pipe above 50: (105 - 50) x 5 + 20 capped at 100, halved
        {10.0f, 9.9f, 92.0f, 15},  // pipe above 90: (92 - 90) x 5 + 20 = 30, halved
        {10.0f, 9.9f, 87.0f, 1},   // within 5 below: first step
        {10.0f, 9.9f, 80.0f, 0},    {1.0f, 0.0f, 0.0f, 100}, // told to stop
        {-1.0f, -2.0f, 105.0f, 75},                          // rolling back
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " cap " << c.cap << " pipe " << c.pipe);
        AutoDriverInputs in = Running(c.speed, c.cap);
        in.brakePipe = c.pipe;
        const AutoDriverState state = DriveAutomatically(ElectricStock(), WithPower(40), in);
        EXPECT_EQ(state.controls[CabControl::Power], 0);
        EXPECT_EQ(state.controls[CabControl::Brake], c.brake);
        EXPECT_EQ(state.controls[CabControl::IndependentBrake], 0);
    }

    AutoDriverInputs single = Running(10.0f, 9.5f);
    single.singleVehicle = true;
    EXPECT_EQ(
        DriveAutomatically(ElectricStock(), WithPower(40), single).controls[CabControl::IndependentBrake],
        50);
}

TEST(AutoDriverTest, ElectricStartsAsTheReservoirAllowsThenClimbs)
{
    AutoDriverInputs in = Running(0.0f, 20.0f);
    in.reservoir = 60.0f;
    AutoDriverState state = DriveAutomatically(ElectricStock(), WithPower(0), in);
    EXPECT_EQ(state.controls[CabControl::Power], 32);

    in.reservoir = 90.0f;
    state = DriveAutomatically(ElectricStock(), state, in);
    EXPECT_EQ(state.controls[CabControl::Power], 33);
    state = DriveAutomatically(ElectricStock(), state, in);
    EXPECT_EQ(state.controls[CabControl::Power], 34);

    // Close to the cap the power eases back.
    state = DriveAutomatically(ElectricStock(), WithPower(34), Running(19.8f, 20.0f));
    EXPECT_EQ(state.controls[CabControl::Power], 33);

    // Slipping wheels cap the power by the slip ratio.
    in = Running(5.0f, 20.0f);
    in.slipRatio = 2.0f;
    state = DriveAutomatically(ElectricStock(), WithPower(60), in);
    EXPECT_EQ(state.controls[CabControl::Power], 59);
}

TEST(AutoDriverTest, BrakeBelowTheCapByValve)
{
    AutoDriverState braking = WithPower(50);
    braking.controls[CabControl::Brake] = 40; // decided afresh each tick
    EXPECT_EQ(DriveAutomatically(ElectricStock(), braking, Running(5.0f, 20.0f)).controls[CabControl::Brake],
              0);

    StockDynamics graduated = ElectricStock();
    graduated.graduatedBrake = true;
    AutoDriverInputs in = Running(5.0f, 20.0f);
    EXPECT_EQ(DriveAutomatically(graduated, braking, in).controls[CabControl::Brake], 0);
    in.reservoirsCharged = true;
    EXPECT_EQ(DriveAutomatically(graduated, braking, in).controls[CabControl::Brake], 20);

    EXPECT_EQ(DriveAutomatically(ElectricStock(), braking, Running(-0.6f, 20.0f)).controls[CabControl::Brake],
              100);
}

TEST(AutoDriverTest, CutOffAndCombinedLeverOfOtherStock)
{
    StockDynamics stock = ElectricStock();
    stock.combinedLever = true;
    AutoDriverState state = DriveAutomatically(stock, WithPower(50), Running(23.0f, 30.0f));
    EXPECT_EQ(state.controls[CabControl::CutOff], 80 - 25);
    EXPECT_EQ(state.controls[CabControl::CombinedLever], 51 / 2 + 50);

    stock.chimney = true;
    state = DriveAutomatically(stock, WithPower(50), Running(23.0f, 30.0f));
    EXPECT_EQ(state.controls[CabControl::CutOff], 51 * (55 - 30) / 100 + 30);

    state = DriveAutomatically(stock, WithPower(50), Running(10.0f, 9.5f));
    EXPECT_EQ(state.controls[CabControl::CombinedLever], 50 - 25);

    // A train of no maximum speed keeps the longest cut-off.
    AutoDriverInputs unlimited = Running(23.0f, 30.0f);
    unlimited.maxSpeed = 0.0f;
    EXPECT_EQ(DriveAutomatically(ElectricStock(), WithPower(50), unlimited).controls[CabControl::CutOff], 80);
}

TEST(AutoDriverTest, SteamRegulator)
{
    struct Case
    {
        float speed;
        float cap;
        float slip;
        int power;
        int after;
    };
    const Case cases[] = {
        {0.0f, 0.3f, 0.0f, 10, 11},                                 // a low cap still opens the regulator
        {5.0f, 20.0f, 0.0f, 100, 100}, {5.0f, 20.0f, 1.2f, 50, 49}, // slipping: ease off
        {5.0f, 20.0f, 1.2f, 5, 6},                                  // but not to nothing
        {19.9f, 20.0f, 0.0f, 50, 49},                               // near the cap
        {20.5f, 20.0f, 0.0f, 50, 45},                               // just over
        {20.7f, 20.0f, 0.0f, 50, 0},                                // over by more than 3 %
        {20.2f, 20.0f, 0.0f, 4, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " cap " << c.cap << " slip " << c.slip);
        AutoDriverInputs in = Running(c.speed, c.cap);
        in.slipRatio = c.slip;
        EXPECT_EQ(DriveAutomatically(SteamStock(), WithPower(c.power), in).controls[CabControl::Power],
                  c.after);
    }
}

TEST(AutoDriverTest, SteamCutOffFollowsSpeedUpToTheStocksLongest)
{
    // From rest the cut-off wants 80 but the stock allows 75.
    AutoDriverState state = WithPower(0);
    state.controls[CabControl::CutOff] = 74;
    state = DriveAutomatically(SteamStock(), state, Running(0.0f, 20.0f));
    EXPECT_EQ(state.controls[CabControl::CutOff], 75);
    state = DriveAutomatically(SteamStock(), state, Running(0.0f, 20.0f));
    EXPECT_EQ(state.controls[CabControl::CutOff], 75);

    // At 15 m/s of 30 it wants 55.
    state = DriveAutomatically(SteamStock(), state, Running(15.0f, 20.0f));
    EXPECT_EQ(state.controls[CabControl::CutOff], 74);

    AutoDriverInputs overspeed = Running(21.0f, 20.0f);
    EXPECT_EQ(DriveAutomatically(SteamStock(), WithPower(50), overspeed).controls[CabControl::Brake], 100);
    overspeed.brakePipe = 60.0f; // a lower pipe asks for less
    EXPECT_EQ(DriveAutomatically(SteamStock(), WithPower(50), overspeed).controls[CabControl::Brake], 80);
}

// Runs the driver until the gear lever rests, at most `ticks` times.
AutoDriverState UntilLeverRests(const StockDynamics& stock, AutoDriverState state, const AutoDriverInputs& in,
                                int ticks)
{
    for (int tick = 0; tick < ticks; ++tick)
    {
        const std::uint8_t lever = state.controls[CabControl::GearLever];
        const bool dwelling = state.gearDwell > 0.0f;
        state = DriveAutomatically(stock, state, in);
        if (!dwelling && state.controls[CabControl::GearLever] == lever)
            break;
    }
    return state;
}

TEST(AutoDriverTest, DieselMechanicalCoastsInItsCoastingGear)
{
    StockDynamics stock = DieselMechanicalStock();
    stock.coastInGear = 2.0f;
    const AutoDriverState state = UntilLeverRests(stock, WithPower(0), Running(6.0f, 3.0f), 1000);
    EXPECT_EQ(state.controls[CabControl::GearLever], 66);
    EXPECT_EQ(state.controls[CabControl::Power], 0);

    // Slow, it coasts in neutral.
    const AutoDriverState slow = UntilLeverRests(stock, state, Running(4.0f, 3.0f), 1000);
    EXPECT_EQ(slow.controls[CabControl::GearLever], 0);
}

TEST(AutoDriverTest, DieselMechanicalChangesGearForTheEngineSpeed)
{
    const StockDynamics stock = DieselMechanicalStock();
    // At 5 m/s: gear 1 turns 900 rpm (45 %), gear 2 600, gear 3 300; the
    // band is 50 % to 90 %, so gear 1 is nearest.
    AutoDriverInputs in = Running(5.0f, 20.0f);
    in.revolutions = 30.0f;
    AutoDriverState state = DriveAutomatically(stock, WithPower(60), in);
    EXPECT_EQ(state.controls[CabControl::GearLever], 5);
    EXPECT_FLOAT_EQ(state.gearDwell, 0.5f - ViewTickSeconds);
    EXPECT_EQ(state.controls[CabControl::Power], 30); // halved during the change

    // At 8 m/s gear 1 turns 1440 rpm, within the band; a lever in its gear stays.
    in = Running(8.0f, 20.0f);
    in.revolutions = 72.0f;
    state = WithPower(60);
    state.controls[CabControl::GearLever] = 33;
    state = DriveAutomatically(stock, state, in);
    EXPECT_EQ(state.controls[CabControl::GearLever], 33);
    EXPECT_EQ(state.controls[CabControl::Power], 61);

    // Out of the band at 16 m/s: gear 2 turns 1920 rpm, gear 3 960; gear 3
    // is nearest.
    in = Running(16.0f, 20.0f);
    in.revolutions = 95.0f;
    state.controls[CabControl::GearLever] = 66;
    state = UntilLeverRests(stock, state, in, 1000);
    EXPECT_EQ(state.controls[CabControl::GearLever], 100);

    // Within the band the lever stays on its gear.
    in.revolutions = 70.0f;
    state = WithPower(60);
    state.controls[CabControl::GearLever] = 66;
    EXPECT_EQ(DriveAutomatically(stock, state, in).controls[CabControl::GearLever], 66);
}

// A change of gear walks the lever a step each view tick to the gear it set
// out for, each step starting the dwell afresh, and is over a dwell after the
// lever reaches its gear: a change of one gear of four, at a dwell of 0.5 s,
// takes 7 steps and the dwell, under 0.7 s. Half way the lever goes on,
// where deciding again from the nearer gear would send it back.
TEST(AutoDriverTest, AGearChangeWalksTheLeverOnToItsGearAndIsOverADwellLater)
{
    const StockDynamics stock = DieselMechanicalStock();
    struct Case
    {
        const char* what;
        AutoDriverInputs in;
        int power;
        int from;
        int to;
    };
    // At 12 m/s gear 1 turns 2160 rpm (108 %), above the band; gear 2 1440
    // rpm (72 %), within it.
    AutoDriverInputs fast = Running(12.0f, 20.0f);
    fast.revolutions = 108.0f;
    // Over the cap the power is off, and the lever goes to neutral.
    const Case cases[] = {
        {"changing up", fast, 60, 33, 66},
        {"coasting into neutral", Running(4.0f, 3.0f), 0, 33, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AutoDriverState state = WithPower(c.power);
        state.controls[CabControl::GearLever] = static_cast<std::uint8_t>(c.from);
        int lever = c.from;
        int ticks = 0;
        while ((lever != c.to || state.gearDwell > 0.0f) && ticks < 1000)
        {
            state = DriveAutomatically(stock, state, c.in);
            ++ticks;
            const int expected = c.to > c.from ? std::min(lever + 5, c.to) : std::max(lever - 5, c.to);
            lever = state.controls[CabControl::GearLever];
            ASSERT_EQ(lever, expected) << "tick " << ticks;
        }
        EXPECT_NEAR(static_cast<float>(ticks) * ViewTickSeconds, 7 * ViewTickSeconds + stock.changeDwell,
                    ViewTickSeconds);
    }
}

// The driver's hand moves a step each view tick: a tick of a second (running
// ahead) moves the controls as far as the forty view ticks in it would,
// and no further than they would.
TEST(AutoDriverTest, ALongTickMovesTheControlsAsItsViewTicksWould)
{
    struct Case
    {
        const char* what;
        StockDynamics stock;
        AutoDriverInputs in;
        int power;
    };
    AutoDriverInputs slipping = Running(5.0f, 20.0f);
    slipping.slipRatio = 1.2f;
    // Gear 1 is the one for 5 m/s: the lever walks from neutral to 33.
    AutoDriverInputs lowRevolutions = Running(5.0f, 20.0f);
    lowRevolutions.revolutions = 30.0f;
    StockDynamics quickChange = DieselMechanicalStock();
    quickChange.changeDwell = 0.0f;
    const Case cases[] = {
        {"electric power climbs", ElectricStock(), Running(1.0f, 20.0f), 10},
        {"electric power eases to its ceiling", ElectricStock(), Running(19.8f, 20.0f), 90},
        {"steam regulator opens", SteamStock(), Running(1.0f, 20.0f), 10},
        {"steam regulator eases off a slip", SteamStock(), slipping, 60},
        {"steam regulator shuts over the cap", SteamStock(), Running(20.5f, 20.0f), 90},
        {"steam regulator eases below the cap", SteamStock(), Running(19.9f, 20.0f), 60},
        {"gear lever walks to its gear", quickChange, lowRevolutions, 60},
        {"gear lever walks to its gear through the change's dwell", DieselMechanicalStock(), lowRevolutions,
         60},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AutoDriverState stepped = WithPower(c.power);
        for (int tick = 0; tick < 40; ++tick)
            stepped = DriveAutomatically(c.stock, stepped, c.in);
        AutoDriverInputs second = c.in;
        second.dt = 40 * ViewTickSeconds;
        const AutoDriverState once = DriveAutomatically(c.stock, WithPower(c.power), second);
        EXPECT_EQ(once.controls[CabControl::Power], stepped.controls[CabControl::Power]);
        EXPECT_EQ(once.controls[CabControl::Brake], stepped.controls[CabControl::Brake]);
        EXPECT_EQ(once.controls[CabControl::CutOff], stepped.controls[CabControl::CutOff]);
        EXPECT_EQ(once.controls[CabControl::GearLever], stepped.controls[CabControl::GearLever]);
        EXPECT_NEAR(once.gearDwell, stepped.gearDwell, 1e-5f);
    }
}

// The stock file's change dwell may be any number: one that no lever could
// rest out ends as the lever moves, and the lever goes on to its gear.
TEST(AutoDriverTest, AChangeDwellOutsideItsRangeEndsAtOnce)
{
    AutoDriverInputs second = Running(5.0f, 20.0f);
    second.revolutions = 30.0f;
    second.dt = 40 * ViewTickSeconds;
    for (const float dwell : {1e30f, std::numeric_limits<float>::infinity(), -1.0f,
                              std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(dwell);
        StockDynamics stock = DieselMechanicalStock();
        stock.changeDwell = dwell;
        const AutoDriverState state = DriveAutomatically(stock, WithPower(60), second);
        EXPECT_EQ(state.controls[CabControl::GearLever], 33);
        EXPECT_EQ(state.gearDwell, 0.0f);
    }
}

TEST(AutoDriverTest, RunAutoDriverReadsAndWritesTheTrain)
{
    StockDynamics stock = ElectricStock();
    std::vector<VehicleDynamics> vehicles(2);
    for (VehicleDynamics& vehicle : vehicles)
    {
        vehicle.stock = &stock;
        vehicle.Param(VehicleParam::Reservoir) = 100.0f;
        vehicle.Param(VehicleParam::BrakePipe) = 105.0f;
    }
    std::vector<VehicleDynamics*> consist{&vehicles[0], &vehicles[1]};
    TrainMotion train;
    train.speed = 10.0f;
    train.maxSpeed = 40.0f;
    train.controls[CabControl::Power] = 40;
    RunAutoDriver(train, consist, 9.5f, ViewTickSeconds);
    EXPECT_EQ(train.controls[CabControl::Power], 0);
    EXPECT_EQ(train.controls[CabControl::Brake], 50);
    EXPECT_EQ(train.controls[CabControl::IndependentBrake], 0);

    vehicles[1].Param(VehicleParam::Reservoir) = 95.0f;
    stock.graduatedBrake = true;
    RunAutoDriver(train, consist, 20.0f, ViewTickSeconds);
    EXPECT_EQ(train.controls[CabControl::Brake], 0);
    vehicles[1].Param(VehicleParam::Reservoir) = 100.0f;
    RunAutoDriver(train, consist, 20.0f, ViewTickSeconds);
    EXPECT_EQ(train.controls[CabControl::Brake], 20);
}

} // namespace
