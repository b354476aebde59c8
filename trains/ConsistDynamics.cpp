/*
 * Works out one tick of a train's motion from the forces on its vehicles. StepConsistDynamics
 * walks the consist from the head: UpdateControls advances brake and boiler, then traction,
 * resistance, braking and gradient are found and summed, and IntegrateSpeed turns the sums into a
 * new speed. The steps share state through the vehicles' Param slots, above all SlipRatio, which
 * is zeroed first and then written by traction and braking in turn. `head` and `vehicle` can be
 * the same object, so a write through one shows in the other.
 */
#include "trains/ConsistDynamics.h"

#include "trains/BrakeValve.h"
#include "trains/StockDynamics.h"
#include "trains/Traction.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double Gravity = 9.8;

bool HasSimpleBrake(const VehicleDynamics& vehicle)
{
    return vehicle.Param(VehicleParam::SimpleBrake) != 0.0f;
}

// The meters are worked out from the head's stock but stored on this vehicle, while the effort
// comes from the vehicle's own stock. The Revolutions slot carries the notch from tick to tick
// here; diesel stock keeps its engine revolutions in it and steam stock its fire.
double ElectricTraction(const TrainMotion& train, VehicleDynamics& head, VehicleDynamics& vehicle, float dt)
{
    const StockDynamics& stock = *vehicle.stock;
    const ElectricMeters meters =
        UpdateElectricMeters(head.stock, train, vehicle.Param(VehicleParam::Revolutions), dt);
    vehicle.Param(VehicleParam::Revolutions) = meters.notch;
    vehicle.Param(VehicleParam::Ammeter) = meters.ammeter;

    const ElectricEffortResult drive = ElectricEffort(stock, train);
    // Each electric vehicle overwrites these, so the head is left with the figures of the last one
    // evaluated.
    head.Param(VehicleParam::PowerReadout) = static_cast<float>(drive.power);
    head.Param(VehicleParam::EffortReadout) = static_cast<float>(drive.effortReadout);
    const double effort = LimitByAdhesion(head, vehicle, drive.effort);
    return ApplyDirectionSelector(stock, train.Control(CabControl::Direction), effort);
}

// Steam does not pass through LimitByAdhesion. SteamEffort returns the new slip ratio itself,
// which is stored on this vehicle only and reaches the head at the end of StepConsistDynamics.
double SteamTraction(const TrainMotion& train, VehicleDynamics& vehicle)
{
    const SteamEffortResult drive =
        SteamEffort(*vehicle.stock, train, HasSimpleBrake(vehicle), vehicle.Param(VehicleParam::SlipRatio),
                    vehicle.Param(VehicleParam::BoilerPressure));
    vehicle.Param(VehicleParam::ExpansionLoss) = drive.expansionLoss;
    vehicle.Param(VehicleParam::SlipRatio) = drive.slipRatio;
    return drive.effort;
}

double DieselMechanicalTraction(const TrainMotion& train, VehicleDynamics& head, VehicleDynamics& vehicle,
                                float dt)
{
    const StockDynamics& stock = *vehicle.stock;
    const DieselMechanicalResult drive =
        DieselMechanicalEffort(stock, train, vehicle.Param(VehicleParam::Revolutions), dt);
    vehicle.Param(VehicleParam::Revolutions) = drive.revolutions;
    const double effort = KeepPlausibleEffort(LimitByAdhesion(head, vehicle, drive.effort));
    return ApplyDirectionSelector(stock, train.Control(CabControl::Direction), effort);
}

double TrainBrakeForce(const VehicleDynamics& head, VehicleDynamics& vehicle)
{
    const StockDynamics& stock = *vehicle.stock;
    // A negative brake weight marks stock that has no brake force at all.
    if (stock.brakeWeight < 0.0f)
        return 0.0;
    const double mass = stock.massKg;
    const double factor = vehicle.brakeFactor;
    // The slots read here count how far the brake is released: 100 gives no force. At 50, a 40000
    // kg vehicle with a brake factor of 1 gives 4 kN.
    const auto forceAt = [&](float released)
    { return std::max(mass * factor * factor * (100.0 - released) / 500.0, 0.0) / 1000.0; };
    double force = forceAt(vehicle.Param(VehicleParam::Reservoir));
    // The loco brake acts on the head alone. The harder of the two brakes counts; they do not add
    // up.
    if (&vehicle == &head)
        force = std::max(force, forceAt(head.Param(VehicleParam::LocoBrake)));

    // A brake weight from 0 to just under 10 is taken as not given, and the vehicle's mass stands
    // in.
    const double weight = stock.brakeWeight < 10.0f ? mass : static_cast<double>(stock.brakeWeight);
    // A simple brake scales its force by brake weight over mass. It is not held to the adhesion
    // limit below and leaves the slip ratio as it was.
    if (HasSimpleBrake(vehicle))
        return mass != 0.0 ? weight * force / mass : 0.0;
    // The wheels hold at most a quarter of the weight: 98 kN for 40000 kg.
    const double limit = static_cast<float>(weight * 0.25 * Gravity) / 1000.0;
    // The ratio is taken before the force is capped, so it can go past -1: 147 kN wanted against a
    // limit of 98 stores -1.5. With no brake force the ratio left by traction stays, and a zero
    // mass used as the weight is not divided by.
    if (force != 0.0)
        vehicle.Param(VehicleParam::SlipRatio) = static_cast<float>(-force / limit);
    return std::min(force, limit);
}

