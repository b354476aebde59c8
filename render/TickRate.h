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

// The running average of the real time between ticks, for the frame rate
// the status bar shows.
struct TickRate
{
    std::uint32_t averageMilliseconds = 0;
    std::uint32_t previousTick = 0;

    void Record(std::uint32_t now)
    {
        if (previousTick != 0)
            averageMilliseconds = (averageMilliseconds + (now - previousTick)) >> 1;
        previousTick = now;
    }
    double FramesPerSecond() const { return 1000.0 / averageMilliseconds; }
};
