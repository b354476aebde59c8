#pragma once

// One coordinate of a cubic Bezier curve with control values p0..p3 at t.
float BezierPoint(double t, float p0, float p1, float p2, float p3);

// BezierPoint(t + 0.01) - BezierPoint(t - 0.01): a direction, deliberately
// not divided by the step, which is what the renderer expects.
float BezierTangent(double t, float p0, float p1, float p2, float p3);
