// Pasting layout text must cost what the text holds, whatever its length.
// Texts of 5 000 and 10 000 node lines, each node with the link to the next
// node of its line, as Copy writes them, are pasted into an empty layout in
// the same run. Twice the text should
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
#include <vector>

namespace
{

constexpr int SmallText = 5000;
constexpr int LargeText = 2 * SmallText;
constexpr double WantedRatio = 2.2;

// A district of 5 000 nodes: lines of 100 nodes 50 apart that wander a
// little and turn back at its edges, over a square of 3 x 3 blocks of the
// map's link lists. A longer text holds more districts side by side, each a
// copy of the first moved east, so that every node line costs what it costs
// in the shorter text and only the length of the text differs.
constexpr int NodesPerDistrict = SmallText;
constexpr int NodesPerLine = 100;
constexpr float LinkLength = 50.0f;
constexpr float DistrictSide = 3 * 2560.0f;
constexpr float Margin = 100.0f;
constexpr float Origin = 8 * 2560.0f;

struct PlanNode
{
    float x;
    float y;
    double heading;
};

std::vector<std::vector<PlanNode>> DistrictLines()
{
    std::mt19937 random(2024);
    std::uniform_real_distribution<float> anywhere(Margin, DistrictSide - Margin);
    std::uniform_real_distribution<double> heading(-std::numbers::pi, std::numbers::pi);
    std::uniform_real_distribution<double> bend(-0.1, 0.1);
    const auto inside = [](float coordinate)
    { return coordinate >= Margin && coordinate <= DistrictSide - Margin; };
    std::vector<std::vector<PlanNode>> lines;
    for (int made = 0; made < NodesPerDistrict;)
    {
        PlanNode node{anywhere(random), anywhere(random), heading(random)};
        std::vector<PlanNode>& line = lines.emplace_back();
        for (int i = 0; i < NodesPerLine && made < NodesPerDistrict; ++i, ++made)
        {
            line.push_back(node);
            node.heading += bend(random);
            if (!inside(node.x + LinkLength * static_cast<float>(std::sin(node.heading))))
                node.heading = -node.heading;
            if (!inside(node.y + LinkLength * static_cast<float>(std::cos(node.heading))))
                node.heading = std::numbers::pi - node.heading;
            node.x += LinkLength * static_cast<float>(std::sin(node.heading));
            node.y += LinkLength * static_cast<float>(std::cos(node.heading));
        }
    }
    return lines;
}

std::string MakeText(int nodes)
{
    static const std::vector<std::vector<PlanNode>> lines = DistrictLines();
    std::string text;
    for (int district = 0; district < nodes / NodesPerDistrict; ++district)
    {
        const float east = Origin + DistrictSide * static_cast<float>(district);
        for (const std::vector<PlanNode>& line : lines)
        {
            for (std::size_t i = 0; i < line.size(); ++i)
            {
                text += platform::Format("Node\t%f\t%f\t%f\t%f\n", east + line[i].x, Origin + line[i].y, 0.0,
                                         line[i].heading);
                if (i + 1 < line.size())
                    text +=
                        platform::Format("\tLink\t%f\t%f\n", east + line[i + 1].x, Origin + line[i + 1].y);
            }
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
    // Lines that cross may meet within 2 of a node of the other line, which
    // then takes both node lines.
    if (document && document->GetMap().CountNodes() < nodes * 99 / 100)
        state.SkipWithError("the pasted layout lacks nodes of the text");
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
        std::printf("Twice the text costs %.2f times the time (CPU median); wanted at most %.1f\n",
                    2.0 * *ratio, WantedRatio);
    return exitCode;
}
