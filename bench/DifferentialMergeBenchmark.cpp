// Merging a differential file must take time in proportion to the file, and
// a file that holds more than a differential can must be refused as it is
// read. Each benchmark merges one file into an empty layout, at two sizes
// where the size can be chosen, and prints what four times the work costs
// per unit against the smaller size (about 1 when the merge keeps pace):
// - ParallelLinks: long links side by side, each new one searched for the
//   links it crosses (400 links of 39 km in a 2 KB file); they are arches
//   whose legs cross more of their neighbours the more there are, 16
//   crossings a link among 100 and 53 among 400;
// - RaisedTerrain: user points, each raised by a metre, as Save
//   Differential writes that (the points merged before the timing);
// - NodesWithStops: rows of track laid a unit apart with a stop on every
//   node, as Save Differential writes them against an empty layout;
// - EmptyElements, RepeatedLabels: files that unpack to millions of
//   elements, timed until they are refused.
//
// "--merge-once=FILE" merges one file into an empty layout in a fresh
// process and prints the outcome, the time and the peak resident memory.

#include "app/Cell.h"
#include "app/DifferentialMerge.h"
#include "app/DifferentialWriter.h"
#include "app/LayoutGlobals.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "features/Stop.h"
#include "network/Link.h"
#include "network/Node.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace
{

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = []
    {
        std::filesystem::path made = std::filesystem::temp_directory_path() /
                                     ("differential-merge-benchmark-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    return folder;
}

// The differential file of that name, written once from the XML `make` gives.
const std::string& FileOf(const std::string& name, const std::function<std::string()>& make)
{
    static std::map<std::string, std::string> files;
    std::string& path = files[name];
    if (path.empty())
    {
        path = (Folder() / (name + ".trkd")).string();
        platform::ZipWriter zip(path);
        zip.AddBytes(DifferentialEntryName(path), make(), 0);
        zip.Close();
    }
    return path;
}

std::unique_ptr<cTrackDoc> EmptyLayout()
{
    auto document = cTrackDoc::MakeTemporary();
    document->InitNewLayout();
    return document;
}

// Merges the file into a fresh layout each iteration; `prepare` readies the
// layout outside the timing. The counter "merged" tells merged files (1)
// from refused ones (0).
void TimeMerges(benchmark::State& state, const std::string& path,
                const std::function<void(cTrackDoc&)>& prepare = {})
{
    std::unique_ptr<cTrackDoc> document;
    bool merged = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        document.reset();
        document = EmptyLayout();
        if (prepare)
            prepare(*document);
        state.ResumeTiming();
        merged = MergeDifferential(*document, path);
    }
    state.counters["merged"] = merged ? 1.0 : 0.0;
}

// Links 39 km long from west to east, 50 m apart, between nodes of their own.
std::string ParallelLinksXml(int count)
{
    std::string xml = "<VireonDiff>\n";
    for (int i = 0; i < count; ++i)
    {
        const double y = 1000.0 + 50.0 * i;
        xml += platform::Format("<Link x1=\"500.00\" y1=\"%.2f\" x2=\"39500.00\" y2=\"%.2f\"/>\n", y, y);
    }
    return xml + "</VireonDiff>\n";
}

void ParallelLinks(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TimeMerges(state, FileOf("links-" + std::to_string(count), [count] { return ParallelLinksXml(count); }));
}

// User points on a square grid 5 m apart, at the height given; `raised`
// writes what Save Differential writes for each of them raised from 1 m to
// 2 m: the new point and the erasure of the old one.
std::string TerrainXml(int count, bool raised)
{
    const int side = static_cast<int>(std::sqrt(double(count))) + 1;
    std::string added;
    std::string erased;
    for (int i = 0; i < count; ++i)
    {
        const double x = 19000.0 + 5.0 * (i % side);
        const double y = 19000.0 + 5.0 * (i / side);
        added +=
            platform::Format("<Terrain x=\"%.2f\" y=\"%.2f\" z=\"%s\" />\n", x, y, raised ? "2.00" : "1.00");
        if (raised)
            erased += platform::Format("<DeleteTerrain x=\"%.2f\" y=\"%.2f\" z=\"1.00\" />\n", x, y);
    }
    return "<VireonDiff>\n" + added + erased + "</VireonDiff>\n";
}

void RaisedTerrain(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string suffix = std::to_string(count);
    const std::string& added = FileOf("terrain-" + suffix, [count] { return TerrainXml(count, false); });
    const std::string& raised = FileOf("raised-" + suffix, [count] { return TerrainXml(count, true); });
    TimeMerges(state, raised, [&added](cTrackDoc& document) { MergeDifferential(document, added); });
}

// Rows of 2 000 nodes a unit apart, 10 units between rows, each node with a
// stop and joined to the one before it; the nodes face north, as a new
// node does, so that both links leave each node on one side and every
// node has points to work out.
std::string NodesWithStopsXml(int count)
{
    std::unique_ptr<cTrackDoc> layout = EmptyLayout();
    const TrackLayingSettings settings;
    cNode* last = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const float x = 10000.0f + float(i % 2000);
        const float y = 10000.0f + 10.0f * float(i / 2000);
        auto* node = new cNode(layout.get(), x, y);
        node->SetHeading(0.0);
        layout->GetCell(x, y, true)->AddNode(node);
        if (i % 2000 != 0)
            new cLink(layout.get(), settings, last, node);
        auto* stop = new cStop(layout.get(), x, y);
        stop->SetRouteList("Express");
        node->AddFeature(stop);
        last = node;
    }
    return WriteDifferentialXml(*layout, *EmptyLayout());
}

