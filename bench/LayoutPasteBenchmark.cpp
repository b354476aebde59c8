// Pasting layout text must cost what the text holds, whatever its length.
// Texts of 5 000 and 10 000 node lines, each node with the link to the next
// node of its line, as Copy writes them, are pasted into an empty layout in
// the same run; the track lies equally densely in both. Twice the text should
// cost no more than 2.2 times the time: the ratio is printed beside the
// figures, for the reader to judge against its range.

#include "app/LayoutTextPaste.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Host.h"
#include "platform/core/Strings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <random>
#include <string>

namespace
{

constexpr int SmallText = 5000;
constexpr int LargeText = 2 * SmallText;
constexpr double WantedRatio = 2.2;

// Lines of 100 nodes 50 apart that wander a little, one node to every
// 100 x 100 of a square that grows with the text.
constexpr int NodesPerLine = 100;
constexpr float LinkLength = 50.0f;
constexpr float AreaPerNode = 100.0f * 100.0f;
constexpr float Origin = 20000.0f;

std::string MakeText(int nodes)
{
    const float side = std::sqrt(static_cast<float>(nodes) * AreaPerNode);
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> anywhere(0.0f, side);
    std::uniform_real_distribution<double> heading(-std::numbers::pi, std::numbers::pi);
    std::uniform_real_distribution<double> bend(-0.1, 0.1);
    std::string text;
    for (int written = 0; written < nodes;)
    {
        float x = Origin + anywhere(random);
        float y = Origin + anywhere(random);
        double direction = heading(random);
        for (int i = 0; i < NodesPerLine && written < nodes; ++i, ++written)
        {
            text += platform::Format("Node\t%f\t%f\t%f\t%f\n", x, y, 0.0, direction);
            const double next = direction + bend(random);
            const float nextX = x + LinkLength * static_cast<float>(std::sin(next));
            const float nextY = y + LinkLength * static_cast<float>(std::cos(next));
            if (i + 1 < NodesPerLine && written + 1 < nodes)
                text += platform::Format("\tLink\t%f\t%f\n", nextX, nextY);
            x = nextX;
            y = nextY;
            direction = next;
        }
    }
    return text;
}

const std::string& TextOf(int nodes)
{
    static std::map<int, std::string> texts;
    std::string& text = texts[nodes];
    if (text.empty())
        text = MakeText(nodes);
    return text;
}

void PasteText(benchmark::State& state)
{
    const int nodes = static_cast<int>(state.range(0));
    const std::string& text = TextOf(nodes);
    std::unique_ptr<cTrackDoc> document;
    for (auto _ : state)
    {
        // Making and freeing the layout is no part of pasting.
        state.PauseTiming();
        document.reset();
        document = cTrackDoc::MakeTemporary();
        state.ResumeTiming();
        PasteLayoutText(*document, text, TrackLayingSettings{});
    }
    if (document && document->GetMap().CountNodes() != nodes)
        state.SkipWithError("the pasted layout has another number of nodes than the text");
    state.counters["nodes_per_second"] = benchmark::Counter(
        static_cast<double>(nodes) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(PasteText)->Arg(SmallText)->Arg(LargeText)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    RateReporter reporter("nodes_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    const std::string small = "PasteText/" + std::to_string(SmallText);
    const std::string large = "PasteText/" + std::to_string(LargeText);
    // Cost per unit of work against twice the work, so the wanted time
    // ratio of 2.2 stands at 1.1 here.
    if (const std::optional<double> ratio = reporter.PrintRatio(small, large, 2.0))
        std::printf("Twice the text costs %.2f times the time (CPU median); wanted at most %.1f\n", 2.0 * *ratio,
                    WantedRatio);
    return exitCode;
}
