// The drawing pass of the trains on the recording back end: a frame of
// 1 000 vehicles of a small boxed model standing in a grid in front of the
// camera, and the same frame with none. Prints the median and range of
// frames per second over interleaved repetitions (wall and CPU), and the
// CPU time each vehicle adds to a frame; it never fails on noise.

#include "app/DisplayRanges.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/LibraryIndex.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/Device.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"
#include "render/TrainDrawing.h"
#include "trains/Train.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace
{

constexpr int Vehicles = 1000;
constexpr int Columns = 40;

// A program folder with one stock model: an open box, one mesh group.
const std::filesystem::path& ProgramFolder()
{
    static const std::filesystem::path folder = []
    {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() / "vireon-train-drawing-bench";
        std::filesystem::create_directories(root / "Stock");
        std::ofstream(root / "Stock" / "box.stk")
            << "name Box\nmetric\nlength 1000\n"
               "fill -140 0 100 -140 1000 100 -140 1000 380 -140 0 380 200,40,40\n"
               "fill 140 0 100 140 1000 100 140 1000 380 140 0 380 200,40,40\n";
        setenv("VIREON_HOME", root.string().c_str(), 1);
        StockIndex.Load();
        return root;
    }();
    return folder;
}

struct Scene
{
    platform::gfx::RecordingDeviceFactory factory;
    platform::gfx::RecordingSurface surface{1024, 768};
    SurfaceViewWindow window{surface};
    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    std::unique_ptr<CTrackView> view;

    explicit Scene(int vehicles)
    {
        view = std::make_unique<CTrackView>(document.get(), &factory);
        view->SetWindow(&window);
        view->InitD3D(0);
        for (int i = 0; i < vehicles; ++i)
        {
            const float x = 1000.0f + (i % Columns - Columns / 2) * 5.0f;
            const float y = 1100.0f + (i / Columns) * 12.0f;
            CTrain* vehicle = document->AddTrain(std::make_unique<CTrain>(document.get(), "Box", x, y, 0.0f));
            vehicle->SetCentre(x, y, 0.0f);
            vehicle->SetEndPoint(0, x, y + 5.0f);
            vehicle->SetEndPoint(1, x, y - 5.0f);
            vehicle->SetBogiePoint(0, x, y + 3.5f, 0.0f);
            vehicle->SetBogiePoint(1, x, y - 3.5f, 0.0f);
        }
        view->SetCamera(1000.0f, 50.0f, 1000.0f, 0.0f, -20.0f, 100.0f);
    }
};

void DrawTrainPass(benchmark::State& state)
{
    ProgramFolder();
    const int vehicles = static_cast<int>(state.range(0));
    Scene scene(vehicles);
    DisplayRangesInForce.metres[DisplayRanges::Trains] = 5000;
    auto& device = static_cast<platform::gfx::RecordingDevice&>(*scene.view->GetDevice()->GetDevice());
    for (auto _ : state)
    {
        scene.view->GetDevice()->BeginFrame();
        DrawTrains(*scene.view, *scene.document);
        scene.view->GetDevice()->EndFrame();
        device.calls.clear();
        device.draws.clear();
    }
    state.counters["per_second"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // What one frame draws, so that a pass that culls everything shows.
    scene.view->GetDevice()->BeginFrame();
    DrawTrains(*scene.view, *scene.document);
    scene.view->GetDevice()->EndFrame();
    state.counters["draws"] = double(device.draws.size());
}

} // namespace

BENCHMARK(DrawTrainPass)->Arg(0)->Arg(Vehicles)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv)
{
    AnnounceProgramIdentity();
    platform::ProgramSettingsStore() = platform::SettingsStore();
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    const std::optional<Spread> empty = reporter.RateOf("DrawTrainPass/0");
    const std::optional<Spread> full = reporter.RateOf("DrawTrainPass/" + std::to_string(Vehicles));
    if (empty && full && empty->median > 0 && full->median > 0)
        std::printf("Each vehicle adds %.3f us of CPU time to a frame (median frame rates, %d vehicles)\n",
                    (1.0 / full->median - 1.0 / empty->median) * 1e6 / Vehicles, Vehicles);
    return exitCode;
}
