#include "trains/Train.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace
{
// The sharpest turn (radians per second, doubled) the body answers.
constexpr double MaxTurn = 0.25;
// A lean beyond this is garbage left by a bad placement.
constexpr float MaxLean = 100.0f;

double WrappedAngle(double angle)
{
    while (angle > std::numbers::pi)
        angle -= 2.0 * std::numbers::pi;
    while (angle < -std::numbers::pi)
        angle += 2.0 * std::numbers::pi;
    return angle;
}

// The neighbour's sway pulls this body's; a neighbour running the other way
// round sways the other way.
float Coupled(float velocity, const CTrain& self, const CTrain& neighbour)
{
    const float other = neighbour.GetModelState().angle3;
    const bool opposed = self.IsVehicleReversed() != neighbour.IsVehicleReversed();
    return (3.0f * velocity + (opposed ? -other : other)) / 4.0f;
}
} // namespace

void CTrain::UpdateBodyLean(float dt)
{
    cModelState& state = modelState_;
    float& lean = state.tiltAngle;
    float& target = state.angle2;
    float& velocity = state.angle3;
    const double heading = GetHeading();
    for (float* value : {&lean, &target, &velocity})
    {
        if (std::isnan(*value) || *value < -MaxLean || *value > MaxLean)
            *value = 0.0f;
    }
    // A tick that took no time turns nothing, and must not be divided by.
    if (dt != 0.0f)
    {
        double turn = WrappedAngle(heading - leanHeading_);
        if (IsVehicleReversed())
            turn = -turn;
        turn = std::clamp(turn * 2.0 / dt, -MaxTurn, MaxTurn);
        // The body answers the turn once in each view tick, so that it
        // sways alike whatever the length of the tick; once at rest in the
        // turn it stays so.
        for (int tick = ViewTicksIn(dt); tick > 0; --tick)
        {
            const std::array<float, 3> before{lean, target, velocity};
            target = static_cast<float>((turn + 9.0 * target) / 10.0);
            velocity = 0.98f * velocity + 0.02f * (target - lean);
            lean += velocity;
            if (next_ != nullptr)
                velocity = Coupled(velocity, *this, *next_);
            if (prev_ != nullptr)
                velocity = Coupled(velocity, *this, *prev_);
            if (before == std::array<float, 3>{lean, target, velocity})
                break;
        }
    }
    leanHeading_ = heading;
}
