// Finding the track near a point and walking a distance along a link must
// cost the same in a small layout and in a large one. Each is measured at
// 10 000 and at 100 000 links in the same run; the larger layout should not
// be more than twice as slow. Queries go to random places all
// over the layout, so the larger layout also pays for memory the processor
// cache no longer holds.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "network/TrackLayingSettings.h"
#include "network/TrackPointSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

constexpr int SmallLayout = 10000;
constexpr int LargeLayout = 100000;
// Track is laid as lines of links 50 units long that wander a little; a
// layout grows in area as it grows in track, at one link to every 100 x 100
// units on average.
constexpr int LinksPerLine = 100;
constexpr float LinkLength = 50.0f;
constexpr float AreaPerLink = 100.0f * 100.0f;
constexpr float Origin = 20000.0f;
constexpr std::size_t ProbeCount = 1 << 14;

struct Probe
{
    const cLink* link;
    float distance;
    float x;
    float y;
};

struct Layout
{
    explicit Layout(int links)
    {
        const float side = std::sqrt(links * AreaPerLink);
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> anywhere(0.0f, side);
        std::uniform_real_distribution<double> heading(-3.14159, 3.14159);
        std::uniform_real_distribution<double> bend(-0.1, 0.1);
        // A layout file holds the cells with their nodes first and the links
        // after them, so a loaded layout has its nodes made before any link:
        // the nodes of every line are placed first, then the links laid.
        std::vector<std::vector<cNode*>> lines;
        for (int placed = 0; placed < links; placed += LinksPerLine)
        {
            float x = Origin + anywhere(random);
            float y = Origin + anywhere(random);
            double angle = heading(random);
            std::vector<cNode*>& line = lines.emplace_back();
            line.push_back(AddNode(x, y, angle));
            for (int i = 0; i < LinksPerLine && placed + i < links; ++i)
            {
                angle = WrapToHalfTurn(angle + bend(random));
                x += LinkLength * static_cast<float>(std::sin(angle));
                y += LinkLength * static_cast<float>(std::cos(angle));
                line.push_back(AddNode(x, y, angle));
            }
        }
        const TrackLayingSettings settings;
        for (const std::vector<cNode*>& line : lines)
        {
            for (std::size_t i = 1; i < line.size(); ++i)
            {
                all.push_back(new cLink(document.get(), settings, line[i - 1], line[i]));
            }
        }
        // Queries are asked on the track, half a metre beside it, anywhere in
        // the layout.
        std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
        for (std::size_t i = 0; i < ProbeCount; ++i)
        {
            const cLink* link = all[pick(random)];
            std::uniform_real_distribution<float> along(0.0f, link->GetLength());
            Probe probe{link, along(random), 0.0f, 0.0f};
            float z = 0.0f;
            double direction = 0.0;
            link->PositionAtDistance(link->GetStartNode(), probe.distance, probe.x, probe.y, z, nullptr,
                                     &direction);
            probe.x += 0.5f * static_cast<float>(std::cos(direction));
            probe.y -= 0.5f * static_cast<float>(std::sin(direction));
            probes.push_back(probe);
        }
    }

    cNode* AddNode(float x, float y, double heading)
    {
        auto* node = new cNode(document.get(), x, y);
        node->SetHeading(heading);
        document->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    std::vector<const cLink*> all;
    std::vector<Probe> probes;
};

// Each layout is built once and kept for every repetition.
Layout& LayoutOf(int links)
{
    static std::map<int, std::unique_ptr<Layout>> layouts;
    std::unique_ptr<Layout>& layout = layouts[links];
    if (!layout)
    {
        layout = std::make_unique<Layout>(links);
    }
    return *layout;
}

void NearestTrackPoint(benchmark::State& state)
{
    Layout& layout = LayoutOf(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    std::size_t found = 0;
    for (auto _ : state)
    {
        const Probe& probe = layout.probes[next++ % ProbeCount];
        TrackPoint point;
        found += FindTrackPointNear(layout.document->GetMap(), probe.x, probe.y, 1.0f, point) ? 1 : 0;
        benchmark::DoNotOptimize(point);
    }
    if (found != static_cast<std::size_t>(state.iterations()))
    {
        state.SkipWithError("a point beside the track found no track");
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void PositionAlongLink(benchmark::State& state)
{
    Layout& layout = LayoutOf(static_cast<int>(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state)
    {
        const Probe& probe = layout.probes[next++ % ProbeCount];
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
        benchmark::DoNotOptimize(
            probe.link->PositionAtDistance(probe.link->GetEndNode(), probe.distance, x, y, z));
        benchmark::DoNotOptimize(x);
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(NearestTrackPoint)->Arg(SmallLayout)->Arg(LargeLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(PositionAlongLink)->Arg(SmallLayout)->Arg(LargeLayout)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // Every iteration asks one query at either size.
    for (const std::string name : {"NearestTrackPoint", "PositionAlongLink"})
    {
        reporter.PrintRatio(name + "/" + std::to_string(SmallLayout), name + "/" + std::to_string(LargeLayout),
                            1.0);
    }
    return exitCode;
}
