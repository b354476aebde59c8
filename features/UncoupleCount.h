#pragma once

#include <algorithm>
#include <cstdint>

// A divider or splitter parts a train after so many vehicles, counted from
// the rear when the count is negative. No train is anywhere near this long;
// held to it, a count from a record or a page always has a negative.
inline constexpr std::int32_t MostVehiclesCounted = 9999;

inline std::int32_t HeldUncoupleCount(std::int32_t count)
{
    return std::clamp(count, -MostVehiclesCounted, MostVehiclesCounted);
}
