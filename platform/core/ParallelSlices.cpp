#include "platform/core/ParallelSlices.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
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
    const std::size_t slices = (count + sliceSize - 1) / sliceSize;
    const auto threads = static_cast<std::size_t>(std::min<std::size_t>(ParallelWorkerCount(), slices));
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
            failed.store(true, std::memory_order_relaxed);
        }
    };
    {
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

} // namespace platform
