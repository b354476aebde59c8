// A track path search must cost no more than in proportion to the network it
// searches. Searches from one corner of a square grid of track to the other,
// which reach every node, are measured on grids of 2 500 and of 10 000
// nodes in the same run; the larger grid should cost no more than 1.5 times
// as much per node.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "app/TrackPathSearch.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int SmallGrid = 50;
constexpr int LargeGrid = 100;
constexpr float Spacing = 20.0f;
constexpr float Origin = 20000.0f;
// Every node heads north-east, so its end 0 leads east and north and its end
// 1 west and south: a train can run across the grid in any staircase from the
// south-west corner to the north-east one, and the search meets each node
// from two sides.
constexpr double NorthEast = std::numbers::pi / 4.0;

struct Grid
{
    explicit Grid(int side) : side(side)
    {
        const TrackLayingSettings settings;
        std::vector<cNode*> nodes;
        for (int i = 0; i < side; ++i)
        {
            for (int j = 0; j < side; ++j)
            {
                const float x = Origin + i * Spacing;
                const float y = Origin + j * Spacing;
                auto* node = new cNode(document.get(), x, y);
                node->SetHeading(NorthEast);
                document->GetCell(x, y, true)->AddNode(node);
                nodes.push_back(node);
                if (i > 0)
                    new cLink(document.get(), settings, nodes[(i - 1) * side + j], node);
                if (j > 0)
                    new cLink(document.get(), settings, nodes[i * side + j - 1], node);
            }
        }
    }

    int side;
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
};

// Each grid is built once and kept for every repetition.
Grid& GridOf(int side)
{
    static std::map<int, std::unique_ptr<Grid>> grids;
    std::unique_ptr<Grid>& grid = grids[side];
    if (!grid)
        grid = std::make_unique<Grid>(side);
    return *grid;
}

void CornerToCorner(benchmark::State& state)
{
    Grid& grid = GridOf(static_cast<int>(state.range(0)));
    const float far = Origin + (grid.side - 1) * Spacing;
    for (auto _ : state)
    {
        cTrackPathStep* found = nullptr;
        std::unique_ptr<cTrackPathStep> start =
            FindTrackPath(*grid.document, Origin, Origin, far, far, found, true, false);
        if (!found)
        {
            state.SkipWithError("no path across the grid");
            break;
        }
        benchmark::DoNotOptimize(found->GetLength());
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["nodes"] = grid.side * grid.side;
}

BENCHMARK(CornerToCorner)->Arg(SmallGrid)->Arg(LargeGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // A search reaches every node of its grid.
    const double work = static_cast<double>(LargeGrid * LargeGrid) / (SmallGrid * SmallGrid);
    reporter.PrintRatio("CornerToCorner/" + std::to_string(SmallGrid), "CornerToCorner/" + std::to_string(LargeGrid),
                        work);
    return exitCode;
}
