#pragma once

#include "trains/VehicleDynamics.h"

#include <cstddef>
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

// A vehicle's own say in its forces (its script's handlers), by its place in
// the consist. An answer below 0 leaves the vehicle its built-in figure; 0
// counts as it is.
class VehicleForceHandlers
{
public:
    virtual ~VehicleForceHandlers() = default;
    // Whether the vehicle has anything to say; the others are not asked.
    virtual bool Has(std::size_t vehicle) const = 0;
    virtual double Acceleration(std::size_t vehicle) = 0;
    virtual double Drag(std::size_t vehicle) = 0;
    virtual double Brake(std::size_t vehicle) = 0;
};

// The forces of every vehicle, head first, and the new speed; the head ends
// with the largest slip ratio. A tractive effort a handler gives is still
// held to what the wheels can grip.
void StepConsistDynamics(TrainMotion& train, std::span<VehicleDynamics* const> vehicles, TickStep step,
                         VehicleForceHandlers* handlers = nullptr);
