#pragma once

#include <array>
#include <cstdint>

// The tree tool's brush: which tree kinds it plants, how big, how thickly
// and how regularly.
struct TreeBrush
{
    static constexpr int KindCount = 20;

    // Non-zero where the kind may be planted.
    std::array<std::int32_t, KindCount> kinds{};
    float minSize = 0.0f;
    float maxSize = 0.0f;
    // Trees per unit of stroke length, halved; also the grid's fineness.
    float density = 0.0f;
    // How far, at most, a tree strays from its place on the stroke.
    float scatter = 0.0f;
    // Across the stroke; 0 plants along the stroke alone.
    float width = 0.0f;
    // Plants on a grid of spacing 1 / density instead of at random.
    std::int32_t grid = 0;
};
