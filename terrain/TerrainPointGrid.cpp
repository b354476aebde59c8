/*
 * Finds terrain points by position without searching them all. Points are numbered in the order
 * they are added, and those numbers must match the indices of the position and height arrays
 * passed to the searches. The fine cells list every point; the coarse cells list user points only,
 * with bounds around the cells they have used. Move must be told of each change of position or
 * kind, or later searches look in the wrong cell.
 */
#include "terrain/TerrainPointGrid.h"

#include <algorithm>
#include <cmath>

namespace
{

// Coordinates beyond this (the surface has no upper bound) share the outer
// cells instead of overflowing the cell number.
constexpr double FarthestCell = 1.0e15;

} // namespace

// Rounds down, so -0.5 falls in cell -1 and not in cell 0 with 0.5. The clamp comes before the
// cast, since casting a double too large for the integer is undefined.
std::int64_t TerrainPointGrid::CellOf(double coordinate, float size)
{
    const double cell = std::floor(coordinate / size);
    return static_cast<std::int64_t>(std::clamp(cell, -FarthestCell, FarthestCell));
}

// Different cells can share a key, so a search must still check the coordinates of the points it
// is given.
std::uint64_t TerrainPointGrid::Key(std::int64_t cx, std::int64_t cy)
{
    return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
}

void TerrainPointGrid::Clear()
{
    fine_.Clear();
    coarse_.Clear();
    inCoarse_.clear();
    listed_ = 0;
    anyUser_ = false;
}

void TerrainPointGrid::Add(const PlanPosition& position, bool user)
{
    const auto n = static_cast<std::uint32_t>(listed_++);
    fine_.Add(Key(CellOf(position.x, FineCell), CellOf(position.y, FineCell)), n);
    inCoarse_.push_back(user);
    if (!user)
        return;
    const std::int64_t cx = CellOf(position.x, CoarseCell);
    const std::int64_t cy = CellOf(position.y, CoarseCell);
    coarse_.Add(Key(cx, cy), n);
    TakeInCoarseCell(cx, cy);
}

// The bounds only grow until Clear: when a point in cell 5 moves to cell 3, bounds of 2 to 5 stay.
// They may be too wide but never leave out a listed user point.
void TerrainPointGrid::TakeInCoarseCell(std::int64_t cx, std::int64_t cy)
{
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

// `from` must be the position the point is listed under, as its key is what finds the old entry.
void TerrainPointGrid::Move(std::size_t n, const PlanPosition& from, const PlanPosition& to, bool user)
{
    if (n >= listed_)
        return;
    const auto index = static_cast<std::uint32_t>(n);
    const std::uint64_t fineFrom = Key(CellOf(from.x, FineCell), CellOf(from.y, FineCell));
    const std::uint64_t fineTo = Key(CellOf(to.x, FineCell), CellOf(to.y, FineCell));
    if (fineFrom != fineTo && fine_.Remove(fineFrom, index))
        fine_.Insert(fineTo, index);
    const std::int64_t cx = CellOf(to.x, CoarseCell);
    const std::int64_t cy = CellOf(to.y, CoarseCell);
    const std::uint64_t coarseFrom = Key(CellOf(from.x, CoarseCell), CellOf(from.y, CoarseCell));
    // Takes the point out if it stops being a user point or changes cell. Clearing the flag then
    // lets the code below list a moved point just as it lists a new user point.
    if (inCoarse_[n] && (!user || coarseFrom != Key(cx, cy)))
    {
        coarse_.Remove(coarseFrom, index);
        inCoarse_[n] = false;
    }
    if (!user || inCoarse_[n])
        return;
    coarse_.Insert(Key(cx, cy), index);
    inCoarse_[n] = true;
    TakeInCoarseCell(cx, cy);
}

// Gives the lowest index within a square of half-width reach, edges excluded, or -1. Nine cells
// are enough only while reach is no larger than FineCell.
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
                              // With point 12 found, a later cell is left at its first number of
                              // 12 or more, since nothing after it can be lower.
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
    // Equal coordinates fall in the same cell, so one cell is enough, and the first match ends the
    // search.
    fine_.ForEach(Key(CellOf(x, FineCell), CellOf(y, FineCell)),
                  [&](std::uint32_t n)
                  {
                      if (positions[n].x == x && positions[n].y == y && heights[n] == z)
                          found = n;
                      return found < 0;
                  });
    return found;
}
