#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

class cTrackDoc;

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

    bool InArea(float x, float y) const
    {
        return areaOnly == 0 || (areaMinX <= x && x <= areaMaxX && areaMinY <= y && y <= areaMaxY);
    }
    void Apply(float& x, float& y, float& z) const
    {
        if (rotate == 0)
        {
            x = x * sx + x0;
            y = y * sy + y0;
            z = z * sz + z0;
            return;
        }
        const double dx = x - x0;
        const double dy = y - y0;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double alpha = std::atan2(dy, dx) - GetRotationAngle();
        x = static_cast<float>(r * std::cos(alpha) + x0);
        y = static_cast<float>(r * std::sin(alpha) + y0);
    }
    void ApplyXY(float& x, float& y) const
    {
        float z = 0.0f;
        Apply(x, y, z);
    }
};

// Moves every node (with its links and features), scenery item, tree, cell
// label, terrain point and train vehicle the transform covers. Refuses, with
// a message to the person and changing nothing, when the result would leave
// the map; answers whether the layout was transformed.
bool TransformLayout(cTrackDoc& document, LayoutTransform& transform);
// TransformLayout as the Shift and Rotate Layout commands do it: afterwards
// every scenery item and tree takes its height again from the track or the
// ground it now stands on, and the trees are drawn anew.
bool TransformLayoutOntoGround(cTrackDoc& document, LayoutTransform& transform);
