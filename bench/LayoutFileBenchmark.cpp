// Saving and loading a layout file must keep pace with the size of the
// layout. A layout of 100 000 links over about 101 000 nodes with 20 000
// stops, and one twice its size, are saved to a file and loaded back in the
// same run; the rate counts nodes, links and features. Loading the smaller
// layout should reach three million elements a second, and the larger layout
// should cost no more per element to save or to load than the smaller one:
// both are printed beside the figures, for the reader to judge against their
// range. The smaller layout is also saved to the null device, to tell the
// file system's share of a save.
//
// The first load of a fresh process and its memory are measured one step
// per process: "--store=FILE" writes the smaller layout and
// "--store-large=FILE" the larger one; "--load-once=FILE" loads one and
// prints the time, the rate, the peak resident memory and what the load
// added to it per link (wanted: no more than 1 KB); "--load-once=" prints
// the peak of a process with an empty document. Run the steps for both
// sizes in turn, a few rounds, to compare a first load of each.

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "features/Feature.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Archive.h"
#include "platform/core/Host.h"
#include "tests/support/ResidentMemory.h"
#include "tests/support/WanderingLinesLayout.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int SmallLayout = 100000;
constexpr int LargeLayout = 2 * SmallLayout;
constexpr double LoadRateWanted = 3.0e6;

using Layout = WanderingLinesLayout;

