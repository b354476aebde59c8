#pragma once

#include <array>

class cLibraryEntry;

enum class TractionKind
{
    Electric, // and diesel-electric
    Steam,
    DieselMechanical,
};

// The figures of a stock model that the train dynamics read, taken from the
// model once when a vehicle is bound to it, so that a tick does not search
// the model's parameter list for every force.
struct StockDynamics
{
    static constexpr int GearCount = 76;

    TractionKind traction = TractionKind::Electric;
    // Brake force in proportion to the brake lever instead of the train brake.
    bool leverBrake = false;
    bool slipProtection = false;
    // A graduated brake valve instead of a self-lapping one.
    bool graduatedBrake = false;
    bool masterController = false;
    bool awsCutsPower = false;
    bool combinedLever = false;
    bool chimney = false;
    bool roadVehicle = false;

    float maxSpeed = 0.0f;
    int powerKw = 0;
    int massKg = 0;
    int tractiveEffortKn = 0;
    // Kilograms; below 100 the stock mass counts instead.
    float tractiveWeight = 0.0f;
    // Kilograms; below 10 the stock mass counts instead, negative for no brakes.
    float brakeWeight = 0.0f;

    // Steam.
    float cylinders = 0.0f;
    float driverDiameter = 0.0f;
    float stroke = 0.0f;
    float superheat = 0.0f;
    float maxPressure = 0.0f;
    float boilerVolume = 0.0f;
    float grateArea = 0.0f;
    float pistonArea = 0.0f;
    float driverToStroke = 0.0f;
    float expansion = 0.0f;
    float maxCutOff = 0.0f;

    // Diesel-mechanical.
    float gearCount = 0.0f;
    std::array<float, GearCount> gearRatios{};
    float maxRpm = 0.0f;
    float idleRpm = 0.0f;
    float changeUpRpm = 0.0f;
    float changeDownRpm = 0.0f;
    float coastInGear = 0.0f;
    float changeDwell = 0.0f;

    // Notches of the brake and cut-off controls; 0 when the model gives none.
    int brakeRange = 100;
    int cutOffRange = 100;

    // The ratio of gear n; 0 outside the gears a model can list.
    float GearRatio(int n) const
    {
        return n >= 0 && n < GearCount ? gearRatios[static_cast<std::size_t>(n)] : 0.0f;
    }
};

// Reads the model first when it has not been read.
StockDynamics ReadStockDynamics(cLibraryEntry& stock);
