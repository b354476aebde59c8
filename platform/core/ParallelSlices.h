#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform
{

// How many threads share work that falls apart into independent pieces: the
// cores this process may run on, at most 8.
unsigned ParallelWorkerCount();

// Calls work(begin, end) for consecutive slices of [0, count), each index in
// exactly one slice, on up to ParallelWorkerCount() threads (the calling
// one among them), and returns when every slice is done. The slices go to
// whichever thread is free, so `work` must give the same outcome whatever
// thread runs a slice and in whatever order: each slice writes only what
// belongs to its own indices. The first exception a slice throws is thrown
// again here, once every thread has stopped.
void ForEachSliceInParallel(std::size_t count, std::size_t sliceSize,
                            const std::function<void(std::size_t begin, std::size_t end)>& work);

// Work on items that come in one after another, done while more come: up to
// ParallelWorkerCount() - 1 threads of its own call work(begin, end) for
// consecutive slices of the items published so far, each slice once all its
// items are in. Finish hands out the rest, the calling thread working
// along, and returns once every item is done; `work` keeps the rules of
// ForEachSliceInParallel, and must not touch what the publishing thread
// changes meanwhile. Destroyed unfinished, the threads stop after the
// slices they are doing.
class SlicesAsTheyCome
{
public:
    SlicesAsTheyCome(std::size_t sliceSize, std::function<void(std::size_t begin, std::size_t end)> work);
    ~SlicesAsTheyCome();
    SlicesAsTheyCome(const SlicesAsTheyCome&) = delete;
    SlicesAsTheyCome& operator=(const SlicesAsTheyCome&) = delete;

    // Items [0, count) are in: what `work` reads of them is written.
    void Publish(std::size_t count);
    // Every item is in; the first exception a slice threw is thrown again.
    void Finish(std::size_t count);

private:
    // Takes slices until none is left to take; while `waiting` and not
    // finishing, sleeps until more items come.
    void TakeSlices(bool waiting);

    std::size_t sliceSize_;
    std::function<void(std::size_t begin, std::size_t end)> work_;
    std::atomic<std::size_t> published_{0};
    std::atomic<std::size_t> taken_{0};
    std::atomic<bool> finishing_{false};
    std::atomic<bool> stopping_{false};
    // Changes whenever a sleeping thread has something to look at.
    std::atomic<std::uint32_t> news_{0};
    std::mutex failureMutex_;
    std::exception_ptr failure_;
    std::vector<std::jthread> threads_;
};

} // namespace platform
