#pragma once

#include "bench/RateReporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Runs the benchmarks with their repetitions interleaved, so that a spell of
// other work on the machine slows runs of every size alike instead of all
// runs of one size; the reporter keeps the best of each.
inline void RunInterleaved(int argc, char** argv, RateReporter& reporter)
{
    // Given first, so that the command line can still turn it off.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
