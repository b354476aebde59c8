#include "terrain/PolygonRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// Truncated toward zero as the window system's integer points were; a value
// beyond the int range (or not a number) cannot be a grid point.
std::optional<long long> GridValue(float value, float factor)
{
    const double scaled = std::trunc(static_cast<double>(value) / factor);
    if (!(std::fabs(scaled) <= std::numeric_limits<int>::max() / 2))
        return std::nullopt;
    return static_cast<long long>(scaled);
}

} // namespace

std::optional<PolygonRegion> PolygonRegion::Make(const std::vector<DigitisedPoint>& line, float factor)
{
    PolygonRegion region;
    for (const DigitisedPoint& point : line)
    {
        const auto x = GridValue(point.x, factor);
        const auto y = GridValue(point.y, factor);
        if (!x || !y)
            return std::nullopt;
        region.corners_.push_back({*x, *y});
    }
    if (region.corners_.size() < 3)
        return std::nullopt;

    // Twice the enclosed area, by the shoelace sum; none means no inside.
    long long doubleArea = 0;
    long long left = region.corners_[0].x, right = left, top = region.corners_[0].y, bottom = top;
    for (std::size_t i = 0; i < region.corners_.size(); ++i)
    {
        const Corner& a = region.corners_[i];
        const Corner& b = region.corners_[(i + 1) % region.corners_.size()];
        doubleArea += a.x * b.y - b.x * a.y;
        left = std::min(left, a.x);
        right = std::max(right, a.x);
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
    }
    if (doubleArea == 0 || left == right || top == bottom)
        return std::nullopt;
    region.bounds_ = {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right),
                      static_cast<int>(bottom)};
    return region;
}

bool PolygonRegion::Contains(int x, int y) const
{
    if (x < bounds_.left || x >= bounds_.right || y < bounds_.top || y >= bounds_.bottom)
        return false;
    // Winding number about the square's centre (x + 1/2, y + 1/2), in doubled
    // coordinates so that everything stays whole: the centre lies on no
    // horizontal edge, and an edge it lies on counts as it does for a
    // half-open span, the same on every side.
    const long long px = 2LL * x + 1;
    const long long py = 2LL * y + 1;
    int winding = 0;
    for (std::size_t i = 0; i < corners_.size(); ++i)
    {
        const Corner& a = corners_[i];
        const Corner& b = corners_[(i + 1) % corners_.size()];
        const long long ax = 2 * a.x, ay = 2 * a.y, bx = 2 * b.x, by = 2 * b.y;
        const long long side = (bx - ax) * (py - ay) - (px - ax) * (by - ay);
        if (ay <= py && by > py && side > 0)
            ++winding;
        else if (ay > py && by <= py && side < 0)
            --winding;
    }
    return winding != 0;
}
