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

} // namespace

BENCHMARK(ScanLibrary)->Arg(SmallLibrary)->Arg(LargeLibrary)->Repetitions(7)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadIndex)->Arg(SmallLibrary)->Arg(LargeLibrary)->Repetitions(7)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    // The generated libraries are found through the program's variable.
    platform::SetProgramFolderVariable("VIREON_HOME");
    RateReporter reporter("files_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    std::error_code ignored;
    std::filesystem::remove_all(LibraryFolder(0).parent_path(), ignored);

    const double work = static_cast<double>(LargeLibrary) / SmallLibrary;
    for (const char* name : {"ScanLibrary", "LoadIndex"})
    {
        const std::string small = std::string(name) + "/" + std::to_string(SmallLibrary);
        const std::string large = std::string(name) + "/" + std::to_string(LargeLibrary);
        if (reporter.PrintRatio(small, large, work))
            std::printf("  (%s: wanted at most %.1f per model file)\n", name, LargestPerFileRatio);
    }
    const auto scan = reporter.RateOf("ScanLibrary/" + std::to_string(LargeLibrary));
    const auto load = reporter.RateOf("LoadIndex/" + std::to_string(LargeLibrary));
    if (scan && load)
    {
        std::printf("Reading the %d-file index is %.1f times faster than scanning, medians (wanted at least %.0f)\n",
                    LargeLibrary, load->median / scan->median, LeastLoadSpeedUp);
    }
    return exitCode;
}
