/*
 * Evaluates single coordinates of a cubic Bezier through Bernstein weights computed in double.
 */
#include "network/Bezier.h"

float BezierPoint(double t, float p0, float p1, float p2, float p3)
{
    const double u = 1.0 - t;
    return static_cast<float>(u * u * u * p0 + 3.0 * t * u * u * p1 + 3.0 * t * t * u * p2 + t * t * t * p3);
}

float BezierTangent(double t, float p0, float p1, float p2, float p3)
{
    // At t = 0 the lower sample sits at -0.01, where the cubic still extends.
    return BezierPoint(t + 0.01, p0, p1, p2, p3) - BezierPoint(t - 0.01, p0, p1, p2, p3);
}
