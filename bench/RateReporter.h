#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The middle and the extremes of a set of measurements.
struct Spread
{
    double median = 0.0;
    double lowest = 0.0;
    double highest = 0.0;
};

inline Spread SpreadOf(std::vector<double> values)
{
    if (values.empty())
    {
        return {};
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median =
        values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    return {median, values.front(), values.back()};
}

// Prints every round as Google Benchmark does and then, for every benchmark
// ("<function>/<argument>", or the function alone), the median and the range over all its rounds of
// the wall clock and CPU time of one iteration and of one rate counter (Google
// Benchmark divides a rate by the CPU time). Every
// round counts, the first included: a cold first round shows as the top of
// the range, never as a dropped figure. Timings never decide the exit code;
// only a benchmark that reported an error does.
class RateReporter : public benchmark::ConsoleReporter
{
public:
    explicit RateReporter(std::string counter = "per_second") : counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.run_type != Run::RT_Iteration)
            {
                continue;
            }
            const std::string& args = run.run_name.args;
            const std::string name = run.run_name.function_name + (args.empty() ? "" : "/" + args);
            if (run.error_occurred || run.iterations == 0)
            {
                failed_.push_back(name + ": " + run.error_message);
                continue;
            }
            Rounds& rounds = rounds_[name];
            if (rounds.wall.empty())
            {
                order_.push_back(name);
            }
            const double iterations = static_cast<double>(run.iterations);
            rounds.wall.push_back(run.real_accumulated_time / iterations);
            rounds.cpu.push_back(run.cpu_accumulated_time / iterations);
            const auto counter = run.counters.find(counter_);
            if (counter != run.counters.end())
            {
                rounds.rate.push_back(counter->second.value);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nMedian [lowest .. highest] over interleaved rounds, every round counted:\n");
        std::printf("%-32s %6s  %-30s  %-30s  %s\n", "benchmark", "rounds", "wall clock / iteration",
                    "CPU / iteration", counter_.c_str());
        for (const std::string& name : order_)
        {
            const Rounds& rounds = rounds_.at(name);
            std::printf("%-32s %6zu  %-30s  %-30s  %s\n", name.c_str(), rounds.wall.size(),
                        TimeText(SpreadOf(rounds.wall)).c_str(), TimeText(SpreadOf(rounds.cpu)).c_str(),
                        rounds.rate.empty() ? "-" : RateText(SpreadOf(rounds.rate)).c_str());
        }
        for (const std::string& failure : failed_)
        {
            std::printf("FAILED %s\n", failure.c_str());
        }
    }

    // Prints how much more a round of `larger` costs than one of `smaller`
    // for each unit of work, `work` being how many times the work of
    // `smaller` it does (1.0: cost grows with the work alone). The rounds run
    // in the same interleaved pass are paired, so a busy spell on the machine
    // weighs on both sides of a ratio. Answers the median of the CPU time
    // ratio, or nothing when either benchmark did not run.
    std::optional<double> PrintRatio(const std::string& smaller, const std::string& larger, double work) const
    {
        const auto small = rounds_.find(smaller);
        const auto large = rounds_.find(larger);
        if (small == rounds_.end() || large == rounds_.end())
        {
            return std::nullopt;
        }
        const Spread wall = PairedRatio(small->second.wall, large->second.wall, work);
        const Spread cpu = PairedRatio(small->second.cpu, large->second.cpu, work);
        std::printf("%s against %s, cost per unit of work: wall %.2f [%.2f .. %.2f], CPU %.2f [%.2f .. %.2f]\n",
                    larger.c_str(), smaller.c_str(), wall.median, wall.lowest, wall.highest, cpu.median,
                    cpu.lowest, cpu.highest);
        return cpu.median;
    }

    // The rate counter's spread over the rounds of one benchmark; nothing
    // when it did not run or has no such counter.
    std::optional<Spread> RateOf(const std::string& name) const
    {
        const auto rounds = rounds_.find(name);
        if (rounds == rounds_.end() || rounds->second.rate.empty())
        {
            return std::nullopt;
        }
        return SpreadOf(rounds->second.rate);
    }

    // Zero, or one when a benchmark reported an error.
    int ExitCode() const { return failed_.empty() ? 0 : 1; }

private:
    struct Rounds
    {
        std::vector<double> wall;
        std::vector<double> cpu;
        std::vector<double> rate;
    };

    static Spread PairedRatio(const std::vector<double>& small, const std::vector<double>& large, double work)
    {
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(small.size(), large.size()); ++i)
        {
            ratios.push_back(large[i] / small[i] / work);
        }
        return SpreadOf(std::move(ratios));
    }

    static std::string TimeText(const Spread& seconds)
    {
        static const std::pair<double, const char*> units[] = {{1.0, "s"}, {1e-3, "ms"}, {1e-6, "us"}};
        std::pair<double, const char*> unit = {1e-9, "ns"};
        for (const auto& candidate : units)
        {
            if (seconds.median >= candidate.first)
            {
                unit = candidate;
                break;
            }
        }
        char text[96];
        std::snprintf(text, sizeof text, "%.4g %s [%.4g .. %.4g]", seconds.median / unit.first, unit.second,
                      seconds.lowest / unit.first, seconds.highest / unit.first);
        return text;
    }

    static std::string RateText(const Spread& rate)
    {
        char text[96];
        std::snprintf(text, sizeof text, "%.4g/s [%.4g .. %.4g]", rate.median, rate.lowest, rate.highest);
        return text;
    }

    std::string counter_;
    std::map<std::string, Rounds> rounds_;
    std::vector<std::string> order_;
    std::vector<std::string> failed_;
};