// The first 20 percent of the lever does nothing. At 70, a weight of 10000 gives 50 kN.
double LeverBrakeForce(const TrainMotion& train, const StockDynamics& stock)
{
    const double weight = stock.brakeWeight < 10.0f ? static_cast<double>(stock.massKg) : stock.brakeWeight;
    return weight * std::max(train.Control(CabControl::Brake) - 20, 0) / 10000.0;
}

} // namespace

void UpdateControls(const TrainMotion& train, VehicleDynamics& head, VehicleDynamics& vehicle, TickStep step)
{
    head.Param(VehicleParam::SpeedCopy) = train.speed;
    vehicle.Param(VehicleParam::SpeedCopy) = train.speed;
    // Cleared before the forces, which write it again. The head is updated first in the consist,
    // so this does not wipe ratios that later vehicles pass up to it.
    vehicle.Param(VehicleParam::SlipRatio) = 0.0f;
    if (vehicle.stock == nullptr)
        return;
    const StockDynamics& stock = *vehicle.stock;

    const BrakeValveInputs valve = BrakeValveInputs::For(train, head, vehicle, step);
    const BrakeState brake = stock.graduatedBrake ? UpdateGraduatedBrake(BrakeState::Of(vehicle), valve)
                                                  : UpdateSelfLappingBrake(BrakeState::Of(vehicle), valve);
    brake.StoreIn(vehicle);

    if (stock.traction == TractionKind::Steam)
    {
        const SteamBoiler boiler = UpdateBoiler(
            stock, train,
            {vehicle.Param(VehicleParam::BoilerPressure), vehicle.Param(VehicleParam::Revolutions)}, step.dt);
        vehicle.Param(VehicleParam::BoilerPressure) = boiler.pressure;
        vehicle.Param(VehicleParam::Revolutions) = boiler.fire;
    }
}

double ComputeTraction(const TrainMotion& train, VehicleDynamics& head, VehicleDynamics& vehicle, float dt)
{
    if (vehicle.stock == nullptr)
        return 1.0;
    const StockDynamics& stock = *vehicle.stock;
    // Stock with a maximum speed of 0 is treated as unpowered, and its meters and revolutions are
    // not advanced.
    if (stock.maxSpeed == 0.0f)
    {
        vehicle.Param(VehicleParam::SlipRatio) = 0.0f;
        return 0.0;
    }
    double effort = 0.0;
    switch (stock.traction)
    {
    case TractionKind::Steam:
        effort = SteamTraction(train, vehicle);
        break;
    case TractionKind::DieselMechanical:
        effort = DieselMechanicalTraction(train, head, vehicle, dt);
        break;
    case TractionKind::Electric:
        effort = ElectricTraction(train, head, vehicle, dt);
        break;
    }
    // Tested after the drive has run, so revolutions, meters and slip keep advancing while power
    // is cut. The count is the head's, but whether it cuts power depends on each vehicle's own
    // stock.
    if (stock.awsCutsPower && AwsCountOf(head) >= AwsPenaltyCount)
        return 0.0;
    return effort;
}

double LimitByAdhesion(VehicleDynamics& head, VehicleDynamics& vehicle, double effort)
{
    if (vehicle.stock == nullptr)
        return effort;
    const AdhesionResult result = LimitEffortByAdhesion(*vehicle.stock, HasSimpleBrake(vehicle),
                                                        vehicle.Param(VehicleParam::SlipRatio), effort);
    vehicle.Param(VehicleParam::SlipRatio) = result.slipRatio;
    head.Param(VehicleParam::SlipRatio) = std::max(head.Param(VehicleParam::SlipRatio), result.slipRatio);
    return result.effort;
}

double ComputeResistance(const TrainMotion& train, const VehicleDynamics& vehicle)
{
    if (vehicle.stock == nullptr)
        return 1.0;
    const double v = train.speed;
    // The 2.5 term remains at a stand: 40000 kg gives about 0.44 kN at rest and 0.69 kN at a speed
    // of 10.
    return vehicle.stock->massKg * ((v / 9.8787 + 2.5 + v * v / 220.78) * 0.004378) / 1000.0;
}

