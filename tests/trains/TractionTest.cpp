#include "trains/Traction.h"

#include "tests/trains/TestStocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

TrainMotion Moving(float speed, int power)
{
    TrainMotion train;
    train.speed = speed;
    train.maxSpeed = 40.0f;
    train.controls[CabControl::Power] = static_cast<std::uint8_t>(power);
    return train;
}

TEST(TractionTest, ElectricEffortFromPowerOrTractiveEffort)
{
    // Without a tractive effort, from rest: power x control / 100.
    ElectricEffortResult drive = ElectricEffort(ElectricStock(1000), Moving(0.0f, 50));
    EXPECT_DOUBLE_EQ(drive.effort, 500.0);
    EXPECT_DOUBLE_EQ(drive.power, 0.0);
    EXPECT_DOUBLE_EQ(drive.effortReadout, 0.0);

    drive = ElectricEffort(ElectricStock(1000), Moving(9.0f, 100));
    EXPECT_DOUBLE_EQ(drive.effort, 100.0);
    EXPECT_DOUBLE_EQ(drive.power, 900.0);
    EXPECT_DOUBLE_EQ(drive.effortReadout, 100.0);

    // The tractive effort holds until the rated power is reached.
    drive = ElectricEffort(ElectricStock(1000, 300), Moving(2.0f, 100));
    EXPECT_DOUBLE_EQ(drive.effort, 300.0);
    EXPECT_DOUBLE_EQ(drive.power, 600.0);
    drive = ElectricEffort(ElectricStock(1000, 300), Moving(10.0f, 100));
    EXPECT_DOUBLE_EQ(drive.effort, 100.0);
    EXPECT_DOUBLE_EQ(drive.power, 1000.0);

    // A readout at standstill has nothing to divide by.
    drive = ElectricEffort(ElectricStock(0, 300), Moving(0.0f, 100));
    EXPECT_DOUBLE_EQ(drive.effort, 300.0);
    EXPECT_DOUBLE_EQ(drive.effortReadout, 0.0);
}

TEST(TractionTest, AdhesionLimitsEffort)
{
    // 80 t on the wheels hold 196 kN, or 58.8 kN while slipping.
    StockDynamics stock = ElectricStock(1000);
    struct Case
    {
        bool slipProtection;
        float previousSlip;
        double effort;
        double limited;
        float slipRatio;
    };
    const Case cases[] = {
        {false, 0.0f, 100.0, 100.0, 100.0f / 196.0f},
        {false, 0.0f, 300.0, 1.96, 300.0f / 196.0f}, // the wheels spin
        {true, 0.0f, 300.0, 196.0, 300.0f / 196.0f},
        {false, 1.2f, 50.0, 50.0, 50.0f / 58.8f}, // slipping: less grip
        {true, 1.2f, 100.0, 58.8, 100.0f / 58.8f},
        {false, 1.0f, 100.0, 100.0, 100.0f / 196.0f}, // at 1.0 not yet slipping
        {false, 0.0f, 0.0, 0.0, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "effort " << c.effort << " previous slip " << c.previousSlip);
        stock.slipProtection = c.slipProtection;
        const AdhesionResult result = LimitEffortByAdhesion(stock, false, c.previousSlip, c.effort);
        EXPECT_NEAR(result.effort, c.limited, 1e-4);
        EXPECT_NEAR(result.slipRatio, c.slipRatio, 1e-5);
    }

    stock.tractiveWeight = 40000.0f; // used once it is 100 kg or more
    EXPECT_NEAR(LimitEffortByAdhesion(stock, false, 0.0f, 150.0).effort, 1.0 * 0.98, 1e-4);

    const AdhesionResult unlimited = LimitEffortByAdhesion(stock, true, 0.0f, 5000.0);
    EXPECT_DOUBLE_EQ(unlimited.effort, 5000.0);
    EXPECT_EQ(unlimited.slipRatio, 0.0f);
    stock.roadVehicle = true;
    EXPECT_DOUBLE_EQ(LimitEffortByAdhesion(stock, false, 0.0f, 5000.0).effort, 5000.0);
}

TEST(TractionTest, DirectionSelectorOfAMasterController)
{
    StockDynamics stock;
    EXPECT_DOUBLE_EQ(ApplyDirectionSelector(stock, 66, 10.0), 10.0);
    stock.masterController = true;
    const std::pair<int, double> cases[] = {{0, 0.0},  {15, 0.0}, {16, -10.0}, {48, -10.0},
                                            {49, 0.0}, {66, 0.0}, {82, 10.0},  {100, 10.0}};
    for (const auto& [selector, effort] : cases)
        EXPECT_DOUBLE_EQ(ApplyDirectionSelector(stock, selector, 10.0), effort) << "selector " << selector;
}

TEST(TractionTest, SteamEffortFromBoilerPressure)
{
    TrainMotion train = Moving(10.0f, 50);
    train.controls[CabControl::CutOff] = 40;
    // admission 1e6 x 0.5 x 0.2 x 0.4 = 40000; loss 0.001 x 0.4 x 100 = 0.04
    const double expected = 2.0 * (40000.0 - 0.04 * 40000.0) / 2.5 / 1.44 / 1000.0;
    SteamEffortResult drive = SteamEffort(SteamStock(), train, true, 0.0f, 1.0e6f);
    EXPECT_NEAR(drive.effort, expected, 1e-6);
    EXPECT_NEAR(drive.expansionLoss, 0.04f, 1e-6);
    EXPECT_EQ(drive.slipRatio, 0.0f);

    // Limited by 100 t on the wheels: 245 kN, or 1 % of it once beyond.
    drive = SteamEffort(SteamStock(), train, false, 0.0f, 1.0e6f);
    EXPECT_NEAR(drive.slipRatio, expected / 245.0, 1e-5);
    drive = SteamEffort(SteamStock(), train, false, 0.0f, 1.0e8f);
    EXPECT_NEAR(drive.effort, 2.45, 1e-6);
    EXPECT_GT(drive.slipRatio, 1.0f);

    // Without the driver ratio there is no effort; a pressure that is no
    // number gives -1.
    StockDynamics noRatio = SteamStock();
    noRatio.driverToStroke = 0.0f;
    EXPECT_EQ(SteamEffort(noRatio, train, true, 0.0f, 1.0e6f).effort, 0.0);
    EXPECT_EQ(SteamEffort(SteamStock(), train, true, 0.0f, std::numeric_limits<float>::quiet_NaN()).effort,
              -1.0);
}

