// Finding the cell at a point and walking the cells of a rectangle must cost
// what the cells touched cost, whatever the size of the layout. The layout is
// built of districts of 10 000 nodes each; the same lookups and walks in the
// first district are measured in a layout of one district and of ten, in the
// same run; the larger layout should not be more than twice as slow. Lookups spread over the whole layout are shown beside them: they
// touch ten times the cells, so only memory, not the map, makes them slower.

#include "app/Cell.h"
#include "app/LayoutGlobals.h"
#include "app/VRNMap.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "network/Node.h"
#include "network/NodeList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int NodesPerDistrict = 10000;
constexpr int SmallLayout = NodesPerDistrict;
constexpr int LargeLayout = 10 * NodesPerDistrict;
// Track is laid as lines of nodes 20 units apart that wander a little, at one
// node to every 100 x 100 units on average.
constexpr int NodesPerLine = 200;
constexpr float NodeSpacing = 20.0f;
constexpr float DistrictSide = 10000.0f;
constexpr float Origin = 20000.0f;
constexpr float RectSize = 200.0f;
constexpr std::size_t ProbeCount = 1 << 16;

using Point = std::pair<float, float>;

std::vector<Point> LayDistrict(int district)
{
    std::mt19937 random(1234 + district);
    std::uniform_real_distribution<float> along(0.0f, DistrictSide);
    std::uniform_real_distribution<float> heading(0.0f, 6.2831853f);
    std::uniform_real_distribution<float> bend(-0.05f, 0.05f);
    const float left = Origin + district * DistrictSide;
    std::vector<Point> positions;
    while (static_cast<int>(positions.size()) < NodesPerDistrict)
    {
        float x = left + along(random);
        float y = Origin + along(random);
        float angle = heading(random);
        for (int i = 0; i < NodesPerLine && static_cast<int>(positions.size()) < NodesPerDistrict; ++i)
        {
            positions.emplace_back(x, y);
            angle += bend(random);
            x += NodeSpacing * std::sin(angle);
            y += NodeSpacing * std::cos(angle);
        }
    }
    return positions;
}

std::vector<Point> PickProbes(const std::vector<Point>& positions)
{
    std::mt19937 random(99);
    std::uniform_int_distribution<std::size_t> pick(0, positions.size() - 1);
    std::vector<Point> probes;
    for (std::size_t i = 0; i < ProbeCount; ++i)
    {
        probes.push_back(positions[pick(random)]);
    }
    return probes;
}

std::uint16_t CellIndex(float coordinate)
{
    return static_cast<std::uint16_t>(coordinate / 10.0f);
}

struct Layout
{
    explicit Layout(int nodes)
    {
        std::vector<Point> everywhere;
        for (int district = 0; district * NodesPerDistrict < nodes; ++district)
        {
            for (const auto& [x, y] : LayDistrict(district))
            {
                map.GetCell(CellIndex(x), CellIndex(y), true)->AddNode(new cNode(nullptr, x, y));
                everywhere.emplace_back(x, y);
            }
        }
        // Lookups are asked where the layout has something: at nodes, in no
        // particular order.
        firstDistrict = PickProbes(LayDistrict(0));
        wholeLayout = PickProbes(everywhere);
    }
    ~Layout()
    {
        BulkDeleteFlag = true;
        map.Clear();
        BulkDeleteFlag = false;
    }

    CVRNMap map{3};
    std::vector<Point> firstDistrict;
    std::vector<Point> wholeLayout;
};

void Lookups(benchmark::State& state, const std::vector<Point> Layout::*probes)
{
    Layout layout(static_cast<int>(state.range(0)));
    const std::vector<Point>& points = layout.*probes;
    std::size_t probe = 0;
    for (auto _ : state)
    {
        const auto& [x, y] = points[probe++ % ProbeCount];
        benchmark::DoNotOptimize(layout.map.GetCell(CellIndex(x), CellIndex(y), false));
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void CellLookup(benchmark::State& state)
{
    Lookups(state, &Layout::firstDistrict);
}

void CellLookupAnywhere(benchmark::State& state)
{
    Lookups(state, &Layout::wholeLayout);
}

void RectWalk(benchmark::State& state)
{
    Layout layout(static_cast<int>(state.range(0)));
    std::size_t probe = 0;
    cNodeList found;
    for (auto _ : state)
    {
        const auto& [x, y] = layout.firstDistrict[probe++ % ProbeCount];
        const float half = RectSize / 2;
        layout.map.CollectNodesInRect(found, MapRect{x - half, x + half, y - half, y + half});
        benchmark::DoNotOptimize(found.GetCount());
        found.RemoveAll();
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(CellLookup)->Arg(SmallLayout)->Arg(LargeLayout);
BENCHMARK(RectWalk)->Arg(SmallLayout)->Arg(LargeLayout);
BENCHMARK(CellLookupAnywhere)->Arg(SmallLayout)->Arg(LargeLayout);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // Every iteration does the same work at either size.
    for (const std::string name : {"CellLookup", "RectWalk", "CellLookupAnywhere"})
    {
        reporter.PrintRatio(name + "/" + std::to_string(SmallLayout), name + "/" + std::to_string(LargeLayout),
                            1.0);
    }
    return exitCode;
}
