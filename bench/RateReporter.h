#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Keeps, besides printing it, the best value of one rate counter for every
// benchmark, by "<function>/<argument>": other work on the machine only ever
// slows a run, so the best of several runs is the one to compare.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    explicit RateReporter(std::string counter = "per_second") : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const auto counter = run.counters.find(counter_);
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && counter != run.counters.end())
            {
                double& best = rates[run.run_name.function_name + "/" + run.run_name.args];
                best = std::max(best, counter->second.value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> rates;

private:
    std::string counter_;
};
