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

// Back to the ranges of the program settings, as a view does when it is
// reset.
void ResetDisplayRanges();
