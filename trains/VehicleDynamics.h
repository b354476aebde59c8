#pragma once

#include "platform/core/TruncatedInt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

// The state the train dynamics read and write, as plain values: what each
// vehicle keeps from tick to tick, and what the head keeps for the whole
// train. The dynamics are functions of these and of the stock's figures
// (StockDynamics), so that they run and test without a layout.

// Entries of a vehicle's parameter array that the dynamics use. The array is
// stored with the train and reachable from scripts by number.
namespace VehicleParam
{
constexpr int SpeedCopy = 0;
constexpr int Reservoir = 1;
constexpr int BrakePipe = 2;
// Runs down with time for scripts to read; a train that turns round starts
// it again at pi.
constexpr int Decaying = 3;
constexpr int ShuntDistance = 4;
constexpr int SimpleBrake = 5;
constexpr int SlipRatio = 6;
// Diesel: revolutions in percent; electric: notch follower; steam: fire.
constexpr int Revolutions = 7;
constexpr int BoilerPressure = 8;
// Steam: expansion loss of the last effort; diesel-mechanical: gear dwell.
constexpr int ExpansionLoss = 9;
constexpr int GearDwell = 9;
// The speed the look-ahead lets the train run at now.
constexpr int PermittedSpeed = 12;
constexpr int AwsIndicator = 20;
constexpr int Ammeter = 21;
constexpr int AwsCount = 22;
constexpr int LocoBrake = 23;
constexpr int PowerReadout = 24;
constexpr int EffortReadout = 25;
constexpr int Count = 30;
} // namespace VehicleParam

// The head's cab controls, each a byte 0..100 percent.
namespace CabControl
{
constexpr int Power = 0;
constexpr int Brake = 1;
constexpr int CutOff = 3;
constexpr int IndependentBrake = 4;
// Power above 50, brake below 50, on one lever.
constexpr int CombinedLever = 5;
// 66 is neutral; a train that turns round stands at 75.
constexpr int Direction = 6;
constexpr int GearLever = 8;
constexpr int Count = 16;
} // namespace CabControl

using CabControls = std::array<std::uint8_t, CabControl::Count>;

struct StockDynamics;

struct VehicleDynamics
{
    std::array<float, VehicleParam::Count> parameters{};
    double brakeFactor = 1.0;
    // Rise per run in 1/10000, positive uphill in the direction of travel.
    std::int16_t gradient = 0;
    // None when the vehicle is not bound to a stock model.
    const StockDynamics* stock = nullptr;

    float Param(int n) const { return parameters[static_cast<std::size_t>(n)]; }
    float& Param(int n) { return parameters[static_cast<std::size_t>(n)]; }
};

// A diesel-mechanical gear lever resting on its gear.
constexpr int NoGearChange = -1;

// What the head keeps for the whole train.
struct TrainMotion
{
    // Metres per second, signed by the direction selector only.
    float speed = 0.0f;
    // The train's own maximum speed, metres per second.
    float maxSpeed = 0.0f;
    // Kilograms.
    std::uint32_t totalMass = 0;
    CabControls controls = InitialControls();
    // The gear a diesel-mechanical gear lever is on its way to.
    int gearChangingTo = NoGearChange;

    static constexpr CabControls InitialControls()
    {
        CabControls controls{};
        controls[CabControl::CutOff] = 50;
        controls[CabControl::Direction] = 66;
        return controls;
    }
    int Control(int n) const { return controls[static_cast<std::size_t>(n)]; }
};

// The view's tick. The driver's hands, the loco brake and the other steps
// that move by a fixed amount each tick move by that amount each 25 ms: a
// longer tick (the run-ahead's second) takes each step once for every view
// tick it stands for, so the train runs as it does while watched.
constexpr float ViewTickSeconds = 0.025f;

// The view ticks a tick of `dt` seconds stands for, whole and at least one.
inline int ViewTicksIn(float dt)
{
    if (!(dt > ViewTickSeconds))
        return 1;
    return static_cast<int>(std::lround(std::min(dt, 3600.0f) / ViewTickSeconds));
}

// The length of one tick and the simulation's step multiplier, which scales
// the speed change and the rates of the brake controls.
struct TickStep
{
    float dt = 0.0f;
    int multiplier = 1;
};

using platform::TruncatedInt;

// The AWS count of the head: whole seconds since an unacknowledged warning.
inline int AwsCountOf(const VehicleDynamics& head)
{
    return TruncatedInt(head.Param(VehicleParam::AwsCount));
}

// From this count on, the brakes apply fully and AWS-fitted stock loses power.
constexpr int AwsPenaltyCount = 7;
