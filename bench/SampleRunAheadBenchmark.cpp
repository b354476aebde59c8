// Train > Fast Forward on the sample layout: the program's view (on the
// recording device, nothing drawn) runs the layout ahead from 12:00 by an
// hour, and by a day (to midnight and on to 12:00), as the menu's run does.
// Each round opens the layout afresh with the random numbers seeded alike,
// so every round runs the same trains the same way; after the figures the
// program prints where each run left every train (its head's centre, speed
// and state), so that two builds can be held against each other for the
// same run as well as for its cost.

#include "app/ApplicationVersion.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/LibraryLists.h"
#include "platform/core/Host.h"
#include "platform/core/Random.h"
#include "platform/core/SettingsStore.h"
#include "platform/core/Strings.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/Device.h"
#include "render/SurfaceViewWindow.h"
#include "render/TrackView.h"
#include "trains/Train.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr int StartHour = 12;

// Where a run left the trains, by benchmark; a round that left them
// elsewhere than the first is told apart.
std::map<std::string, std::vector<std::string>>& RunEnds()
{
    static std::map<std::string, std::vector<std::string>> ends;
    return ends;
}

std::string WhereTheTrainsStand(cTrackDoc& document)
{
    std::uint8_t hour = 0, minute = 0, second = 0;
    document.GetClockHMS(hour, minute, second);
    std::string text = platform::Format("%02d:%02d:%02d", hour, minute, second);
    for (const auto& train : document.GetTrainList())
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        train->GetCentre(x, y, z);
        // Nine figures tell every float apart.
        text += platform::Format("\n    (%.9g, %.9g) %.9g m/s state %d", double(x), double(y),
                                 double(train->GetSpeed()), train->GetStateCode());
    }
    return text;
}

// Runs the sample layout ahead from 12:00 through the given times of day.
void RunAhead(benchmark::State& state, const char* name, const std::vector<std::pair<int, int>>& stops)
{
    platform::gfx::RecordingSurface surface(640, 480);
    platform::gfx::RecordingDeviceFactory factory;
    SurfaceViewWindow window(surface);
    cTrackDoc document;
    {
        CTrackView view(&document, &factory);
        document.AddView(&view);
        view.SetWindow(&window);
        view.InitD3D(0);
        for (auto _ : state)
        {
            state.PauseTiming();
            platform::ProgramRandom().Seed(7);
            if (!document.OpenLayout(VIREON_SAMPLE_LAYOUT) || document.GetTrainList().empty())
            {
                state.SkipWithError("the sample layout did not open with its train");
                break;
            }
            document.SetClock(StartHour, 0, false);
            state.ResumeTiming();
            for (const auto& [hour, minute] : stops)
                view.RunAheadTo(hour, minute);
        }
        if (!state.error_occurred())
            RunEnds()[name].push_back(WhereTheTrainsStand(document));
        view.StopWorker();
        document.OnNewDocument();
        document.RemoveView(&view);
        view.SetWindow(nullptr);
    }
}

void RunAheadAnHour(benchmark::State& state)
{
    RunAhead(state, "RunAheadAnHour", {{StartHour + 1, 0}});
}
BENCHMARK(RunAheadAnHour)->Unit(benchmark::kMillisecond)->Iterations(1);

void RunAheadADay(benchmark::State& state)
{
    RunAhead(state, "RunAheadADay", {{0, 0}, {StartHour, 0}});
}
BENCHMARK(RunAheadADay)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Without a window the program says every status pane text on standard
    // error.
    if (std::freopen("/dev/null", "w", stderr) == nullptr)
        return 1;
    platform::SetCurrentHost(&platform::QuietHost());
    // The sample layout's library is the build's program folder.
    setenv("VIREON_HOME", VIREON_PROGRAM_FOLDER, 0);
    AnnounceProgramIdentity();
    platform::ProgramSettingsStore() = platform::SettingsStore();
    ReadProgramVersion();
    LoadLibraryLists();
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    for (const auto& [name, ends] : RunEnds())
    {
        std::printf("%s left the trains at %s\n", name.c_str(), ends.front().c_str());
        for (std::size_t round = 1; round < ends.size(); ++round)
        {
            if (ends[round] != ends.front())
                std::printf("  round %zu left them elsewhere: %s\n", round + 1, ends[round].c_str());
        }
    }
    return exitCode;
}
