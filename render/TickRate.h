#pragma once

#include <cstdint>

// The simulated seconds of one tick: the real milliseconds since the last
// tick times the speed factor, at most 2.0, so a long stall (a box, a slow
// frame) never throws trains far ahead.
inline float TickSeconds(std::uint32_t elapsedMilliseconds, int speedFactor)
{
    const float dt = static_cast<float>(speedFactor) * static_cast<float>(elapsedMilliseconds) / 1000.0f;
    return dt > 2.0f ? 2.0f : dt;
}
