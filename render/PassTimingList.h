#pragma once

#include "render/ScenePasses.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One line of the frame statistics' list of scene pass times.
struct PassTimingLine
{
    std::string text;
    // 0xAARRGGBB.
    std::uint32_t colour = 0;

    bool operator==(const PassTimingLine&) const = default;
};

using PassTimings = std::array<std::int64_t, ScenePasses::Count>;

// Nine of the scene passes, each as "%03d <name>" with its time in thousands
// of counter ticks, the longest first; of equal times the pass listed
// earlier comes first.
std::vector<PassTimingLine> PassTimingList(const PassTimings& timings);
