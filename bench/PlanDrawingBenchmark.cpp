// Drawing the whole layout map and printing one page of the plan must cost
// the same for each link in a small layout and in a large one. Each is
// measured at 1 000 and at 4 000 links in the same run, interleaved; the
// cost of a link at the larger size should stay within 1.3 times that at the
// smaller. The layout grows in area with its track, so the map and the page
// show it at a smaller scale.

#include "app/Cell.h"
#include "app/OccupiedExtent.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/draw2d/Canvas.h"
#include "terrain/LayoutMap.h"
#include "ui/PrintSetup.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace
{

constexpr int SmallLayout = 1000;
constexpr int LargeLayout = 4000;
// Square blocks of track: lines of links 100 m long, one line every 100 m.
constexpr float LinkLength = 100.0f;
constexpr float Origin = 2000.0f;
constexpr int MapWidth = 800;
constexpr int MapHeight = 600;
// A letter-sized page at 150 pixels an inch.
constexpr int PageWidth = 1275;
constexpr int PageHeight = 1650;

struct Layout
{
    explicit Layout(int links)
    {
        const int perLine = static_cast<int>(std::sqrt(static_cast<double>(links)));
        TrackLayingSettings settings;
        for (int line = 0; line * perLine < links; ++line)
        {
            const float y = Origin + line * LinkLength;
            cNode* previous = AddNode(Origin, y);
            for (int n = 1; n <= perLine && line * perLine + n <= links; ++n)
            {
                cNode* next = AddNode(Origin + n * LinkLength, y);
                new cLink(document.get(), settings, previous, next);
                previous = next;
            }
        }
        extent = GetOccupiedExtent(*document);
    }

    cNode* AddNode(float x, float y)
    {
        auto* node = new cNode(document.get(), x, y);
        node->SetHeading(1.5707963);
        document->GetCell(x, y, true)->AddNode(node);
        return node;
    }

    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    OccupiedExtent extent;
};

Layout& LayoutOf(int links)
{
    static std::map<int, std::unique_ptr<Layout>> layouts;
    auto& layout = layouts[links];
    if (!layout)
        layout = std::make_unique<Layout>(links);
    return *layout;
}

void DrawWholeMap(benchmark::State& state)
{
    Layout& layout = LayoutOf(static_cast<int>(state.range(0)));
    LayoutMap map(layout.extent);
    map.Resize(MapWidth, MapHeight);
    const platform::ViewMapping mapping = map.GetMapping();
    for (auto _ : state)
    {
        platform::Canvas canvas(MapWidth, MapHeight);
        canvas.SetPen({{0, 0, 0}, 3.0});
        layout.document->GetMap().DrawOnMap(canvas, mapping);
        benchmark::DoNotOptimize(canvas.GetPixel(0, 0));
    }
    state.counters["per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void PrintOnePage(benchmark::State& state)
{
    Layout& layout = LayoutOf(static_cast<int>(state.range(0)));
    PrintSetup setup;
    setup.Document = layout.document.get();
    setup.ShowNodes = true;
    SetBoundsToLayout(setup, *layout.document);
    const int pages = BeginPrinting(setup, PageWidth, PageHeight);
    for (auto _ : state)
    {
        platform::Canvas canvas(PageWidth, PageHeight);
        canvas.SetResolution(150.0, 150.0);
        layout.document->PrintPage(canvas, {1, pages, PageWidth, PageHeight}, setup);
        benchmark::DoNotOptimize(canvas.GetPixel(0, 0));
    }
    state.counters["per_second"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(DrawWholeMap)->Arg(SmallLayout)->Arg(LargeLayout)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PrintOnePage)->Arg(SmallLayout)->Arg(LargeLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // Each round draws every link of the layout once.
    for (const std::string name : {"DrawWholeMap", "PrintOnePage"})
    {
        reporter.PrintRatio(name + "/" + std::to_string(SmallLayout), name + "/" + std::to_string(LargeLayout),
                            static_cast<double>(LargeLayout) / SmallLayout);
    }
    return exitCode;
}
