#pragma once

// One coordinate of a cubic Bezier curve with control values p0..p3 at t.
// Inline: the curve walks evaluate it for x and y at the same t, which then
// share the powers of t.
inline float BezierPoint(double t, float p0, float p1, float p2, float p3)
{
    const double u = 1.0 - t;
    return static_cast<float>(u * u * u * p0 + 3.0 * t * u * u * p1 + 3.0 * t * t * u * p2 + t * t * t * p3);
}

// BezierPoint(t + 0.01) - BezierPoint(t - 0.01): a direction, deliberately
// not divided by the step, which is what the renderer expects.
float BezierTangent(double t, float p0, float p1, float p2, float p3);