TEST(TractionTest, DieselMechanicalIdlesInNeutralAndPullsInGear)
{
    TrainMotion train = Moving(5.0f, 100);
    train.controls[CabControl::GearLever] = 0;
    DieselMechanicalResult drive = DieselMechanicalEffort(DieselMechanicalStock(), train, 0.0f);
    EXPECT_EQ(drive.effort, 0.0);
    EXPECT_NEAR(drive.revolutions, 0.03f * 30.0f, 1e-5); // towards idle, 30 %

    // Lever 33 is second gear, ratio 3: 900 rpm, 45 %.
    train.controls[CabControl::GearLever] = 33;
    drive = DieselMechanicalEffort(DieselMechanicalStock(), train, 40.0f);
    EXPECT_NEAR(drive.revolutions, 0.9f * 40.0f + 0.1f * 45.0f, 1e-4);
    const double torque = 9.5488 * 150.0 / 900.0;
    // The band's middle is taken in revolutions against a percentage.
    const double deviation = std::fabs(45.0 - 1200.0) / 10000.0;
    EXPECT_NEAR(drive.effort, 0.8 * 3.141592653589793 * torque * 3.0 / (deviation + 1.0), 1e-5);

    // A stock with a single gear has no lever travel to split.
    StockDynamics single = DieselMechanicalStock();
    single.gearCount = 1.0f;
    train.controls[CabControl::GearLever] = 100;
    EXPECT_EQ(DieselMechanicalEffort(single, train, 0.0f).effort, 0.0);
}

TEST(TractionTest, ImplausibleDieselEffortCountsAsNone)
{
    EXPECT_EQ(KeepPlausibleEffort(-100.0), 0.0);
    EXPECT_EQ(KeepPlausibleEffort(-99.0), -99.0);
    EXPECT_EQ(KeepPlausibleEffort(99999.0), 0.0);
    EXPECT_EQ(KeepPlausibleEffort(std::numeric_limits<double>::quiet_NaN()), 0.0);
}

TEST(TractionTest, ElectricMetersFollowThePowerControl)
{
    StockDynamics stock = ElectricStock(1000);
    ElectricMeters meters = UpdateElectricMeters(&stock, Moving(20.0f, 60), 40.0f, 0.5f);
    EXPECT_FLOAT_EQ(meters.notch, 45.0f);
    EXPECT_NEAR(meters.ammeter, 450.0f / 50.001f, 1e-4);
    EXPECT_FLOAT_EQ(UpdateElectricMeters(&stock, Moving(0.0f, 60), 40.0f, 0.5f).ammeter, 100.0f);

    // A train of no maximum speed still gives a reading.
    TrainMotion unlimited = Moving(5.0f, 60);
    unlimited.maxSpeed = 0.0f;
    EXPECT_FLOAT_EQ(UpdateElectricMeters(&stock, unlimited, 40.0f, 0.5f).ammeter, 100.0f);

    stock.masterController = true; // in neutral at 66
    meters = UpdateElectricMeters(&stock, Moving(20.0f, 60), 40.0f, 0.5f);
    EXPECT_EQ(meters.notch, 0.0f);
    EXPECT_EQ(meters.ammeter, 0.0f);
}

TEST(TractionTest, BoilerDrawsSteamAndFiresUp)
{
    StockDynamics stock = SteamStock();
    stock.driverDiameter = 1.8f;
    stock.stroke = 0.66f;
    stock.boilerVolume = 5.0f;
    stock.grateArea = 2.5f;
    stock.maxPressure = 1.5e6f;
    TrainMotion train = Moving(10.0f, 100);

    const SteamBoiler standing = UpdateBoiler(stock, Moving(0.0f, 0), {1.0e6f, 80.0f}, 0.1f);
    EXPECT_NEAR(standing.fire, 80.0f - 0.1f / 8.0f, 1e-4);
    EXPECT_NEAR(standing.pressure, 1.0e6f + standing.fire * 0.1f * 0.65f * 2.5f * standing.fire / 5.0f, 1.0f);

    const SteamBoiler working = UpdateBoiler(stock, train, {1.0e6f, 80.0f}, 0.1f);
    EXPECT_GT(working.fire, standing.fire);
    EXPECT_LT(working.pressure, standing.pressure);

    EXPECT_FLOAT_EQ(UpdateBoiler(stock, Moving(0.0f, 0), {1.6e6f, 100.0f}, 0.1f).pressure, 1.5e6f);

    // A boiler of no volume keeps its pressure instead of dividing by it.
    stock.boilerVolume = 0.0f;
    const SteamBoiler empty = UpdateBoiler(stock, train, {1.0e6f, 80.0f}, 0.1f);
    EXPECT_FLOAT_EQ(empty.pressure, 1.0e6f);
    EXPECT_NEAR(empty.fire, 80.0f - 0.1f / 8.0f, 1e-4);
}

} // namespace
