#pragma once

#include "platform/core/Clock.h"

#include <atomic>
#include <cstdint>

// A counter that moves on by a fixed step each time it is read, so that
// every timed piece of work takes a known number of counts.
class SteppingClock final : public platform::Clock
{
public:
    SteppingClock(std::int64_t step, std::int64_t frequency, std::int64_t start = 0)
        : step_(step), frequency_(frequency), counter_(start)
    {
    }

    std::uint32_t TickCount() const override { return 0; }
    std::int64_t HighResolutionCounter() const override { return counter_.fetch_add(step_) + step_; }
    std::int64_t HighResolutionFrequency() const override { return frequency_; }

private:
    std::int64_t step_;
    std::int64_t frequency_;
    mutable std::atomic<std::int64_t> counter_;
};
