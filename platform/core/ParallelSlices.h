#pragma once

#include <cstddef>
#include <functional>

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

} // namespace platform
