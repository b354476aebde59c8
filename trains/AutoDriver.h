#pragma once

#include "trains/StockDynamics.h"
#include "trains/VehicleDynamics.h"

#include <functional>
#include <span>

// The program's driver of a train without an open cab: each tick it moves
// the head's controls the way a driver would to run at the permitted speed.

// What the driver reads of the train.
struct AutoDriverInputs
{
    float speed = 0.0f;
    // The permitted speed of the tick.
    float cap = 0.0f;
    // The train's own maximum speed.
    float maxSpeed = 0.0f;
    // The head's brake figures and readouts.
    float reservoir = 0.0f;
    float brakePipe = 0.0f;
    float slipRatio = 0.0f;
    float revolutions = 0.0f;
    bool simpleBrake = false;
    bool singleVehicle = false;
    // Every vehicle's reservoir is at 100 or more.
    bool reservoirsCharged = false;
    float dt = 0.0f;

    static AutoDriverInputs For(const TrainMotion& train, std::span<const VehicleDynamics* const> vehicles,
                                float cap, float dt);
};

// What the driver moves.
struct AutoDriverState
{
    CabControls controls{};
    // Seconds left before a diesel-mechanical engine takes power after a gear change.
    float gearDwell = 0.0f;
    // The gear the lever is on its way to.
    int gearChangingTo = NoGearChange;
};

// The brake is decided afresh each tick. `stock` is the head's.
AutoDriverState DriveAutomatically(const StockDynamics& stock, AutoDriverState state,
                                   const AutoDriverInputs& in);

// Drives the train whose vehicles, head first, are given; a head without
// stock is driven as plain electric stock of no figures. `setControls`, when
// given, lets the train's scripts have the last word on the controls; a
// combined lever then follows their power and brake.
void RunAutoDriver(TrainMotion& train, std::span<VehicleDynamics* const> vehicles, float cap, float dt,
                   const std::function<void()>& setControls = {});
