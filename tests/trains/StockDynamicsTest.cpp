/*
 * Fills a library entry by hand, has ReadStockDynamics turn it into a StockDynamics, and compares
 * the result field by field. Some figures come from the entry's own setters and the rest from
 * numbered parameters, which are written first and read back under names. The entry is then
 * changed and read again to show how single parameters decide the traction kind and the lever
 * brake.
 */
#include "trains/StockDynamics.h"

#include "library/LibraryEntry.h"

#include <gtest/gtest.h>

namespace
{

TEST(StockDynamicsTest, FiguresComeFromTheirKeys)
{
    cLibraryEntry entry;
    entry.SetLoaded(true);
    entry.SetMaxSpeed(33.0f);
    entry.SetPower(1200);
    entry.SetWeight(76000);
    entry.SetTractiveEffort(250);
    entry.isRoad = 1;
    // Keys are one byte wide; letters stand for their character codes, so 'A' is 65, next to 64.
    // The figures mostly differ from one another, so that a field read from the wrong key shows
    // up.
    const std::pair<int, float> params[] = {
        {'A', 2.0f},    {64, 3.0f},     {4, 1.0f},   {8, 1.0f},    {12, 1.0f},  {14, 1.0f},     {3, 1.0f},
        {1, 1.0f},      {'y', 5e4f},    {'z', 4e4f}, {'C', 3.0f},  {'e', 1.7f}, {'h', 0.7f},    {'x', 1.3f},
        {'f', 1.5e6f},  {'v', 6.0f},    {'w', 2.8f}, {'t', 0.15f}, {'u', 2.4f}, {'l', 0.002f},  {'k', 75.0f},
        {'K', 4.0f},    {180, 0.0f},    {181, 3.5f}, {183, 1.0f},  {255, 9.0f}, {165, 2100.0f}, {'M', 650.0f},
        {162, 1900.0f}, {163, 1100.0f}, {'L', 2.0f}, {164, 1.5f},
    };
    for (const auto& [key, value] : params)
        entry.SetParam(static_cast<std::uint8_t>(key), value);

    const StockDynamics stock = ReadStockDynamics(entry);
    EXPECT_EQ(stock.traction, TractionKind::DieselMechanical);
    EXPECT_TRUE(stock.leverBrake && stock.slipProtection && stock.graduatedBrake && stock.masterController);
    EXPECT_TRUE(stock.awsCutsPower && stock.combinedLever && stock.chimney && stock.roadVehicle);
    EXPECT_EQ(stock.maxSpeed, 33.0f);
    EXPECT_EQ(stock.powerKw, 1200);
    EXPECT_EQ(stock.massKg, 76000);
    EXPECT_EQ(stock.tractiveEffortKn, 250);
    EXPECT_EQ(stock.tractiveWeight, 5e4f);
    EXPECT_EQ(stock.brakeWeight, 4e4f);
    EXPECT_EQ(stock.cylinders, 3.0f);
    EXPECT_EQ(stock.driverDiameter, 1.7f);
    EXPECT_EQ(stock.stroke, 0.7f);
    EXPECT_EQ(stock.superheat, 1.3f);
    EXPECT_EQ(stock.maxPressure, 1.5e6f);
    EXPECT_EQ(stock.boilerVolume, 6.0f);
    EXPECT_EQ(stock.grateArea, 2.8f);
    EXPECT_EQ(stock.pistonArea, 0.15f);
    EXPECT_EQ(stock.driverToStroke, 2.4f);
    EXPECT_EQ(stock.expansion, 0.002f);
    EXPECT_EQ(stock.maxCutOff, 75.0f);
    EXPECT_EQ(stock.gearCount, 4.0f);
    // The ratio of gear n is kept under key 180 + n: gear 1 reads key 181, while gear 2 reads key
    // 182, which was not set, and gives 0.
    EXPECT_EQ(stock.GearRatio(1), 3.5f);
    EXPECT_EQ(stock.GearRatio(2), 0.0f);
    EXPECT_EQ(stock.GearRatio(3), 1.0f);
    // Gear 75 reaches key 255, the last a byte can hold; gear 76 would need 256 and gives 0
    // instead of wrapping round to key 0. The gear count of 4 does not limit the lookup.
    EXPECT_EQ(stock.GearRatio(75), 9.0f);
    EXPECT_EQ(stock.GearRatio(76), 0.0f);
    EXPECT_EQ(stock.maxRpm, 2100.0f);
    EXPECT_EQ(stock.idleRpm, 650.0f);
    EXPECT_EQ(stock.changeUpRpm, 1900.0f);
    EXPECT_EQ(stock.changeDownRpm, 1100.0f);
    EXPECT_EQ(stock.coastInGear, 2.0f);
    EXPECT_EQ(stock.changeDwell, 1.5f);
    // Nothing above puts 100 into the entry, so both ranges show what is used when none is given.
    EXPECT_EQ(stock.brakeRange, 100);
    EXPECT_EQ(stock.cutOffRange, 100);

    // Setting a key again replaces its value. For 'A', 2 gave diesel-mechanical, 1 gives steam and
    // 0 electric; for key 64, 3 gave a lever brake and 2 does not.
    entry.SetParam('A', 1.0f);
    entry.SetParam(64, 2.0f);
    EXPECT_EQ(ReadStockDynamics(entry).traction, TractionKind::Steam);
    EXPECT_FALSE(ReadStockDynamics(entry).leverBrake);
    entry.SetParam('A', 0.0f);
    EXPECT_EQ(ReadStockDynamics(entry).traction, TractionKind::Electric);
}

} // namespace
