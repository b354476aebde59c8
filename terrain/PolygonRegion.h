#pragma once

#include "terrain/DigitisedLine.h"

#include <optional>
#include <vector>

// The area a traced outline encloses, on a whole-number grid: the line's
// points divided by a factor and truncated, filled by the winding rule. As
// with a region of the window system, a grid point on the outline's left or
// top (lowest x or y) edge is inside and one on its right or bottom edge is
// not: the point stands for the unit square to its right and below it, taken
// at that square's centre.
class PolygonRegion
{
public:
    struct Box
    {
        int left = 0;
        int top = 0;
        int right = 0; // the first column past the region
        int bottom = 0; // the first row past the region
    };

    // None when the outline encloses no area (fewer than three points, or
    // all on one line across the grid).
    static std::optional<PolygonRegion> Make(const std::vector<DigitisedPoint>& line, float factor);

    bool Contains(int x, int y) const;
    const Box& Bounds() const { return bounds_; }

private:
    struct Corner
    {
        long long x;
        long long y;
    };
    std::vector<Corner> corners_;
    Box bounds_;
};
