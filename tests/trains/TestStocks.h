/*
 * Gives each caller its own StockDynamics of an electric, coach, steam or geared diesel kind, so a
 * test may change fields freely; those not set here keep the struct's own defaults.
 */
#pragma once

#include "trains/StockDynamics.h"

// Stock figures the dynamics tests share.

inline StockDynamics ElectricStock(int powerKw = 0, int tractiveEffortKn = 0)
{
    StockDynamics stock;
    stock.maxSpeed = 40.0f;
    // TractionTest's grip of 196 kN follows from this mass: 80 t x 9.8 x 0.25.
    stock.massKg = 80000;
    stock.powerKw = powerKw;
    stock.tractiveEffortKn = tractiveEffortKn;
    return stock;
}

inline StockDynamics CoachStock()
{
    StockDynamics stock;
    stock.maxSpeed = 40.0f;
    stock.massKg = 50000;
    return stock;
}

inline StockDynamics SteamStock()
{
    StockDynamics stock;
    stock.traction = TractionKind::Steam;
    stock.maxSpeed = 30.0f;
    stock.massKg = 100000;
    // TractionTest repeats the cylinders, piston area and driver ratio in its expected effort.
    stock.cylinders = 2.0f;
    stock.pistonArea = 0.2f;
    stock.driverToStroke = 2.5f;
    stock.expansion = 0.001f;
    stock.superheat = 1.0f;
    stock.maxCutOff = 75.0f;
    return stock;
}

// Neutral, then gears of ratio 3, 2 and 1; the change band is 50 % to 90 %
// of 2000 rpm.
inline StockDynamics DieselMechanicalStock()
{
    StockDynamics stock;
    stock.traction = TractionKind::DieselMechanical;
    stock.maxSpeed = 25.0f;
    stock.massKg = 30000;
    stock.powerKw = 150;
    stock.driverDiameter = 0.8f;
    // Neutral counts as a gear, so with four the lever's 33 falls on index 1, ratio 3.
    stock.gearCount = 4.0f;
    stock.gearRatios[0] = 0.0f;
    stock.gearRatios[1] = 3.0f;
    stock.gearRatios[2] = 2.0f;
    stock.gearRatios[3] = 1.0f;
    stock.maxRpm = 2000.0f;
    stock.idleRpm = 600.0f;
    stock.changeUpRpm = 1800.0f;
    stock.changeDownRpm = 1000.0f;
    stock.changeDwell = 0.5f;
    return stock;
}
