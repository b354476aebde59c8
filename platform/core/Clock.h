#pragma once

#include <atomic>
#include <cstdint>

namespace platform
{

// Time as the program measures it: a 32-bit millisecond tick that wraps after
// about 49.7 days (code comparing ticks must subtract, never compare), and a
// monotonic high-resolution counter with its frequency in counts per second.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::uint32_t TickCount() const = 0;
    virtual std::int64_t HighResolutionCounter() const = 0;
    virtual std::int64_t HighResolutionFrequency() const = 0;
};

// The machine's monotonic clock; the tick counts from boot.
class SystemClock final : public Clock
{
public:
    std::uint32_t TickCount() const override;
    std::int64_t HighResolutionCounter() const override;
    std::int64_t HighResolutionFrequency() const override;
};

// A clock that moves only when told to, for tests. Its counter runs in
// microseconds and starts at 0 with the tick.
class ManualClock final : public Clock
{
public:
    static constexpr std::int64_t Frequency = 1000000;

    std::uint32_t TickCount() const override { return tick_.load(); }
    std::int64_t HighResolutionCounter() const override { return counter_.load(); }
    std::int64_t HighResolutionFrequency() const override { return Frequency; }

    // Moves the tick only; the counter stays.
    void SetTickCount(std::uint32_t tick) { tick_.store(tick); }
    // Moves both; the tick wraps past 0xFFFFFFFF.
    void AdvanceMilliseconds(std::uint32_t milliseconds);

private:
    std::atomic<std::uint32_t> tick_{0};
    std::atomic<std::int64_t> counter_{0};
};

// The clock all program code reads. SetCurrentClock(nullptr) goes back to the
// system clock; the clock set must outlive its use.
Clock& CurrentClock();
void SetCurrentClock(Clock* clock);

} // namespace platform
