// The view's main loop without a display. "HeadlessTick": one timer tick and
// one frame at a time on the recording device, over a generated layout of
// 4 000 links (40 parallel lines of 100 links), with a manual clock moved by
// the default timer period: ticks per second, and the share of each tick
// and frame spent outside drawing the frame. "SampleLayoutFrame": frames of
// the sample layout's opening view drawn with OpenGL, off screen on Mesa's
// llvmpipe, at 1024 x 768. "SampleLayoutRunning": the sample layout running
// on the same device, the view following its train, one timer tick and one
// frame (finished by llvmpipe) at a time: the frames a user sees each second
// while the train moves. All print the median and range of their rates over
// interleaved repetitions (wall and CPU); none fails on noise.

#include "app/ApplicationVersion.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/LibraryLists.h"
#include "library/TrackList.h"
#include "platform/core/Clock.h"
#include "platform/core/SettingsStore.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/gfx/gl/EglSurface.h"
#include "platform/gfx/gl/GlDevice.h"
#include "render/Device.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace
{

constexpr int Lines = 40;
constexpr int LinksPerLine = 100;
constexpr float LinkLength = 20.0f;
constexpr float LineSpacing = 10.0f;
constexpr std::uint32_t TimerPeriod = 25;

void LayGrid(cTrackDoc& document)
{
    TrackLayingSettings settings;
    settings.layParallel = 0;
    settings.autoHand = 0;
    for (int line = 0; line < Lines; ++line)
    {
        const float y = 20000.0f + line * LineSpacing;
        for (int link = 0; link < LinksPerLine; ++link)
        {
            const float x = 19000.0f + link * LinkLength;
            document.LayLink(x, y, 0.0f, x + LinkLength, y, 0.0f, settings, false);
        }
    }
}

void HeadlessTick(benchmark::State& state)
{
    platform::ManualClock clock;
    platform::SetCurrentClock(&clock);
    platform::gfx::RecordingSurface surface(1024, 768);
    platform::gfx::RecordingDeviceFactory factory;
    SurfaceViewWindow window(surface);
    cTrackDoc document;
    LayGrid(document);
    {
        CTrackView view(&document, &factory);
        document.AddView(&view);
        view.SetWindow(&window);
        view.InitD3D(0);
        view.StartSimulation();

        using Clock = std::chrono::steady_clock;
        Clock::duration outside{};
        Clock::duration drawing{};
        for (auto _ : state)
        {
            clock.AdvanceMilliseconds(TimerPeriod);
            const auto started = Clock::now();
            view.OnTimer();
            const auto ticked = Clock::now();
            view.OnDraw();
            drawing += Clock::now() - ticked;
            outside += ticked - started;
        }
        state.counters["per_second"] =
            benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["outside_drawing"] =
            benchmark::Counter(double(outside.count()) / double((outside + drawing).count()));
        document.RemoveView(&view);
        view.SetWindow(nullptr);
    }
    platform::SetCurrentClock(nullptr);
}
BENCHMARK(HeadlessTick)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(9);

// The off-screen surface and the sample layout the frame benchmarks draw;
// none, with the state skipped and told why, when either is missing.
std::unique_ptr<platform::gfx::EglSurface> SampleLayoutSurface(benchmark::State& state, const char*& layout)
{
    layout = std::getenv("VIREON_SAMPLE_LAYOUT");
    auto surface = platform::gfx::EglSurface::Create(1024, 768);
    if (!surface)
        state.SkipWithError("no surfaceless EGL display with GL 2.1");
    else if (layout == nullptr)
        state.SkipWithError("VIREON_SAMPLE_LAYOUT names no layout");
    return layout == nullptr ? nullptr : std::move(surface);
}

void SampleLayoutFrame(benchmark::State& state)
{
    const char* layout = nullptr;
    auto surface = SampleLayoutSurface(state, layout);
    if (!surface)
        return;
    platform::gfx::GlDeviceFactory factory;
    SurfaceViewWindow window(*surface);
    cTrackDoc document;
    {
        CTrackView view(&document, &factory);
        document.AddView(&view);
        view.SetWindow(&window);
        view.InitD3D(0);
        if (!document.OpenLayout(layout))
        {
            state.SkipWithError("the sample layout did not open");
        }
        else
        {
            for (auto _ : state)
            {
                surface->MakeCurrent();
                view.OnDraw();
            }
            state.counters["per_second"] =
                benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        }
        document.RemoveView(&view);
        view.SetWindow(nullptr);
    }
}
BENCHMARK(SampleLayoutFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);

// Pages the process touched for the first time (the heap growing again
// after it shrank, among others), llvmpipe's threads included.
long MinorPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Ticks and draws until the worker has built every link the view needs.
bool SettleScene(CTrackView& view, platform::gfx::EglSurface& surface)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until)
    {
        view.ProcessLinkBuilds();
        surface.MakeCurrent();
        view.OnDraw();
        if (view.IsSceneSettled())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

void SampleLayoutRunning(benchmark::State& state)
{
    const char* layout = nullptr;
    auto surface = SampleLayoutSurface(state, layout);
    if (!surface)
        return;
    platform::ManualClock clock;
    platform::SetCurrentClock(&clock);
    platform::gfx::GlDeviceFactory factory;
    SurfaceViewWindow window(*surface);
    cTrackDoc document;
    {
        CTrackView view(&document, &factory);
        document.AddView(&view);
        view.SetWindow(&window);
        view.InitD3D(0);
        if (!document.OpenLayout(layout) || document.GetTrainList().empty())
        {
            state.SkipWithError("the sample layout did not open with its train");
        }
        else
        {
            view.FollowNextTrain();
            view.StartSimulation();
            if (!SettleScene(view, *surface))
                state.SkipWithError("the view did not finish building the layout");
            const long faultsBefore = MinorPageFaults();
            for (auto _ : state)
            {
                clock.AdvanceMilliseconds(TimerPeriod);
                view.OnTimer();
                surface->MakeCurrent();
                view.OnDraw();
                glFinish();
            }
            state.counters["per_second"] =
                benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
            state.counters["page_faults"] =
                benchmark::Counter(double(MinorPageFaults() - faultsBefore), benchmark::Counter::kAvgIterations);
        }
        view.StopWorker();
        document.RemoveView(&view);
        view.SetWindow(nullptr);
    }
    platform::SetCurrentClock(nullptr);
}
BENCHMARK(SampleLayoutRunning)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);

} // namespace

int main(int argc, char** argv)
{
    // As in the render tests: llvmpipe would start a thread per core.
    setenv("LP_NUM_THREADS", "2", 0);
    // Without a window the program says every status pane text on standard
    // error, forty times a second: the ticks would time the terminal.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 1;
    AnnounceProgramIdentity();
    platform::ProgramSettingsStore() = platform::SettingsStore();
    ReadProgramVersion();
    // As the program starts: the sample layout's signals and train need
    // every list, not only the track types.
    LoadLibraryLists();
    RateReporter reporter;
    return RunInterleaved(argc, argv, reporter);
}
