#pragma once

#include "trains/VehicleDynamics.h"

#include <span>

// One tick of a consist's dynamics. The head's own VehicleDynamics is passed
// as `head` and, while it is the vehicle being evaluated, as `vehicle` too.
// Forces are in kilonewtons.

// The vehicle's share of the tick before its forces: speed copies, brake
// valve and, on steam stock, the boiler.
void UpdateControls(const TrainMotion& train, VehicleDynamics& head, VehicleDynamics& vehicle, TickStep step);

// 1 kN for a vehicle without stock, so that it still moves.
double ComputeTraction(const TrainMotion& train, VehicleDynamics& head, VehicleDynamics& vehicle, float dt);
// Also applied to an effort a vehicle's script gives; the head keeps the
// consist's largest slip ratio.
double LimitByAdhesion(VehicleDynamics& head, VehicleDynamics& vehicle, double effort);
double ComputeResistance(const TrainMotion& train, const VehicleDynamics& vehicle);
double ComputeBraking(const TrainMotion& train, const VehicleDynamics& head, VehicleDynamics& vehicle);
// Positive uphill.
double ComputeGradient(const VehicleDynamics& vehicle);

struct ForceSums
{
    double traction = 0.0;
    double resistance = 0.0;
    double braking = 0.0;
    double gradient = 0.0;
};

// Resistance and brakes slow the train towards a stand but never reverse it.
void IntegrateSpeed(TrainMotion& train, VehicleDynamics& head, TickStep step, const ForceSums& forces);

// The forces of every vehicle, head first, and the new speed, for a consist
// whose vehicles have no scripts of their own; the head ends with the
// largest slip ratio.
void StepConsistDynamics(TrainMotion& train, std::span<VehicleDynamics* const> vehicles, TickStep step);
