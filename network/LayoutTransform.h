#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A shift and scale, or a rotation about a point, of the whole layout or of
// the part inside a rectangle. The walk over the layout records what it has
// moved, so that an element that changes cell on the way is not moved twice.
struct LayoutTransform
{
    // Nodes, scenery items and cell labels moved so far.
    std::vector<const void*> moved;
    // Shift: offsets added after scaling. Rotation: the centre.
    float x0 = 0.0f;
    float y0 = 0.0f;
    float z0 = 0.0f;
    std::int32_t areaOnly = 0;
    std::int32_t rotate = 0;
    float areaMinX = 0.0f;
    float areaMaxX = 0.0f;
    float areaMaxY = 0.0f;
    float areaMinY = 0.0f;
    // Shift: scale factors. Rotation: sx is the angle in radians, clockwise
    // seen from above like a compass heading.
    float sx = 1.0f;
    float sy = 1.0f;
    float sz = 1.0f;

    bool IsMoved(const void* element) const
    {
        return std::find(moved.begin(), moved.end(), element) != moved.end();
    }
    // Answers false when the element was listed already.
    bool MarkMoved(const void* element)
    {
        if (IsMoved(element))
        {
            return false;
        }
        moved.push_back(element);
        return true;
    }
    float GetRotationAngle() const { return sx; }
};
