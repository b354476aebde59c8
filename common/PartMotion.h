#pragma once

// The motion of wheels and the rods they drive, shared by both programs'
// renderers.

// Radians: a wheel of `radius` with its phase in degrees after `distance`
// metres, within one turn, the other way for a part drawn turned round.
double WheelAngle(double distance, double radius, double phaseDegrees, bool partFlag);

// Where a rod of `length` from its pin (height, along) meets the line
// height = slope x along + intercept. A rod too short to reach takes the
// nearest point of the line instead of none.
struct RodEnd
{
    double along = 0.0;
    double height = 0.0;
};
RodEnd SolveRodEnd(double pinHeight, double pinAlong, double length, double slope, double intercept);
