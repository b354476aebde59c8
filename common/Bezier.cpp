/*
 * Approximates the direction at t by subtracting two curve points 0.02 apart.
 */
#include "common/Bezier.h"

float BezierTangent(double t, float p0, float p1, float p2, float p3)
{
    return BezierPoint(t + 0.01, p0, p1, p2, p3) - BezierPoint(t - 0.01, p0, p1, p2, p3);
}
