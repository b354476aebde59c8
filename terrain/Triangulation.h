#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// A plan position handed to the triangulation.
struct PlanPosition
{
    float x;
    float y;
};

using TerrainTriangle = std::array<std::int32_t, 3>;

// The Delaunay triangulation of `count` plan positions by divide and conquer.
// Writes at most `capacity` triangles, each as three indices into
// `positions` with the smallest first and the other two ascending, and
// answers how many it wrote. Fewer than three distinct positions give none.
// Positions that coincide in plan take part once, under the smallest index.
std::size_t TriangulateTerrain(const PlanPosition* positions, std::size_t count, TerrainTriangle* triangles,
                               std::size_t capacity);
