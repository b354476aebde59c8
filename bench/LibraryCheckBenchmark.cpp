// "Check Library" on generated libraries of 1 000 and 10 000 stock models
// (folders of a hundred files, each file a model with a brake component it
// includes, a texture and a name defined twice in every tenth file). Wanted:
// the time per model within 1.3 times between the two sizes: the lists of
// names defined and missing are looked up, not searched. Figures are medians
// over interleaved rounds, with their range.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "editor/LibraryCheck.h"
#include "platform/core/Host.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>

namespace
{

constexpr int SmallLibrary = 1000;
constexpr int LargeLibrary = 10000;
constexpr double LargestPerModelRatio = 1.3;

std::filesystem::path LibraryFolder(int models)
{
    return std::filesystem::temp_directory_path() /
           ("library-check-benchmark-" + std::to_string(::getpid())) / std::to_string(models);
}

const std::filesystem::path& LibraryOf(int models)
{
    static std::map<int, std::filesystem::path> made;
    auto found = made.find(models);
    if (found != made.end())
        return found->second;
    const std::filesystem::path root = LibraryFolder(models);
    std::filesystem::create_directories(root / "textures");
    std::ofstream(root / "textures" / "coach side.bmp") << "";
    for (int model = 0; model < models; ++model)
    {
        const std::filesystem::path folder = root / "Stock" / ("Folder " + std::to_string(model / 100));
        if (model % 100 == 0)
            std::filesystem::create_directories(folder);
        const std::string n = std::to_string(model);
        std::ofstream(folder / ("Model " + n + ".stk"), std::ios::binary)
            << "name Coach " << n << "\r\nlength 650\r\ninclude 0 0 0 Brake " << n
            << "\r\nbogie 0 100 0 Bogie\r\nfill 0 0 0 10 0 0 10 650 40 0 650 40 \"coach side.bmp\" 255 255 "
               "255\r\n"
               "[end]\r\nname Brake "
            << n << "\r\ncomponent\r\n[end]\r\n"
            << (model % 10 == 0 ? "name Coach " + std::to_string(model + 1) + "\r\n[end]\r\n" : "");
    }
    return made.emplace(models, root).first->second;
}

void CheckLibrary(benchmark::State& state)
{
    const int models = static_cast<int>(state.range(0));
    const std::filesystem::path& root = LibraryOf(models);
    std::string error;
    for (auto _ : state)
    {
        cLibraryCheck check(root);
        if (!check.Run(root / "Library Check.htm", error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(check.GetReport().size());
    }
    state.counters["models_per_second"] = benchmark::Counter(
        static_cast<double>(models) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(CheckLibrary)->Arg(SmallLibrary)->Arg(LargeLibrary)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    RateReporter reporter("models_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    std::error_code ignored;
    std::filesystem::remove_all(LibraryFolder(0).parent_path(), ignored);
    const std::string small = "CheckLibrary/" + std::to_string(SmallLibrary);
    const std::string large = "CheckLibrary/" + std::to_string(LargeLibrary);
    if (reporter.PrintRatio(small, large, static_cast<double>(LargeLibrary) / SmallLibrary))
        std::printf("  (wanted at most %.1f per model)\n", LargestPerModelRatio);
    return exitCode;
}
