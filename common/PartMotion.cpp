/*
 * Computes wheel rotation from distance run, and rod ends by intersecting a circle around the pin
 * with a straight line.
 */
#include "common/PartMotion.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double Pi = 3.14159265358979323846;
constexpr double TwoPi = 2.0 * Pi;

} // namespace

double WheelAngle(double distance, double radius, double phaseDegrees, bool partFlag)
{
    // A wheel without a radius would not turn at all rather than spin
    // without end.
    double angle = radius == 0.0 ? 0.0 : distance / radius;
    angle += phaseDegrees * Pi / 180.0;
    // The remainder keeps its sign: 7 radians become about 0.717, and -7 become -0.717.
    angle -= std::trunc(angle / TwoPi) * TwoPi;
    return partFlag ? -angle : angle;
}

RodEnd SolveRodEnd(double pinHeight, double pinAlong, double length, double slope, double intercept)
{
    // Coefficients of a * u^2 + b * u + c = 0, from putting the line into the circle equation.
    const double a = slope * slope + 1.0;
    const double b = 2.0 * intercept * slope - 2.0 * pinAlong - 2.0 * slope * pinHeight;
    const double c = intercept * intercept + pinHeight * pinHeight + pinAlong * pinAlong - length * length -
                     2.0 * intercept * pinHeight;
    const double root = std::sqrt(std::max(0.0, b * b - 4.0 * a * c));
    // The sign of length picks the crossing: with the pin at height 3, along 0, and the line at
    // height 0, length 5 gives u = 4 and -5 gives u = -4.
    const double u = length <= 0.0 ? (-b - root) / (2.0 * a) : (-b + root) / (2.0 * a);
    return {u, slope * u + intercept};
}