std::filesystem::path FileOf(int links)
{
    static const std::filesystem::path folder = []
    {
        std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("layout-file-benchmark-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder / ("layout-" + std::to_string(links) + ".trk3");
}

// Each layout is built once; its saved file is what the load reads.
Layout& LayoutOf(int links)
{
    static std::map<int, std::unique_ptr<Layout>> layouts;
    std::unique_ptr<Layout>& layout = layouts[links];
    if (!layout)
    {
        layout = std::make_unique<Layout>(links);
        platform::Archive archive = platform::Archive::StoreToFile(FileOf(links));
        layout->document->SerializeLayout(archive, true);
        archive.Close();
    }
    return *layout;
}

void SetRate(benchmark::State& state, long elements)
{
    state.counters["elements_per_second"] = benchmark::Counter(
        static_cast<double>(elements) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void SaveLayoutTo(benchmark::State& state, const std::filesystem::path& file)
{
    Layout& layout = LayoutOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
    {
        platform::Archive archive = platform::Archive::StoreToFile(file);
        layout.document->SerializeLayout(archive, true);
        archive.Close();
    }
    SetRate(state, layout.elements);
}

void SaveLayout(benchmark::State& state)
{
    SaveLayoutTo(state, FileOf(static_cast<int>(state.range(0))).string() + ".saved");
}

// The same save written to the null device: what it takes less than the
// save to a file is the file system's share.
void SaveLayoutDiscarded(benchmark::State& state)
{
    SaveLayoutTo(state, "/dev/null");
}

void LoadLayout(benchmark::State& state)
{
    const int links = static_cast<int>(state.range(0));
    const Layout& layout = LayoutOf(links);
    std::unique_ptr<cTrackDoc> loaded;
    for (auto _ : state)
    {
        // Freeing the previous copy is no part of loading.
        state.PauseTiming();
        loaded.reset();
        loaded = cTrackDoc::MakeTemporary();
        state.ResumeTiming();
        if (!loaded->LoadFromFile(FileOf(links).string()))
        {
            state.SkipWithError("the saved layout did not load");
            break;
        }
    }
    if (loaded && loaded->GetMap().CountNodes() != layout.nodes)
    {
        state.SkipWithError("the loaded layout has another number of nodes than the saved one");
    }
    SetRate(state, layout.elements);
}

BENCHMARK(SaveLayout)->Arg(SmallLayout)->Arg(LargeLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLayoutDiscarded)->Arg(SmallLayout)->Unit(benchmark::kMillisecond);
// A load shares its curves and crossing searches among threads: its CPU
// time is that of the whole process, and the wall clock paces the runs.
BENCHMARK(LoadLayout)
    ->Arg(SmallLayout)
    ->Arg(LargeLayout)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

namespace
{

struct NetworkCount
{
    long links = 0;
    long elements = 0;
};

// Nodes, links and features as the layout benchmark counts them.
NetworkCount CountNetwork(cTrackDoc& document)
{
    NetworkCount count;
    document.GetMap().ForEachCell(
        [&count](cCell& cell, std::uint16_t, std::uint16_t)
        {
            for (const cNode* node = cell.GetFirstNode(); node != nullptr; node = node->GetNextInCell())
            {
                ++count.elements;
                for (int end = 0; end < cNode::EndCount; ++end)
                {
                    for (int slot = 0; slot < cNode::SlotCount; ++slot)
                    {
                        const cLink* link = node->GetLink(end, slot);
                        if (link != nullptr && link->GetStartNode() == node)
                        {
                            ++count.links;
                        }
                    }
                }
                for (const cFeature* feature = node->GetFirstFeature(); feature != nullptr;
                     feature = feature->GetNext())
                {
                    ++count.elements;
                }
            }
            return true;
        });
    count.elements += count.links;
    return count;
}

// The first load of a process pays for memory the process has never had.
bool RunSingleStep(const std::string& argument)
{
    const std::string storeOption = "--store=";
    const std::string storeLargeOption = "--store-large=";
    const std::string loadOption = "--load-once=";
    const bool storeLarge = argument.rfind(storeLargeOption, 0) == 0;
    if (storeLarge || argument.rfind(storeOption, 0) == 0)
    {
        const Layout layout(storeLarge ? LargeLayout : SmallLayout);
        platform::Archive archive = platform::Archive::StoreToFile(
            argument.substr(storeLarge ? storeLargeOption.size() : storeOption.size()));
        layout.document->SerializeLayout(archive, true);
        archive.Close();
        std::printf("stored %ld elements\n", layout.elements);
        return true;
    }
    if (argument.rfind(loadOption, 0) != 0)
    {
        return false;
    }
    const std::string file = argument.substr(loadOption.size());
    auto document = cTrackDoc::MakeTemporary();
    if (file.empty())
    {
        std::printf("empty document: peak resident %ld KB\n", PeakResidentKilobytes());
        return true;
    }
    const long residentBefore = StatusKilobytes("VmRSS:");
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const bool loaded = document->LoadFromFile(file);
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const long peak = PeakResidentKilobytes();
    const NetworkCount count = CountNetwork(*document);
    std::printf("%s: wall %.1f ms, CPU %.1f ms, %ld elements (%ld links), %.3g elements/s by wall, "
                "peak resident %ld KB, %.0f bytes per link\n",
                loaded ? "loaded" : "not loaded", wall * 1000.0, cpu * 1000.0, count.elements, count.links,
                static_cast<double>(count.elements) / wall, peak,
                count.links > 0 ? static_cast<double>(peak - residentBefore) * 1024.0 / count.links : 0.0);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    // A layout file carries the build that wrote it, and a load refuses a
    // file of no known build: the benchmark stands in for a program build.
    ProgramBuild = LowestProgramBuild;
    if (argc == 2 && RunSingleStep(argv[1]))
    {
        return EXIT_SUCCESS;
    }
    RateReporter reporter("elements_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    std::error_code ignored;
    std::filesystem::remove_all(FileOf(0).parent_path(), ignored);

    const std::string small = "/" + std::to_string(SmallLayout);
    const std::string large = "/" + std::to_string(LargeLayout);
    // The larger layout has twice the elements.
    reporter.PrintRatio("SaveLayout" + small, "SaveLayout" + large, 2.0);
    reporter.PrintRatio("LoadLayout" + small, "LoadLayout" + large, 2.0);
    if (const std::optional<Spread> rate = reporter.RateOf("LoadLayout" + small))
    {
        std::printf("LoadLayout%s: median %.0f elements/s, wanted at least %.0f\n", small.c_str(), rate->median,
                    LoadRateWanted);
    }
    return exitCode;
}
