// Compiling a model into its cache runs when a model is first drawn; the
// cache is then read on every later start. The benchmark compiles every
// model of the starter library and two generated models of 10 000 and
// 50 000 triangles (fills, coloured and textured, with and without a sign,
// and strips, in the same mix), and reads the larger one's cache back from
// its file. The compile time per triangle should stay within 1.3 times
// between the two sizes, and reading a cache should be at least 10 times
// faster than compiling it.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/LibraryEntry.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
#include "library/ModelCacheFile.h"
#include "library/ModelCompiler.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>

namespace
{

constexpr int SmallModel = 10000;
constexpr int LargeModel = 50000;
constexpr double LargestPerTriangleRatio = 1.3;
constexpr double LeastLoadSpeedUp = 10.0;

std::filesystem::path ProgramFolder()
{
    return std::filesystem::temp_directory_path() / ("model-compile-benchmark-" + std::to_string(::getpid()));
}

std::string ModelName(int triangles)
{
    return "Generated " + std::to_string(triangles);
}

// A hundred triangles at a time: forty fills of two triangles each and a
// strip of twenty.
std::string GenerateModel(int triangles)
{
    std::mt19937 random(4711);
    const auto number = [&](int low, int high) { return std::to_string(low + static_cast<int>(random() % (high - low))); };
    std::string text = "name " + ModelName(triangles) + "\r\nlength 650\r\ncolour panel 120 30 20\r\n";
    for (int block = 0; block < triangles / 100; ++block)
    {
        for (int face = 0; face < 40; ++face)
        {
            const std::string x = number(-60, 50), y = number(0, 640), z = number(0, 150);
            const std::string x2 = std::to_string(std::stoi(x) + 10), z2 = std::to_string(std::stoi(z) + 20);
            text += "fill " + x + " " + y + " " + z + " " + x2 + " " + y + " " + z + " " + x2 + " " + y + " " + z2 +
                    " " + x + " " + y + " " + z2;
            switch (face % 4)
            {
            case 0:
                text += " \"coach side.bmp\" @ 0 0 1 0 1 1 0 1\r\n";
                break;
            case 1:
                text += " .panel\r\n";
                break;
            case 2:
                text += " 200,200,200 $ # a window\r\n";
                break;
            default:
                text += " \"roof.bmp\" $\r\n";
                break;
            }
        }
        text += "strip 80 80 80\r\n";
        for (int point = 0; point < 22; ++point)
            text += std::to_string(point * 5) + " " + number(0, 640) + " " + std::to_string(point % 2 * 10) +
                    " 0 0 1\r\n";
        text += "endstrip\r\n";
    }
    return text + "[end]\r\n";
}

// The starter library and the generated models, indexed, made once.
void PrepareLibrary()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    const std::filesystem::path folder = ProgramFolder();
    std::filesystem::create_directories(folder);
    std::filesystem::copy(VIREON_STARTER_LIBRARY, folder, std::filesystem::copy_options::recursive);
    ::setenv("VIREON_HOME", folder.c_str(), 1);
    std::filesystem::create_directories(folder / "Stock/Generated");
    for (const int triangles : {SmallModel, LargeModel})
        std::ofstream(folder / "Stock/Generated" / (ModelName(triangles) + ".stk"), std::ios::binary)
            << GenerateModel(triangles);
    OhleTypeList.Load();
    SignalTypeList.Load();
    StockIndex.Load();
    SceneryIndex.Load();
}

int CountTriangles(const cCachedSection& section)
{
    int count = 0;
    for (const cCachedGroup& group : section.groups)
        count += group.header.primitiveCount;
    return count;
}

void CompileStarterLibrary(benchmark::State& state)
{
    PrepareLibrary();
    std::size_t bytes = 0;
    int models = 0;
    for (auto _ : state)
    {
        models = 0;
        for (cLibraryIndex* index : {&StockIndex, &SceneryIndex})
        {
            for (const auto& entry : index->GetEntries())
            {
                if (entry->GetPath().find("Generated") != std::string::npos)
                    continue;
                cModelCompiler compiler;
                bytes += compiler.CompileToBytes(entry->GetPath(), entry->GetName()).value_or("").size();
                ++models;
            }
        }
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["models"] = models;
}

void CompileModel(benchmark::State& state)
{
    PrepareLibrary();
    const int triangles = static_cast<int>(state.range(0));
    const cLibraryEntry* entry = StockIndex.FindModel(ModelName(triangles));
    if (entry == nullptr)
    {
        state.SkipWithError("the generated model is not in the library");
        return;
    }
    std::optional<std::string> bytes;
    for (auto _ : state)
    {
        cModelCompiler compiler;
        bytes = compiler.CompileToBytes(entry->GetPath(), entry->GetName());
        benchmark::DoNotOptimize(bytes);
    }
    const std::optional<cModelCache> cache = ParseModelCache(bytes.value_or(""));
    if (!cache || CountTriangles(cache->main) != triangles)
        state.SkipWithError("the compiled model lost triangles");
    state.counters["triangles_per_second"] = benchmark::Counter(
        static_cast<double>(triangles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void LoadCache(benchmark::State& state)
{
    PrepareLibrary();
    const int triangles = static_cast<int>(state.range(0));
    const cLibraryEntry* entry = StockIndex.FindModel(ModelName(triangles));
    if (entry == nullptr)
    {
        state.SkipWithError("the generated model is not in the library");
        return;
    }
    const std::filesystem::path cache = ProgramFolder() / "Stock/Generated" / (ModelName(triangles) + ".VRNS");
    if (!::CompileModel(entry->GetPath(), entry->GetName(), cache))
    {
        state.SkipWithError("the generated model did not compile");
        return;
    }
    for (auto _ : state)
    {
        const std::optional<cModelCache> loaded = ReadModelCacheFile(cache);
        if (!loaded)
            state.SkipWithError("the cache did not read back");
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["triangles_per_second"] = benchmark::Counter(
        static_cast<double>(triangles) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(CompileStarterLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(CompileModel)->Arg(SmallModel)->Arg(LargeModel)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadCache)->Arg(LargeModel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // A compilation makes and frees some megabytes. Left to itself the C
    // library hands the larger model's memory back to the system after
    // every round and takes it again in the next, page by page, which the
    // smaller model escapes; kept, both sizes measure the compiler alone.
    // Run with "--keep-allocator-defaults" to see the rounds as they come.
    bool keepDefaults = false;
    for (int i = 1; i < argc; ++i)
        keepDefaults = keepDefaults || std::string_view(argv[i]) == "--keep-allocator-defaults";
    if (!keepDefaults)
    {
        ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        ::mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    }
    platform::SetCurrentHost(&platform::QuietHost());
    platform::SetProgramFolderVariable("VIREON_HOME");
    RateReporter reporter("triangles_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    std::error_code ignored;
    std::filesystem::remove_all(ProgramFolder(), ignored);

    const std::string small = "CompileModel/" + std::to_string(SmallModel);
    const std::string large = "CompileModel/" + std::to_string(LargeModel);
    if (reporter.PrintRatio(small, large, static_cast<double>(LargeModel) / SmallModel))
        std::printf("  (wanted at most %.1f per triangle)\n", LargestPerTriangleRatio);
    const auto compile = reporter.RateOf(large);
    const auto load = reporter.RateOf("LoadCache/" + std::to_string(LargeModel));
    if (compile && load)
    {
        std::printf("Reading the %d-triangle cache is %.1f times faster than compiling it, medians (wanted at least "
                    "%.0f)\n",
                    LargeModel, load->median / compile->median, LeastLoadSpeedUp);
    }
    return exitCode;
}
