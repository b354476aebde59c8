/*
 * Supplies time from the steady clock or from one moved by hand, through a program-wide pointer
 * that starts at the system clock.
 */
#include "platform/core/Clock.h"

#include <chrono>

namespace platform
{
namespace
{

SystemClock systemClock;
std::atomic<Clock*> currentClock{&systemClock};

} // namespace

std::uint32_t SystemClock::TickCount() const
{
    const auto sinceStart = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so 4294967296 ms reads as 0.
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(sinceStart).count());
}

std::int64_t SystemClock::HighResolutionCounter() const
{
    return static_cast<std::int64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

std::int64_t SystemClock::HighResolutionFrequency() const
{
    using Period = std::chrono::steady_clock::period;
    return static_cast<std::int64_t>(Period::den / Period::num);
}

void ManualClock::AdvanceMilliseconds(std::uint32_t milliseconds)
{
    tick_.fetch_add(milliseconds);
    // Converts to microsecond counts: 5 ms adds 5 * (1000000 / 1000) = 5000.
    counter_.fetch_add(static_cast<std::int64_t>(milliseconds) * (Frequency / 1000));
}

Clock& CurrentClock()
{
    return *currentClock.load(std::memory_order_acquire);
}

void SetCurrentClock(Clock* clock)
{
    // The release store pairs with the acquire load in CurrentClock, so a thread that gets the new
    // pointer also sees the setup done before this call.
    currentClock.store(clock != nullptr ? clock : &systemClock, std::memory_order_release);
}

} // namespace platform