void NodesWithStops(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TimeMerges(state, FileOf("stops-" + std::to_string(count), [count] { return NodesWithStopsXml(count); }));
}

std::string Repeated(const std::function<std::string(int)>& element, int count)
{
    std::string xml = "<VireonDiff>";
    for (int i = 0; i < count; ++i)
        xml += element(i);
    return xml + "</VireonDiff>";
}

// 15.5 million empty elements, one in twenty of another name at random:
// some 970 KB.
void EmptyElements(benchmark::State& state)
{
    const std::string& path =
        FileOf("empty",
               []
               {
                   std::mt19937 random(1);
                   std::bernoulli_distribution other(0.05);
                   return Repeated([&](int) { return other(random) ? "<b/>" : "<a/>"; }, 15'500'000);
               });
    TimeMerges(state, path);
}

// A million labels in one cell, every fortieth in a cell and with a text of
// its own: some 480 KB.
void RepeatedLabels(benchmark::State& state)
{
    const std::string& path =
        FileOf("labels",
               []
               {
                   std::mt19937 random(1);
                   const auto below = [&random](unsigned bound)
                   { return std::uniform_int_distribution<unsigned>(0, bound - 1)(random); };
                   return Repeated(
                       [&](int i)
                       {
                           if (i % 40 != 0)
                               return std::string("<Label x=\"2000\" y=\"2000\"><text>N</text></Label>");
                           const unsigned x = below(4000);
                           const unsigned y = below(4000);
                           const std::string text{char('A' + below(26)), char('A' + below(26)),
                                                  char('A' + below(26))};
                           return platform::Format("<Label x=\"%u\" y=\"%u\"><text>%s</text></Label>", x, y,
                                                   text.c_str());
                       },
                       1'000'000);
               });
    TimeMerges(state, path);
}

bool MergeOnce(const std::string& argument)
{
    const std::string option = "--merge-once=";
    if (argument.rfind(option, 0) != 0)
        return false;
    std::unique_ptr<cTrackDoc> document = EmptyLayout();
    const long residentBefore = StatusKilobytes("VmRSS:");
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const bool merged = MergeDifferential(*document, argument.substr(option.size()));
    const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("%s: wall %.3f s, CPU %.3f s, resident before %ld KB, peak %ld KB\n",
                merged ? "merged" : "refused", wall, cpu, residentBefore, PeakResidentKilobytes());
    return true;
}

} // namespace

BENCHMARK(ParallelLinks)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(RaisedTerrain)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);
BENCHMARK(NodesWithStops)->Arg(20000)->Arg(80000)->Unit(benchmark::kMillisecond);
BENCHMARK(EmptyElements)->Unit(benchmark::kMillisecond);
BENCHMARK(RepeatedLabels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    if (argc == 2 && MergeOnce(argv[1]))
        return EXIT_SUCCESS;
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    reporter.PrintRatio("ParallelLinks/100", "ParallelLinks/400", 4.0);
    reporter.PrintRatio("RaisedTerrain/4000", "RaisedTerrain/16000", 4.0);
    reporter.PrintRatio("NodesWithStops/20000", "NodesWithStops/80000", 4.0);
    return exitCode;
}