double ComputeBraking(const TrainMotion& train, const VehicleDynamics& head, VehicleDynamics& vehicle)
{
    if (vehicle.stock == nullptr)
        return 0.0;
    const StockDynamics& stock = *vehicle.stock;
    // These take their force straight from the cab's brake control; other stock goes by its
    // reservoir, which follows with a delay of its own.
    if (stock.roadVehicle || stock.leverBrake)
        return LeverBrakeForce(train, stock);
    return TrainBrakeForce(head, vehicle);
}

// The gradient is in ten-thousandths: 100 is 1 in 100, which on 40000 kg pulls back with 3.92 kN.
double ComputeGradient(const VehicleDynamics& vehicle)
{
    const double mass = vehicle.stock != nullptr ? vehicle.stock->massKg : 0.0;
    return mass * Gravity * (vehicle.gradient / 10000.0) / 1000.0;
}

void IntegrateSpeed(TrainMotion& train, VehicleDynamics& head, TickStep step, const ForceSums& forces)
{
    // A NaN would carry through every later sum, so the train starts again from rest.
    if (std::isnan(train.speed))
        train.speed = 0.0f;
    head.Param(VehicleParam::SpeedCopy) = train.speed;
    // A consist of no mass (its stock missing) has nothing to divide by; it
    // gathers speed at a steady rate instead, 1 m/s each view tick, up to
    // the train's maximum speed.
    if (train.totalMass == 0)
    {
        const float gained = train.speed + static_cast<float>(ViewTicksIn(step.dt));
        // The maximum caps only the gain: a train already at 12 with a maximum of 10 stays at 12.
        // A maximum of 0 or less sets no cap.
        train.speed = train.maxSpeed > 0.0f ? std::max(std::min(gained, train.maxSpeed), train.speed) : gained;
        return;
    }
    const double mass = train.totalMass;
    const double m = step.multiplier;
    // Traction and gradient can push either way, so they are applied first. The 1000 turns
    // kilonewtons into newtons: 100 kN on 200000 kg for 0.1 s adds 0.05 at a multiplier of 1.
    double speed = train.speed + m * (step.dt * 1000.0 * (forces.traction - forces.gradient) / mass);
    const double retarding = m * (step.dt * 1000.0 * (forces.resistance + forces.braking) / mass);
    // Retarding forces work against whichever way the train now moves and stop at 0: a speed of
    // 0.01 less 0.02 becomes 0, not -0.01.
    if (speed > 0.0)
        speed = std::max(speed - retarding, 0.0);
    else
        speed = std::min(speed + retarding, 0.0);
    train.speed = static_cast<float>(speed);
}

void StepConsistDynamics(TrainMotion& train, std::span<VehicleDynamics* const> vehicles, TickStep step,
                         VehicleForceHandlers* handlers)
{
    // front() and subspan(1) below both need at least one vehicle.
    if (vehicles.empty())
        return;
    VehicleDynamics& head = *vehicles.front();
    ForceSums forces;
    for (std::size_t i = 0; i < vehicles.size(); ++i)
    {
        VehicleDynamics& vehicle = *vehicles[i];
        UpdateControls(train, head, vehicle, step);
        const bool handled = handlers != nullptr && handlers->Has(i);
        // Without a handler -1 stands for no answer, so both cases reach the built-in figure
        // through the same test below 0.
        double traction = handled ? LimitByAdhesion(head, vehicle, handlers->Acceleration(i)) : -1.0;
        if (traction < 0.0)
            traction = ComputeTraction(train, head, vehicle, step.dt);
        double resistance = handled ? handlers->Drag(i) : -1.0;
        if (resistance < 0.0)
            resistance = ComputeResistance(train, vehicle);
        // Braking comes after traction because both write the vehicle's slip ratio, and a braking
        // vehicle has to end with the negative one.
        double braking = handled ? handlers->Brake(i) : -1.0;
        if (braking < 0.0)
            braking = ComputeBraking(train, head, vehicle);
        forces.traction += traction;
        forces.resistance += resistance;
        forces.braking += braking;
        forces.gradient += ComputeGradient(vehicle);
    }
    IntegrateSpeed(train, head, step, forces);
    // A braking vehicle's ratio is negative and never passes to the head.
    float& headSlip = head.Param(VehicleParam::SlipRatio);
    // LimitByAdhesion has already raised the head's ratio for the efforts it limited; this pass
    // adds the steam vehicles, which store theirs only on themselves.
    for (const VehicleDynamics* vehicle : vehicles.subspan(1))
    {
        const float slip = vehicle->Param(VehicleParam::SlipRatio);
        if (slip > 0.0f && slip > headSlip)
            headSlip = slip;
    }
}
