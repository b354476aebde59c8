#pragma once

#include "terrain/PointCells.h"
#include "terrain/Triangulation.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Where the points of a terrain surface lie, so that adding a point looks only
// at its neighbourhood instead of at every point. It holds point indices;
// positions and flags are read from the surface's own arrays, so erasing a
// user point needs no update here, while moving or dropping points does
// (the surface then moves the point here, or starts the grid afresh).
class TerrainPointGrid
{
public:
    void Clear();
    // Points listed so far: the surface's points below this index.
    std::size_t GetListedCount() const { return listed_; }
    // Lists the next point; `user` when it is a user point now.
    void Add(const PlanPosition& position, bool user);
    // Lists point n, listed at `from`, at `to` instead; `user` when it is a
    // user point now. A point not listed yet is left to be listed.
    void Move(std::size_t n, const PlanPosition& from, const PlanPosition& to, bool user);

    // The first point, in index order, nearer than `reach` in both x and y.
    // -1 when there is none.
    std::int64_t FindNear(const std::vector<PlanPosition>& positions, float x, float y, float reach) const;
    // Calls visit(n) for every point that may lie nearer than `reach` to
    // (x, y), and others near it; a point may come twice.
    template <typename Visit> void ForEachNear(float x, float y, float reach, Visit&& visit) const;
    // The first point of exactly that plan position and height; -1 when none.
    std::int64_t FindExact(const std::vector<PlanPosition>& positions, const std::vector<float>& heights,
                           float x, float y, float z) const;
    // The user point nearest to (x, y) by |dx| + |dy|, strictly nearer than
    // `limit`; of equal distances the first in index order. -1 when none.
    // `isUser` tells whether an index is still a user point.
    template <typename IsUser>
    std::int64_t FindNearestUser(const std::vector<PlanPosition>& positions, float x, float y, float limit,
                                 IsUser isUser) const;

private:
    static constexpr float FineCell = 1.0f;
    static constexpr float CoarseCell = 64.0f;

    static std::int64_t CellOf(double coordinate, float size);
    static std::uint64_t Key(std::int64_t cx, std::int64_t cy);
    // Widens the bounds of the coarse cells to take in (cx, cy).
    void TakeInCoarseCell(std::int64_t cx, std::int64_t cy);

    // Every point in small cells, for the duplicate tests.
    PointCells fine_;
    // User points in larger cells, for the nearest-texture search.
    PointCells coarse_;
    // Whether the coarse cells list each point.
    std::vector<bool> inCoarse_;
    std::size_t listed_ = 0;
    bool anyUser_ = false;
    std::int64_t minX_ = 0, maxX_ = 0, minY_ = 0, maxY_ = 0;
};

template <typename Visit>
void TerrainPointGrid::ForEachNear(float x, float y, float reach, Visit&& visit) const
{
    if (!std::isfinite(x) || !std::isfinite(y) || !(reach >= 0.0f && reach < 1000.0f))
        return;
    // A cell more on each side covers the rounding of the distance taken
    // in float.
    const double margin = static_cast<double>(reach) + FineCell;
    const std::int64_t lastX = CellOf(static_cast<double>(x) + margin, FineCell);
    const std::int64_t lastY = CellOf(static_cast<double>(y) + margin, FineCell);
    for (std::int64_t ix = CellOf(static_cast<double>(x) - margin, FineCell); ix <= lastX; ++ix)
    {
        for (std::int64_t iy = CellOf(static_cast<double>(y) - margin, FineCell); iy <= lastY; ++iy)
        {
            fine_.ForEach(Key(ix, iy),
                          [&](std::uint32_t n)
                          {
                              visit(static_cast<std::size_t>(n));
                              return true;
                          });
        }
    }
}

template <typename IsUser>
std::int64_t TerrainPointGrid::FindNearestUser(const std::vector<PlanPosition>& positions, float x, float y,
                                               float limit, IsUser isUser) const
{
    if (!anyUser_)
        return -1;
    const std::int64_t cx = CellOf(x, CoarseCell);
    const std::int64_t cy = CellOf(y, CoarseCell);
    float best = limit;
    std::int64_t found = -1;
    const auto visit = [&](std::int64_t ix, std::int64_t iy)
    {
        if (ix < minX_ || ix > maxX_ || iy < minY_ || iy > maxY_)
            return;
        coarse_.ForEach(Key(ix, iy),
                        [&](std::uint32_t n)
                        {
                            if (!isUser(n))
                                return true;
                            const PlanPosition& p = positions[n];
                            const float d = std::fabs(p.x - x) + std::fabs(p.y - y);
                            if (d < best || (d == best && found >= 0 && n < found))
                            {
                                best = d;
                                found = n;
                            }
                            return true;
                        });
    };
    // Rings of cells outward; a ring r lies at least (r - 1) cells away, so
    // the search ends once that exceeds the best distance, or once the ring
    // holds every listed cell.
    for (std::int64_t r = 0;; ++r)
    {
        if (r > 0 && static_cast<float>(r - 1) * CoarseCell > best)
            break;
        if (cx - r < minX_ && cx + r > maxX_ && cy - r < minY_ && cy + r > maxY_)
            break;
        for (std::int64_t i = -r; i <= r; ++i)
        {
            visit(cx + i, cy - r);
            if (r > 0)
                visit(cx + i, cy + r);
        }
        for (std::int64_t j = -r + 1; j <= r - 1; ++j)
        {
            visit(cx - r, cy + j);
            visit(cx + r, cy + j);
        }
    }
    return found;
}
