#include "terrain/TerrainPointGrid.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float FineCell = 1.0f;
// Coordinates beyond this (the surface has no upper bound) share the outer
// cells instead of overflowing the cell number.
constexpr double FarthestCell = 1.0e15;

} // namespace

std::int64_t TerrainPointGrid::CellOf(float coordinate, float size)
{
    const double cell = std::floor(static_cast<double>(coordinate) / size);
    return static_cast<std::int64_t>(std::clamp(cell, -FarthestCell, FarthestCell));
}

std::uint64_t TerrainPointGrid::Key(std::int64_t cx, std::int64_t cy)
{
    return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
}

void TerrainPointGrid::Clear()
{
    fine_.clear();
    coarse_.clear();
    listed_ = 0;
    anyUser_ = false;
}

void TerrainPointGrid::Add(const PlanPosition& position, bool user)
{
    const auto n = static_cast<std::uint32_t>(listed_++);
    fine_[Key(CellOf(position.x, FineCell), CellOf(position.y, FineCell))].push_back(n);
    if (!user)
        return;
    const std::int64_t cx = CellOf(position.x, CoarseCell);
    const std::int64_t cy = CellOf(position.y, CoarseCell);
    coarse_[Key(cx, cy)].push_back(n);
    if (!anyUser_)
    {
        minX_ = maxX_ = cx;
        minY_ = maxY_ = cy;
        anyUser_ = true;
    }
    minX_ = std::min(minX_, cx);
    maxX_ = std::max(maxX_, cx);
    minY_ = std::min(minY_, cy);
    maxY_ = std::max(maxY_, cy);
}

std::int64_t TerrainPointGrid::FindNear(const std::vector<PlanPosition>& positions, float x, float y,
                                        float reach) const
{
    const std::int64_t cx = CellOf(x, FineCell);
    const std::int64_t cy = CellOf(y, FineCell);
    std::int64_t found = -1;
    for (std::int64_t ix = cx - 1; ix <= cx + 1; ++ix)
    {
        for (std::int64_t iy = cy - 1; iy <= cy + 1; ++iy)
        {
            const auto cell = fine_.find(Key(ix, iy));
            if (cell == fine_.end())
                continue;
            // Each cell lists its points in index order.
            for (const std::uint32_t n : cell->second)
            {
                if (found >= 0 && n >= found)
                    break;
                const PlanPosition& p = positions[n];
                if (std::fabs(p.x - x) < reach && std::fabs(p.y - y) < reach)
                {
                    found = n;
                    break;
                }
            }
        }
    }
    return found;
}

std::int64_t TerrainPointGrid::FindExact(const std::vector<PlanPosition>& positions, const std::vector<float>& heights,
                                         float x, float y, float z) const
{
    const auto cell = fine_.find(Key(CellOf(x, FineCell), CellOf(y, FineCell)));
    if (cell == fine_.end())
        return -1;
    for (const std::uint32_t n : cell->second)
    {
        if (positions[n].x == x && positions[n].y == y && heights[n] == z)
            return n;
    }
    return -1;
}
