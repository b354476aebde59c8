#include "trains/BrakeValve.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float PipeCeiling = 120.0f;
constexpr int ReleaseBelow = 10;
constexpr int LapBelow = 20;
constexpr int EmergencyAbove = 90;

// The head's loco brake moves in steps of 5 each view tick towards what the
// pipe and the independent brake allow; the other vehicles' follow their
// pipe.
float LocoBrakeLevel(const BrakeState& brake, const BrakeValveInputs& in)
{
    if (!in.isHead)
        return brake.pipe;
    const float target = static_cast<float>(std::min(TruncatedInt(brake.pipe), 100 - in.independentBrake));
    float level = brake.locoBrake;
    for (int tick = ViewTicksIn(in.step.dt); tick > 0; --tick)
    {
        if (level > target)
            level -= 5.0f;
        if (level < target)
            level += 5.0f;
        // Risen to the target, or stepping about it: more ticks change nothing.
        if (level >= target && level - 5.0f < target)
            break;
    }
    return level;
}

// The reservoir recharges from the pipe when the pipe stands well above it,
// and vents towards a falling pipe.
float FollowPipe(const BrakeState& brake, const BrakeValveInputs& in, double k)
{
    if (brake.pipe > brake.reservoir + 5.0f)
        return static_cast<float>(brake.reservoir + 5.0 * k * std::ceil(in.headBrakeFactor));
    if (brake.pipe < brake.reservoir)
        return static_cast<float>(brake.reservoir - 5.0 * k * std::ceil(in.brakeFactor));
    return brake.reservoir;
}

double RateScale(const BrakeValveInputs& in)
{
    return static_cast<double>(in.step.multiplier) * in.step.dt;
}

} // namespace

BrakeState BrakeState::Of(const VehicleDynamics& vehicle)
{
    return {vehicle.Param(VehicleParam::BrakePipe), vehicle.Param(VehicleParam::Reservoir),
            vehicle.Param(VehicleParam::LocoBrake)};
}

void BrakeState::StoreIn(VehicleDynamics& vehicle) const
{
    vehicle.Param(VehicleParam::BrakePipe) = pipe;
    vehicle.Param(VehicleParam::Reservoir) = reservoir;
    vehicle.Param(VehicleParam::LocoBrake) = locoBrake;
}

BrakeValveInputs BrakeValveInputs::For(const TrainMotion& train, const VehicleDynamics& head,
                                       const VehicleDynamics& vehicle, TickStep step)
{
    BrakeValveInputs in;
    in.lever = train.Control(CabControl::Brake);
    in.awsCount = AwsCountOf(head);
    in.independentBrake = train.Control(CabControl::IndependentBrake);
    in.isHead = &head == &vehicle;
    in.brakeFactor = vehicle.brakeFactor;
    in.headBrakeFactor = head.brakeFactor;
    in.step = step;
    return in;
}

BrakeState UpdateGraduatedBrake(BrakeState brake, const BrakeValveInputs& in)
{
    const int lever = in.awsCount >= AwsPenaltyCount ? 100 : in.lever;
    const double k = RateScale(in);

    brake.locoBrake = std::clamp(LocoBrakeLevel(brake, in), 0.0f, 100.0f);
    brake.pipe = std::clamp(brake.pipe, 0.0f, PipeCeiling);
    brake.reservoir = std::clamp(brake.reservoir, 0.0f, PipeCeiling);

    // Between release and application the valve laps and the pipe holds.
    double pipe = brake.pipe;
    if (lever < ReleaseBelow)
        pipe += 25.0 * k * std::ceil(in.brakeFactor);
    else if (lever > EmergencyAbove)
        pipe -= 25.0 * ViewTicksIn(in.step.dt); // each view tick, whatever the brake factor
    else if (lever >= LapBelow)
        pipe -= k * in.brakeFactor * (lever - 15) / 5.0;
    brake.pipe = std::clamp(static_cast<float>(pipe), 0.0f, FullBrakePipe);

    brake.reservoir = FollowPipe(brake, in, k);
    return brake;
}

// The valve laps as the pipe reaches the lever's level, and the reservoir
// follows the pipe, each view tick: a longer tick taken in one step would
// carry the pipe past the level by the rest of the tick, and hunting about
// it, brake harder than the lever asks. A view tick that moves neither the
// pipe nor the reservoir ends the tick: each one after would leave them
// alike. The program's own tick, a single view tick, costs no more than that
// one step.
BrakeState UpdateSelfLappingBrake(BrakeState brake, const BrakeValveInputs& in)
{
    const int target = in.awsCount >= AwsPenaltyCount ? 0 : 105 - in.lever;
    const int ticks = ViewTicksIn(in.step.dt);
    const double k = RateScale(in) / ticks;
    const double rate = std::ceil(in.brakeFactor) * 10.0 * k;
    const auto viewTick = [&]
    {
        const int held = TruncatedInt(brake.pipe);
        double pipe = brake.pipe;
        if (held < target)
            pipe += rate;
        if (target < held)
            pipe -= rate;
        brake.pipe = std::clamp(static_cast<float>(pipe), 0.0f, FullBrakePipe);
        brake.reservoir = FollowPipe(brake, in, k);
    };

    if (ticks == 1)
    {
        viewTick();
    }
    else
    {
        for (int tick = 0; tick < ticks; ++tick)
        {
            const BrakeState before = brake;
            viewTick();
            if (brake.pipe == before.pipe && brake.reservoir == before.reservoir)
                break;
        }
    }
    brake.locoBrake = std::clamp(LocoBrakeLevel(brake, in), 0.0f, 100.0f);
    return brake;
}
