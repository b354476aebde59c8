// Running scripts: a loop of integer assignments and comparisons should run
// at least 5 million statements per second, and raising an event that the
// script has no handler for should cost less than 100 ns. per_second counts
// statements for the loop and events for the dispatch.

#include "app/ScriptOutput.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "script/Script.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int Passes = 10000;
// Per pass: the assignment of i, that of k, the "if(" and its assignment.
constexpr int StatementsPerPass = 4;

void IntegerLoop(benchmark::State& state)
{
    cScript script("bench");
    script.Load("Init()\n{\nint i;\nint k;\nint n;\n}\nF()\n{\ni = 0;\nn = 0;\nwhile(i < " +
                std::to_string(Passes) + ")\n{\ni = i + 1;\nk = i * 2 % 7;\nif(k >= 3)\nn = n + 1;\n}\n}");
    for (auto _ : state)
        benchmark::DoNotOptimize(script.CallFunction("F()", nullptr, {}));
    ClearScriptOutput();
    state.counters["per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * Passes * StatementsPerPass, benchmark::Counter::kIsRate);
}

void EventWithoutHandler(benchmark::State& state)
{
    cScript script("bench");
    script.Load("Init()\n{\nint i;\n}\nOnSignal()\n{\ni = 1;\n}");
    for (auto _ : state)
    {
        script.OnTimer();
        benchmark::ClobberMemory();
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(IntegerLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(EventWithoutHandler)->Unit(benchmark::kNanosecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter;
    return RunInterleaved(argc, argv, reporter);
}
