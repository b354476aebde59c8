#pragma once

#include "bench/RateReporter.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

// Runs every benchmark for a number of rounds (9 unless the command line
// says otherwise) with the rounds interleaved: each pass runs one round of
// every benchmark in a shuffled order, so that a spell of other work on the
// machine slows runs of every size alike instead of all runs of one size.
// Answers the exit code: timings never fail a run, errors do.
inline int RunInterleaved(int argc, char** argv, RateReporter& reporter)
{
    // Given first, so that the command line can still change them.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string rounds = "--benchmark_repetitions=9";
    arguments.insert(arguments.begin() + 1, {interleave.data(), rounds.data()});
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.ExitCode();
}
