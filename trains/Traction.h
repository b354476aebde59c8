#pragma once

#include "trains/StockDynamics.h"
#include "trains/VehicleDynamics.h"

// The tractive side of one vehicle as functions of plain values: tractive
// effort by traction kind, the adhesion limit, the electric meters and the
// steam boiler. Efforts are in kilonewtons.

struct AdhesionResult
{
    double effort = 0.0;
    float slipRatio = 0.0f;
};

// Effort beyond what the wheels can hold spins them (1 % of the limit stays)
// unless the stock has slip protection (the limit stays). `slipRatio` is
// the vehicle's last one: wheels already slipping grip less.
AdhesionResult LimitEffortByAdhesion(const StockDynamics& stock, bool simpleBrake, float slipRatio,
                                     double effort);

struct ElectricEffortResult
{
    double effort = 0.0;
    // Kilowatts.
    double power = 0.0;
    // Power over speed; 0 at standstill.
    double effortReadout = 0.0;
};

// Before the adhesion limit and the direction selector.
ElectricEffortResult ElectricEffort(const StockDynamics& stock, const TrainMotion& train);

// A master controller's direction selector: off and neutral give no effort,
// reverse negates it.
double ApplyDirectionSelector(const StockDynamics& stock, int selector, double effort);

struct SteamEffortResult
{
    // Kilonewtons; -1 when the figures give no number.
    double effort = 0.0;
    float expansionLoss = 0.0f;
    float slipRatio = 0.0f;
};

SteamEffortResult SteamEffort(const StockDynamics& stock, const TrainMotion& train, bool simpleBrake,
                              float slipRatio, float boilerPressure);

struct DieselMechanicalResult
{
    // Before the adhesion limit and the direction selector.
    double effort = 0.0;
    // Engine revolutions in percent of the maximum, smoothed.
    float revolutions = 0.0f;
};

// The gear follows from the gear lever; in a gear of ratio 0 the engine
// idles and gives no effort. The revolutions close on the gear's over a
// tick of `dt`.
DieselMechanicalResult DieselMechanicalEffort(const StockDynamics& stock, const TrainMotion& train,
                                              float revolutions, float dt = ViewTickSeconds);

// Whether a diesel-mechanical effort is a usable figure.
double KeepPlausibleEffort(double effort);

struct ElectricMeters
{
    // Follows the power control.
    float notch = 0.0f;
    float ammeter = 0.0f;
};

// The meters read the train's controls, so the leading vehicle's direction
// selector decides: off or neutral there reads nothing on every vehicle.
ElectricMeters UpdateElectricMeters(const StockDynamics* headStock, const TrainMotion& train, float notch,
                                    float dt);

struct SteamBoiler
{
    // Pascals.
    float pressure = 0.0f;
    // 60..100.
    float fire = 0.0f;
};

// Steam drawn by the cylinders lowers the pressure, the fire raises it.
SteamBoiler UpdateBoiler(const StockDynamics& stock, const TrainMotion& train, SteamBoiler boiler, float dt);
