/*
 * Divides index ranges among threads that claim slices from a shared atomic counter, so a fast
 * thread simply takes more of them. ForEachSliceInParallel serves a count known beforehand.
 * SlicesAsTheyCome serves a growing one: Publish raises the limit, its threads claim whole slices
 * below it and sleep on news_ in between, and Finish releases the short last slice. Either way the
 * first exception is stored under a mutex and thrown again on the calling thread after the helpers
 * are joined.
 */
#include "platform/core/ParallelSlices.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform
{

namespace
{

constexpr unsigned MostWorkers = 8;

} // namespace

unsigned ParallelWorkerCount()
{
    // The cores of the affinity mask, not of the machine: a process pinned
    // to two cores gains nothing from a third thread.
    static const unsigned count = []
    {
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        int cores = 0;
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        {
            cores = CPU_COUNT(&allowed);
        }
        // hardware_concurrency may itself return 0, which the clamp below raises to 1.
        if (cores <= 0)
        {
            cores = static_cast<int>(std::thread::hardware_concurrency());
        }
        return std::clamp(static_cast<unsigned>(cores), 1u, MostWorkers);
    }();
    return count;
}

void ForEachSliceInParallel(std::size_t count, std::size_t sliceSize,
                            const std::function<void(std::size_t begin, std::size_t end)>& work)
{
    if (count == 0)
    {
        return;
    }
    sliceSize = std::max<std::size_t>(sliceSize, 1);
    // Rounds up so the remainder gets a slice: 10 items in slices of 4 make 3, namely 0-4, 4-8 and
    // 8-10.
    const std::size_t slices = (count + sliceSize - 1) / sliceSize;
    const auto threads = static_cast<std::size_t>(std::min<std::size_t>(ParallelWorkerCount(), slices));
    // With one thread the whole range goes to a single call, so work can be given more than
    // sliceSize items.
    if (threads <= 1)
    {
        work(0, count);
        return;
    }

    std::atomic<std::size_t> nextSlice{0};
    std::atomic<bool> failed{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    auto takeSlices = [&]
    {
        try
        {
            // fetch_add gives each number to one thread, so relaxed order is enough; results reach
            // the caller through the joins below.
            for (std::size_t slice = nextSlice.fetch_add(1, std::memory_order_relaxed);
                 slice < slices && !failed.load(std::memory_order_relaxed);
                 slice = nextSlice.fetch_add(1, std::memory_order_relaxed))
            {
                const std::size_t begin = slice * sliceSize;
                work(begin, std::min(begin + sliceSize, count));
            }
        }
        catch (...)
        {
            const std::lock_guard lock(failureMutex);
            if (!failure)
            {
                failure = std::current_exception();
            }
            // The others finish the slice they are in and take no more.
            failed.store(true, std::memory_order_relaxed);
        }
    };
    {
        // The threads use the locals above by reference. This inner scope joins them before those
        // locals go away and before failure is read without the lock.
        std::vector<std::jthread> helpers;
        helpers.reserve(threads - 1);
        for (std::size_t i = 1; i < threads; ++i)
        {
            try
            {
                helpers.emplace_back(takeSlices);
            }
            catch (const std::system_error&)
            {
                // Fewer threads do the same work.
                break;
            }
        }
        takeSlices();
    }
    if (failure)
    {
        std::rethrow_exception(failure);
    }
}

SlicesAsTheyCome::SlicesAsTheyCome(std::size_t sliceSize,
                                   std::function<void(std::size_t begin, std::size_t end)> work)
    : sliceSize_(std::max<std::size_t>(sliceSize, 1)), work_(std::move(work))
{
    // With a single worker there are no helpers, and Finish does all the work on the calling
    // thread.
    const unsigned helpers = ParallelWorkerCount() - 1;
    threads_.reserve(helpers);
    for (unsigned i = 0; i < helpers; ++i)
    {
        try
        {
            // The thread may run at once; threads_ is the last member declared, so the others it
            // uses are already constructed.
            threads_.emplace_back([this] { TakeSlices(true); });
        }
        catch (const std::system_error&)
        {
            // Fewer threads do the same work.
            break;
        }
    }
}

SlicesAsTheyCome::~SlicesAsTheyCome()
{
    // The flag is set before news_ changes, so a thread woken by the change finds it. Clearing the
    // vector then joins them all.
    stopping_.store(true);
    news_.fetch_add(1);
    news_.notify_all();
    threads_.clear();
}

void SlicesAsTheyCome::Publish(std::size_t count)
{
    // The count is the total so far, not an increment. It is stored before news_ changes, so
    // whoever sees the news sees the items too.
    published_.store(count, std::memory_order_release);
    news_.fetch_add(1, std::memory_order_release);
    news_.notify_all();
}

void SlicesAsTheyCome::Finish(std::size_t count)
{
    published_.store(count, std::memory_order_release);
    // Set after the final count: a thread that sees the flag also sees that count, and cannot
    // mistake an earlier one for the end.
    finishing_.store(true, std::memory_order_release);
    news_.fetch_add(1, std::memory_order_release);
    news_.notify_all();
    TakeSlices(false);
    // What the threads did is seen here once they have ended.
    threads_.clear();
    if (failure_)
    {
        std::rethrow_exception(failure_);
    }
}

void SlicesAsTheyCome::TakeSlices(bool waiting)
{
    try
    {
        for (;;)
        {
            // Read before the other state. If something is published after this, news_ no longer
            // equals seen and the wait below returns at once, so no wake-up is lost.
            const std::uint32_t seen = news_.load(std::memory_order_acquire);
            if (stopping_.load(std::memory_order_relaxed))
            {
                return;
            }
            const bool finishing = finishing_.load(std::memory_order_acquire);
            const std::size_t available = published_.load(std::memory_order_acquire);
            std::size_t begin = taken_.load(std::memory_order_relaxed);
            bool worked = false;
            // With slices of 4 and 10 items in, 0-4 and 4-8 can go now; 8-10 waits for more items
            // or for finishing.
            while (begin + sliceSize_ <= available || (finishing && begin < available))
            {
                const std::size_t end = std::min(begin + sliceSize_, available);
                // On failure begin is reloaded with the current value, and the loop condition is
                // tested again before another try.
                if (taken_.compare_exchange_weak(begin, end, std::memory_order_relaxed))
                {
                    work_(begin, end);
                    worked = true;
                    break;
                }
            }
            if (worked)
            {
                continue;
            }
            // Nothing is left to claim. Slices other threads are still doing are waited for by the
            // join in Finish.
            if (finishing || !waiting)
            {
                return;
            }
            news_.wait(seen, std::memory_order_acquire);
        }
    }
    catch (...)
    {
        const std::lock_guard lock(failureMutex_);
        if (!failure_)
        {
            failure_ = std::current_exception();
        }
        stopping_.store(true);
    }
}

} // namespace platform
