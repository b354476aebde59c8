// The scene passes of one frame on the recording device, from the same view
// over two layouts: 1 000 links around the camera, and the same 1 000 with
// 3 000 more laid beyond the drawing ranges. The passes walk only the
// cells around the camera, so a frame of the larger layout should cost
// what one of the smaller costs (a ratio of 1.2 at most). Prints the median
// and range over interleaved rounds and the ratio; never fails on noise.

#include "app/ApplicationVersion.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/TrackList.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/TrackView.h"
#include "render/ViewWindow.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

constexpr int SmallLayout = 1000;
constexpr int LargeLayout = 4000;
constexpr int LinksPerLine = 100;
constexpr float LinkLength = 20.0f;
constexpr float LineSpacing = 10.0f;
constexpr float Centre = 20000.0f;
// Beyond the default ranges (2 000 m) and the cells they take in.
constexpr float FarAway = 6000.0f;

class BenchWindow final : public ViewWindow
{
public:
    explicit BenchWindow(platform::gfx::Surface& surface) : surface_(surface) {}
    platform::gfx::Surface* GetSurface() override { return &surface_; }
    void Invalidate() override {}
    void StartTimer(int) override {}
    void CaptureMouse() override {}
    void ReleaseMouse() override {}
    bool HasCapture() const override { return false; }
    void ShowScrollBars(bool) override {}
    void TrackContextMenu(int, int) override {}
    void KeepScreenSaverAway() override {}

private:
    platform::gfx::Surface& surface_;
};

// Lines of 100 links eastward from (x, y), one line every 10 m northward.
void LayLines(cTrackDoc& document, float x, float y, int links)
{
    TrackLayingSettings settings;
    settings.layParallel = 0;
    settings.autoHand = 0;
    for (int i = 0; i < links; ++i)
    {
        const float startX = x + (i % LinksPerLine) * LinkLength;
        const float lineY = y + (i / LinksPerLine) * LineSpacing;
        document.LayLink(startX, lineY, 0.0f, startX + LinkLength, lineY, 0.0f, settings, false);
    }
}

void ScenePass(benchmark::State& state)
{
    platform::ManualClock clock;
    platform::SetCurrentClock(&clock);
    platform::gfx::RecordingSurface surface(1024, 768);
    platform::gfx::RecordingDeviceFactory factory;
    BenchWindow window(surface);
    cTrackDoc document;
    const float west = Centre - LinksPerLine * LinkLength / 2;
    LayLines(document, west, Centre - 50.0f, SmallLayout);
    // The rest in three blocks, each well outside the drawing ranges.
    const int rest = static_cast<int>(state.range(0)) - SmallLayout;
    for (int block = 0; block < 3 && rest > 0; ++block)
        LayLines(document, west + (block - 1) * FarAway, Centre + FarAway, rest / 3);
    {
        CTrackView view(&document, &factory);
        document.AddView(&view);
        view.SetWindow(&window);
        view.InitD3D(0);
        // Looking along the lines from their south-west corner, low down.
        view.SetCamera(west - 20.0f, 5.0f, Centre - 60.0f, 100.0f, -2.0f, 40.0f);
        view.GetScenePasses().RenderScene(view, document);
        for (auto _ : state)
            view.GetScenePasses().RenderScene(view, document);
        state.counters["links_listed"] = view.GetScenePasses().GetLinks().Count();
        state.counters["per_second"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        view.StopWorker();
        document.RemoveView(&view);
        view.SetWindow(nullptr);
    }
    platform::SetCurrentClock(nullptr);
}
BENCHMARK(ScenePass)->Arg(SmallLayout)->Arg(LargeLayout)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // Without a window the program says its status texts on standard error.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 1;
    AnnounceProgramIdentity();
    platform::ProgramSettingsStore() = platform::SettingsStore();
    ReadProgramVersion();
    TrackTypeList.Load();
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // The same view: a frame should cost the same over both layouts.
    reporter.PrintRatio("ScenePass/" + std::to_string(SmallLayout),
                        "ScenePass/" + std::to_string(LargeLayout), 1.0);
    return exitCode;
}
