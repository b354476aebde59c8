#pragma once

#include "trains/VehicleDynamics.h"

// A brake pipe at its working pressure: every brake of the train off.
inline constexpr float FullBrakePipe = 105.0f;

// The brake pipe, auxiliary reservoir and loco brake of one vehicle.
struct BrakeState
{
    // 105 is fully charged.
    float pipe = 0.0f;
    // 100 is fully released.
    float reservoir = 0.0f;
    // The independent brake level; 100 is released.
    float locoBrake = 0.0f;

    static BrakeState Of(const VehicleDynamics& vehicle);
    void StoreIn(VehicleDynamics& vehicle) const;
};

struct BrakeValveInputs
{
    // The head's train brake control, 0..100.
    int lever = 0;
    int awsCount = 0;
    // The head's independent brake control, 0..100.
    int independentBrake = 0;
    bool isHead = false;
    double brakeFactor = 1.0;
    double headBrakeFactor = 1.0;
    TickStep step;

    // What the valve of `vehicle` sees of the head's controls this tick.
    static BrakeValveInputs For(const TrainMotion& train, const VehicleDynamics& head,
                                const VehicleDynamics& vehicle, TickStep step);
};

// The driver's valve sets the pipe by lever band: release, lap (hold),
// application at a rate growing with the lever, emergency.
BrakeState UpdateGraduatedBrake(BrakeState brake, const BrakeValveInputs& in);
// The pipe follows the lever position itself.
BrakeState UpdateSelfLappingBrake(BrakeState brake, const BrakeValveInputs& in);
