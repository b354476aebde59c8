// Triangulating and regenerating the ground must stay interactive for the
// tens of thousands of points an imported height grid brings. A jittered
// grid of user points of 10 000 and 40 000 points is triangulated, registered
// and queried, and layouts of 1 000 and 4 000 cut links are regenerated; four
// times the points or links should cost not much more than four times the
// time.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "terrain/Terrain.h"
#include "terrain/TerrainProgress.h"
#include "terrain/Triangulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace
{

constexpr float Origin = 20000.0f;
constexpr float Spacing = 30.0f;

std::vector<PlanPosition> JitteredGrid(int count)
{
    const auto side = static_cast<int>(std::sqrt(double(count)));
    std::mt19937 random(42);
    std::uniform_real_distribution<float> jitter(-5.0f, 5.0f);
    std::vector<PlanPosition> points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            points.push_back({Origin + Spacing * i + jitter(random), Origin + Spacing * j + jitter(random)});
    return points;
}

void Triangulation(benchmark::State& state)
{
    const std::vector<PlanPosition> points = JitteredGrid(static_cast<int>(state.range(0)));
    std::vector<TerrainTriangle> triangles(2 * points.size() + 10);
    for (auto _ : state)
        benchmark::DoNotOptimize(TriangulateTerrain(points.data(), points.size(), triangles.data(), triangles.size()));
    state.counters["points"] = static_cast<double>(points.size());
}

std::unique_ptr<cTrackDoc> SurfaceOf(int count)
{
    auto document = cTrackDoc::MakeTemporary();
    document->NewTerrain();
    for (const PlanPosition& p : JitteredGrid(count))
        document->GetTerrain()->AddPoint(p.x, p.y, std::sin(p.x / 100.0f) * 10.0f, cTerrain::UserPoint, "", 0);
    return document;
}

// The whole of a full regeneration of user points: triangulation, filter,
// registration in the map and normals.
void FullTriangulation(benchmark::State& state)
{
    const std::unique_ptr<cTrackDoc> document = SurfaceOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        document->GetTerrain()->Triangulate(false);
}

// Loading a layout stored with user points only adds each of them.
void AddingPoints(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(SurfaceOf(static_cast<int>(state.range(0))));
}

void HeightLookup(benchmark::State& state)
{
    const std::unique_ptr<cTrackDoc> document = SurfaceOf(static_cast<int>(state.range(0)));
    document->GetTerrain()->Triangulate(false);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> offset(0.0f, 2000.0f);
    for (auto _ : state)
    {
        float z = 0.0f;
        benchmark::DoNotOptimize(document->GetTerrainHeight(Origin + offset(random), Origin + offset(random), z));
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A regeneration shows no window here.
class NoProgress final : public TerrainProgress
{
public:
    void SetPhase(int, const std::string*) override {}
    void SetItemRange(int) override {}
    void SetItem(int) override {}
};

// Parallel lines 100 m apart, 40 links of 50 m each, every link cut, over
// rolling ground with a point every 50 m: the ground grows with the track.
std::unique_ptr<cTrackDoc> CutLayoutOf(int links)
{
    constexpr int LinksALine = 40;
    constexpr float LinkLength = 50.0f, LineSpacing = 100.0f;
    auto document = cTrackDoc::MakeTemporary();
    document->NewTerrain();
    const int lines = links / LinksALine;
    for (float x = -LinkLength; x <= lines * LineSpacing; x += LinkLength)
        for (float y = -LinkLength; y <= (LinksALine + 1) * LinkLength; y += LinkLength)
            document->GetTerrain()->AddPoint(Origin + x + 1.0f, Origin + y + 1.0f,
                                             std::sin(x / 150.0f) * 8.0f + std::cos(y / 90.0f) * 6.0f,
                                             cTerrain::UserPoint, "", 0);
    const TrackLayingSettings settings;
    for (int line = 0; line < lines; ++line)
    {
        cNode* last = nullptr;
        for (int n = 0; n <= LinksALine; ++n)
        {
            const float x = Origin + line * LineSpacing, y = Origin + n * LinkLength;
            auto* node = new cNode(document.get(), x, y);
            node->SetHeading(0.0);
            document->GetCell(x, y, true)->AddNode(node);
            if (last != nullptr)
                new cLink(document.get(), settings, last, node);
            last = node;
        }
    }
    return document;
}

// A full regeneration: the ground triangulated, cut along every link and
// triangulated again.
void CutRegeneration(benchmark::State& state)
{
    SetTerrainProgressMaker([] { return std::make_unique<NoProgress>(); });
    const std::unique_ptr<cTrackDoc> document = CutLayoutOf(static_cast<int>(state.range(0)));
    for (auto _ : state)
        document->GenerateTerrain(false, 0.0f, 0.0f);
    SetTerrainProgressMaker({});
    state.counters["links"] = static_cast<double>(state.range(0));
    state.counters["points"] = static_cast<double>(document->GetTerrain()->GetPointCount());
}

} // namespace

BENCHMARK(CutRegeneration)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(Triangulation)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(FullTriangulation)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(AddingPoints)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(HeightLookup)->Arg(10000)->Arg(40000);

int main(int argc, char** argv)
{
    RateReporter reporter;
    return RunInterleaved(argc, argv, reporter);
}
