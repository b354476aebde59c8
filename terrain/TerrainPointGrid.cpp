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
    fine_.Clear();
    coarse_.Clear();
    listed_ = 0;
    anyUser_ = false;
}

void TerrainPointGrid::Add(const PlanPosition& position, bool user)
{
    const auto n = static_cast<std::uint32_t>(listed_++);
    fine_.Add(Key(CellOf(position.x, FineCell), CellOf(position.y, FineCell)), n);
    if (!user)
        return;
    const std::int64_t cx = CellOf(position.x, CoarseCell);
    const std::int64_t cy = CellOf(position.y, CoarseCell);
    coarse_.Add(Key(cx, cy), n);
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
            // Each cell lists its points in index order.
            fine_.ForEach(Key(ix, iy),
                          [&](std::uint32_t n)
                          {
                              if (found >= 0 && n >= found)
                                  return false;
                              const PlanPosition& p = positions[n];
                              if (std::fabs(p.x - x) < reach && std::fabs(p.y - y) < reach)
                              {
                                  found = n;
                                  return false;
                              }
                              return true;
                          });
        }
    }
    return found;
}

std::int64_t TerrainPointGrid::FindExact(const std::vector<PlanPosition>& positions, const std::vector<float>& heights,
                                         float x, float y, float z) const
{
    std::int64_t found = -1;
    fine_.ForEach(Key(CellOf(x, FineCell), CellOf(y, FineCell)),
                  [&](std::uint32_t n)
                  {
                      if (positions[n].x == x && positions[n].y == y && heights[n] == z)
                          found = n;
                      return found < 0;
                  });
    return found;
}
