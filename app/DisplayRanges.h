#pragma once

#include <array>
#include <cstdint>

// The drawing ranges in force, in metres, program-wide: what the views draw
// and what a layout stores and brings back with it. The order is the
// layout file's.
struct DisplayRanges
{
    enum Index
    {
        Terrain,
        Steam,
        Trains,
        Scenery,
        Track,
        Signals,
        OverheadLine,
        Count
    };

    std::array<std::int32_t, Count> metres;
};

extern DisplayRanges DisplayRangesInForce;

// Every range, from a layout file, the settings or a page, is whole metres
// from 0 to this: the views walk a square of cells that wide around the eye
// each frame, and count its cells in 16 bits.
inline constexpr std::int32_t MostDisplayRange = 100000;
std::int32_t HeldDisplayRange(double metres);

// Back to the ranges of the program settings, as a view does when it is
// reset.
void ResetDisplayRanges();
