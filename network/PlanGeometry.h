#pragma once

#include <cmath>
#include <numbers>

// Plan (x, y) measures of the track network.

inline float PlanDistance(float ax, float ay, float bx, float by)
{
    const float dx = bx - ax;
    const float dy = by - ay;
    return std::sqrt(dx * dx + dy * dy);
}

// The compass bearing from a to b: 0 along +y, pi/2 along +x. Differences
// are taken in float, as positions are held, and the angle in double, so
// that a right angle comes out exactly.
inline double Bearing(float fromX, float fromY, float toX, float toY)
{
    return std::atan2(static_cast<double>(toX - fromX), static_cast<double>(toY - fromY));
}

// The angle brought into [-pi, pi] by whole turns.
inline double WrapToHalfTurn(double angle)
{
    while (angle > std::numbers::pi)
    {
        angle -= 2.0 * std::numbers::pi;
    }
    while (angle < -std::numbers::pi)
    {
        angle += 2.0 * std::numbers::pi;
    }
    return angle;
}
