// A frame of the scene passes with the worker's tree block pass, on the
// recording device, from the same view over two generated woods: 100 000
// trees within 1 500 m of the camera, and the same with 300 000 more planted
// beyond the scenery range. Only the blocks and cells around the camera are
// visited, so a frame over the larger layout should cost what one over the
// smaller costs (a ratio of 1.2 at most). Prints the median and range over
// interleaved rounds and the ratio; never fails on noise.

#include "app/ApplicationVersion.h"
#include "app/Cell.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"
#include "terrain/TreeBlockList.h"
#include "terrain/TreeItem.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>

namespace
{

constexpr int SmallWood = 100000;
constexpr int LargeWood = 400000;
constexpr float Centre = 20000.0f;
constexpr float NearSpread = 1500.0f;
// Beyond the default scenery range (2 000 m) and the cells it takes in.
constexpr float FarAway = 6000.0f;
// Frames (each with a worker pass) before timing: the blocks in view are
// made, filled and unlocked by then.
constexpr int WarmUpFrames = 4;

void Plant(cTrackDoc& document, std::mt19937& random, float centreX, float centreY, int trees)
{
    std::uniform_real_distribution<float> offset(-NearSpread, NearSpread);
    for (int i = 0; i < trees; ++i)
    {
        const float x = centreX + offset(random), y = centreY + offset(random);
        auto tree = std::make_unique<cTreeItem>(static_cast<std::uint16_t>(i % 20));
        tree->SetPosition(x, y, 0.0f);
        tree->SetSize(6.0f, 12.0f);
        document.GetCell(x, y, true)->AddTree(std::move(tree));
    }
}

void TreeFrame(benchmark::State& state)
{
    platform::ManualClock clock;
    platform::SetCurrentClock(&clock);
    platform::gfx::RecordingSurface surface(1024, 768);
    platform::gfx::RecordingDeviceFactory factory;
    SurfaceViewWindow window(surface);
    cTrackDoc document;
    std::mt19937 random(7);
    Plant(document, random, Centre, Centre, SmallWood);
    const int rest = static_cast<int>(state.range(0)) - SmallWood;
    for (int wood = 0; wood < 3 && rest > 0; ++wood)
        Plant(document, random, Centre + (wood - 1) * FarAway, Centre + FarAway, rest / 3);
    {
        CTrackView view(&document, &factory);
        document.AddView(&view);
        view.SetWindow(&window);
        view.InitD3D(0);
        view.SetCamera(Centre, 10.0f, Centre, 0.0f, -2.0f, 100.0f);
        const auto frame = [&]
        {
            view.GetScenePasses().RenderScene(view, document);
            document.GetTreeBlocks().UpdateOnWorker();
        };
        for (int i = 0; i < WarmUpFrames; ++i)
            frame();
        for (auto _ : state)
            frame();
        state.counters["blocks"] = static_cast<double>(document.GetTreeBlocks().Count());
        state.counters["per_second"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        view.StopWorker();
        document.RemoveView(&view);
        view.SetWindow(nullptr);
    }
    platform::SetCurrentClock(nullptr);
}
BENCHMARK(TreeFrame)->Arg(SmallWood)->Arg(LargeWood)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Without a window the program says its status texts on standard error.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 1;
    AnnounceProgramIdentity();
    platform::ProgramSettingsStore() = platform::SettingsStore();
    ReadProgramVersion();
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    reporter.PrintRatio("TreeFrame/" + std::to_string(SmallWood), "TreeFrame/" + std::to_string(LargeWood),
                        1.0);
    return exitCode;
}
