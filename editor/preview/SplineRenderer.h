#pragma once

#include <array>
#include <string>

class cLibraryEntry;
class cModelState;
class dxD3DApp;

// A point of a curve in model coordinates: across, along, up.
using SplinePoint = std::array<float, 3>;

// Draws a model bent along the Bezier curve p0..p3 in `segments` steps: its
// cross-sections (fills, rails, sleepers, conductors) as one strip each,
// its components repeated at their spacing. `state` guards the placed
// models against holding themselves.
void RenderSpline(cLibraryEntry& entry, dxD3DApp& dx, int pass, const SplinePoint& p0, const SplinePoint& p1,
                  const SplinePoint& p2, const SplinePoint& p3, int segments, cModelState& state);

// The repeat length (metres) a texture name gives with its "N/" prefix, 1
// without one or for 0, and the file name after it.
struct SplineTexture
{
    float repeat = 1.0f;
    std::string name;
};
SplineTexture ReadSplineTexture(const std::string& name);
