// Start-up reads the library index file instead of opening every model
// file; only a missing file makes the program scan the library. A generated
// library of 2 000 and of 8 000 model files (stock files of two models in
// folders of a hundred) is scanned into an index, writing the index file,
// and the index file is read back. Wanted: the time per model file of
// either step within 1.3 times between the two sizes, and reading the
// 8 000-file index at least 20 times faster than scanning that library.
// Figures are medians over interleaved rounds, with their range.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/LibraryIndex.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int SmallLibrary = 2000;
constexpr int LargeLibrary = 8000;
constexpr double LargestPerFileRatio = 1.3;
constexpr double LeastLoadSpeedUp = 20.0;

std::filesystem::path LibraryFolder(int files)
{
    return std::filesystem::temp_directory_path() /
           ("library-index-benchmark-" + std::to_string(::getpid())) / std::to_string(files);
}

// The program folder of a library of `files` model files, made once.
const std::filesystem::path& ProgramFolderOf(int files)
{
    static std::map<int, std::filesystem::path> made;
    auto found = made.find(files);
    if (found != made.end())
        return found->second;
    const std::filesystem::path root = LibraryFolder(files);
    for (int file = 0; file < files; ++file)
    {
        const std::filesystem::path folder = root / "Stock" / ("Folder " + std::to_string(file / 100));
        if (file % 100 == 0)
            std::filesystem::create_directories(folder);
        const std::string n = std::to_string(file);
        std::ofstream(folder / ("Model " + n + ".stk"), std::ios::binary)
            << "credit Generated for the index benchmark\r\n"
               "name Coach "
            << n
            << "\r\ndescription A generated coach // with a comment\r\nlength 650\r\nwheelbase 450\r\n"
               "fill 0 0 0 10 0 0 10 650 40 0 650 40 \"coach side.bmp\" 255 255 255\r\n"
               "fill 0 0 40 10 0 40 10 650 80 0 650 80 .panel =\r\n# renamed from an older coach\r\n[end]\r\n"
               "name Coach "
            << n << " Brake\r\nlength 650\r\ncomponent\r\n[end]\r\n";
    }
    return made.emplace(files, root).first->second;
}

void UseProgramFolder(int files)
{
    ::setenv("VIREON_HOME", ProgramFolderOf(files).c_str(), 1);
}

void ScanLibrary(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    UseProgramFolder(files);
    cLibraryIndex index(LibraryKind::Stock);
    for (auto _ : state)
    {
        std::filesystem::remove(index.IndexFilePath());
        index.Load();
        benchmark::DoNotOptimize(index.GetCount());
    }
    state.counters["files_per_second"] = benchmark::Counter(
        static_cast<double>(files) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void LoadIndex(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    UseProgramFolder(files);
    cLibraryIndex index(LibraryKind::Stock);
    // Once untimed: writes the index file when the library was never
    // scanned, and brings the file and the heap to the state of a start-up
    // that has read it before.
    index.Load();
    for (auto _ : state)
    {
        index.Load();
        benchmark::DoNotOptimize(index.GetCount());
    }
    if (index.GetCount() != 2 * files)
        state.SkipWithError(("the index lost entries: " + std::to_string(index.GetCount())).c_str());
    state.counters["files_per_second"] = benchmark::Counter(
        static_cast<double>(files) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Besides the best of each benchmark, every round's rate, for the median
// and the range.
class RoundsReporter : public RateReporter
{
public:
    RoundsReporter() : RateReporter("files_per_second") {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            const auto counter = run.counters.find("files_per_second");
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && counter != run.counters.end())
                rounds[run.run_name.function_name + "/" + run.run_name.args].push_back(counter->second.value);
        }
        RateReporter::ReportRuns(runs);
    }

    std::map<std::string, std::vector<double>> rounds;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

} // namespace

BENCHMARK(ScanLibrary)->Arg(SmallLibrary)->Arg(LargeLibrary)->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadIndex)->Arg(SmallLibrary)->Arg(LargeLibrary)->Repetitions(7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    // The generated libraries are found through the program's variable.
    platform::SetProgramFolderVariable("VIREON_HOME");
    RoundsReporter reporter;
    RunInterleaved(argc, argv, reporter);
    std::error_code ignored;
    std::filesystem::remove_all(LibraryFolder(0).parent_path(), ignored);

    std::map<std::string, double> medians;
    for (const auto& [name, rates] : reporter.rounds)
    {
        const auto [low, high] = std::minmax_element(rates.begin(), rates.end());
        medians[name] = Median(rates);
        std::printf("%s: median %.0f model files/s (%.0f .. %.0f) over %zu rounds\n", name.c_str(),
                    medians[name], *low, *high, rates.size());
    }
    bool met = true;
    for (const char* name : {"ScanLibrary", "LoadIndex"})
    {
        const auto small = medians.find(std::string(name) + "/" + std::to_string(SmallLibrary));
        const auto large = medians.find(std::string(name) + "/" + std::to_string(LargeLibrary));
        if (small == medians.end() || large == medians.end())
            continue;
        const double perFileRatio = small->second / large->second;
        std::printf("%s: time per model file at %d files / at %d files = %.2f (wanted at most %.1f)\n", name,
                    LargeLibrary, SmallLibrary, perFileRatio, LargestPerFileRatio);
        met = met && perFileRatio <= LargestPerFileRatio;
    }
    const auto scan = medians.find("ScanLibrary/" + std::to_string(LargeLibrary));
    const auto load = medians.find("LoadIndex/" + std::to_string(LargeLibrary));
    if (scan != medians.end() && load != medians.end())
    {
        const double speedUp = load->second / scan->second;
        std::printf("Reading the %d-file index is %.1f times faster than scanning (wanted at least %.0f)\n",
                    LargeLibrary, speedUp, LeastLoadSpeedUp);
        met = met && speedUp >= LeastLoadSpeedUp;
    }
    return met ? EXIT_SUCCESS : EXIT_FAILURE;
}
