// The whole tick of running trains: driver and look-ahead, dynamics,
// movement and placement, body lean, exhaust and the component parts each
// vehicle carries, for 100 and for 1 000 trains of 10 steam engines, each
// running round a closed ring of its own in a generated layout and all
// within the view's smoke range. The cost of a vehicle-tick should be the
// same at either size (within 1.2 times) and below 2 microseconds. Trains
// held at a stand are timed apart ("standing"), and each figure says how
// many of its trains moved and stood when it ended.
//
// Running ahead (Train > Fast Forward) is timed on the same fleets: an hour
// of simulated time in the run-ahead's ten-second steps. After the figures
// a check figure for each fleet says where its trains stand, so that two
// builds running the same benchmark (alone, through a filter) for the same
// rounds can be told to leave them alike or not.
//
// Ticked back to back, the small fleet's state stays in the processor's
// caches from one tick to the next while the large one's cannot; in the
// program the view draws a frame between ticks, which leaves neither
// fleet there. The sizes are therefore compared with the caches emptied
// before each tick (the emptying is not timed); the back-to-back figures
// are printed as well.

#include "app/Cell.h"
#include "app/DisplayRanges.h"
#include "app/LayoutGlobals.h"
#include "app/ProgramIdentity.h"
#include "app/TrackDoc.h"
#include "app/VRNMap.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "library/LibraryIndex.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "platform/core/Host.h"
#include "platform/core/Paths.h"
#include "tests/support/RecordingView.h"
#include "trains/SmokePuff.h"
#include "trains/Train.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int SmallFleet = 100;
constexpr int Moving = 1;
constexpr int Standing = 0;
constexpr int RunAheadStepSeconds = 10;
constexpr int SecondsPerHour = 3600;
// Below this a train counts as standing.
constexpr float StandingSpeed = 0.1f;
constexpr int LargeFleet = 1000;
constexpr int VehiclesPerTrain = 10;
constexpr int RingNodes = 16;
constexpr float RingRadius = 120.0f;
constexpr float RingSpacing = 300.0f;
constexpr float Origin = 20000.0f;
constexpr float TickSeconds = 0.04f;
// Ticks run before timing, so that every train is under way.
constexpr int WarmUpTicks = 50;

std::filesystem::path ProgramFolder()
{
    return std::filesystem::temp_directory_path() / ("vireon-train-tick-" + std::to_string(::getpid()));
}

void PrepareLibrary()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    const std::filesystem::path folder = ProgramFolder();
    std::filesystem::create_directories(folder / "Stock");
    // Each engine carries its boiler as a component part.
    std::ofstream(folder / "Stock/engine.stk")
        << "name Engine\nmetric\nlength 2000\nwheelbase 1400\nweight 80 tonnes\n"
           "power 2500 kw\nte 250\nmax 70 mph\nloco\ncab\nsubunit 1200 Boiler\n"
           "<steam>\nDriverDia 150\nNumCylinder 2\nCylDia 46\nCylStroke 66\nMaxCoff 75\npressure 1720000\n"
           "BoilerVolume 180\ngratearea 41\nchimney 0 1600 400\n</steam>\n";
    std::ofstream(folder / "Stock/boiler.stk") << "name Boiler\nmetric\nlength 800\nwheelbase 400\n";
    ::setenv("VIREON_HOME", folder.c_str(), 1);
    StockIndex.Load();
}

struct Fleet
{
    Fleet(int trains, bool moving)
    {
        PrepareLibrary();
        const int perRow = static_cast<int>(std::ceil(std::sqrt(trains)));
        const TrackLayingSettings settings;
        for (int t = 0; t < trains; ++t)
        {
            const float cx = Origin + RingSpacing * static_cast<float>(t % perRow);
            const float cy = Origin + RingSpacing * static_cast<float>(t / perRow);
            std::vector<cNode*> ring;
            for (int i = 0; i < RingNodes; ++i)
            {
                const double a = 2.0 * std::numbers::pi * i / RingNodes;
                auto* node = new cNode(document.get(), cx + RingRadius * static_cast<float>(std::sin(a)),
                                       cy + RingRadius * static_cast<float>(std::cos(a)));
                // A heading stays within one turn, or the ring's links
                // would not join up past the top of the circle.
                node->SetHeading(std::fmod(a + std::numbers::pi / 2.0, 2.0 * std::numbers::pi));
                document->GetCell(node->GetX(), node->GetY(), true)->AddNode(node);
                ring.push_back(node);
            }
            for (int i = 0; i < RingNodes; ++i)
                new cLink(document.get(), settings, ring[static_cast<std::size_t>(i)],
                          ring[static_cast<std::size_t>((i + 1) % RingNodes)]);

            CTrain* head = document->AddTrain(
                std::make_unique<CTrain>(document.get(), "Engine", ring[8]->GetX(), ring[8]->GetY(), 0.0f));
            CTrain* last = head;
            for (int v = 1; v < VehiclesPerTrain; ++v)
            {
                auto* coach = new CTrain(document.get(), "Engine", ring[8]->GetX(), ring[8]->GetY(), 0.0f);
                last->SetNextVehicle(coach);
                coach->SetPrevVehicle(last);
                last = coach;
            }
            head->UpdateConsistTotals();
            head->SetMaxSpeed(25.0f);
            head->PutOnTrack(ring[9]->GetX(), ring[9]->GetY(), 10.0f);
            head->SetRunning();
            if (!moving)
                head->SetStateCode(HeldState);
        }
        for (int tick = 0; tick < WarmUpTicks; ++tick)
            Tick();
    }

    void Tick()
    {
        for (std::size_t i = 0; i < document->GetTrainList().size(); ++i)
            document->GetTrainList()[i]->TrainTick(&view, document->GetMap(), TickSeconds);
        // What the puffs and the run-by camera do afterwards is the view's
        // work, not the trains'.
        view.GetSmokePuffList()->Clear();
        view.ClearRequests();
    }

    // An hour as Train > Fast Forward runs it: ten-second steps, each of
    // ten one-second ticks.
    void RunAheadAnHour()
    {
        view.SetFastForwarding(true);
        ClockStepSeconds = RunAheadStepSeconds;
        for (int step = 0; step < SecondsPerHour / RunAheadStepSeconds; ++step)
        {
            document->AdvanceSimulation(&view, 1.0f, false);
            // The test view's record of each repaint asked is not the
            // program's work.
            view.ClearRequests();
        }
        ClockStepSeconds = 1;
        view.SetFastForwarding(false);
    }

    float Fastest() const
    {
        float fastest = 0.0f;
        for (const auto& train : document->GetTrainList())
            fastest = std::max(fastest, train->GetSpeed());
        return fastest;
    }

    int CountMoving() const
    {
        int moving = 0;
        for (const auto& train : document->GetTrainList())
            moving += train->GetSpeed() >= StandingSpeed ? 1 : 0;
        return moving;
    }

    // A halted train: held at a stand, its driver's hands still move.
    static constexpr std::int16_t HeldState = 5;

    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    RecordingView view;
};

std::map<std::pair<int, bool>, std::unique_ptr<Fleet>>& Fleets()
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Fleet>> fleets;
    return fleets;
}

Fleet& FleetOf(int trains, bool moving)
{
    std::unique_ptr<Fleet>& fleet = Fleets()[{trains, moving}];
    if (!fleet)
        fleet = std::make_unique<Fleet>(trains, moving);
    return *fleet;
}

// Where every train of each fleet stands, as one check figure per fleet
// (FNV-1a of the heads' centres and speeds to nine figures, which tell
// every float apart), so that two builds that ran the same benchmarks for
// the same rounds can be held against each other.
void PrintWhereTheFleetsStand()
{
    for (const auto& [size, fleet] : Fleets())
    {
        std::uint64_t check = 14695981039346656037ULL;
        for (const auto& train : fleet->document->GetTrainList())
        {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            train->GetCentre(x, y, z);
            char text[96];
            const int count = std::snprintf(text, sizeof text, "(%.9g, %.9g) %.9g;", double(x), double(y),
                                            double(train->GetSpeed()));
            for (int i = 0; i < count; ++i)
                check = (check ^ static_cast<unsigned char>(text[i])) * 1099511628211ULL;
        }
        std::printf("the fleet of %d %s trains stands at check %016llx\n", size.first,
                    size.second ? "moving" : "standing", static_cast<unsigned long long>(check));
    }
}

// How many of the fleet's trains moved and stood when the timing ended.
void CountTrains(benchmark::State& state, const Fleet& fleet)
{
    const int moving = fleet.CountMoving();
    state.counters["moving_trains"] = moving;
    state.counters["standing_trains"] = static_cast<double>(fleet.document->GetTrainList().size()) - moving;
    state.counters["fastest_m_per_s"] = fleet.Fastest();
}

void TickTrains(benchmark::State& state)
{
    Fleet& fleet = FleetOf(static_cast<int>(state.range(0)), state.range(1) == Moving);
    for (auto _ : state)
        fleet.Tick();
    state.counters["vehicle_ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0) * VehiclesPerTrain),
                           benchmark::Counter::kIsRate);
    CountTrains(state, fleet);
}

BENCHMARK(TickTrains)
    ->ArgNames({"trains", "moving"})
    ->Args({SmallFleet, Moving})
    ->Args({LargeFleet, Moving})
    ->Args({SmallFleet, Standing})
    ->Args({LargeFleet, Standing})
    ->Unit(benchmark::kMicrosecond);

void RunAheadAnHour(benchmark::State& state)
{
    Fleet& fleet = FleetOf(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        fleet.RunAheadAnHour();
    state.counters["vehicle_ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0) * VehiclesPerTrain * SecondsPerHour),
                           benchmark::Counter::kIsRate);
    CountTrains(state, fleet);
}

BENCHMARK(RunAheadAnHour)
    ->ArgName("trains")
    ->Arg(SmallFleet)
    ->Arg(LargeFleet)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Reads a block several times larger than the cache a core shares with
// its neighbours, so that what the last tick left there is gone. Only
// read, so that nothing is written back while the next tick runs.
void EmptyCaches()
{
    constexpr std::size_t BlockBytes = std::size_t{128} << 20;
    constexpr std::size_t LineBytes = 64;
    static const std::vector<unsigned char> block(BlockBytes, 1);
    unsigned sum = 0;
    for (std::size_t i = 0; i < block.size(); i += LineBytes)
        sum += block[i];
    benchmark::DoNotOptimize(sum);
}

void TickTrainsAfterFrame(benchmark::State& state)
{
    Fleet& fleet = FleetOf(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
    {
        state.PauseTiming();
        EmptyCaches();
        state.ResumeTiming();
        fleet.Tick();
    }
    state.counters["vehicle_ticks_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations() * state.range(0) * VehiclesPerTrain),
                           benchmark::Counter::kIsRate);
    CountTrains(state, fleet);
}

// A fixed count of ticks: emptying the caches takes longer than a tick.
constexpr int TicksAfterFrame = 50;
BENCHMARK(TickTrainsAfterFrame)
    ->Arg(SmallFleet)
    ->Arg(LargeFleet)
    ->Iterations(TicksAfterFrame)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    platform::SetCurrentHost(&platform::QuietHost());
    // The library is looked for where VIREON_HOME says.
    AnnounceProgramIdentity();
    DisplayRangesInForce.metres[DisplayRanges::Steam] = 1000000000;
    RateReporter reporter("vehicle_ticks_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    const double work = static_cast<double>(LargeFleet) / SmallFleet;
    const std::string small = "TickTrains/trains:" + std::to_string(SmallFleet) + "/moving:1";
    const std::string large = "TickTrains/trains:" + std::to_string(LargeFleet) + "/moving:1";
    if (reporter.PrintRatio(small, large, work))
        std::printf("  (back to back: the small fleet stays in the caches)\n");
    const std::string smallAfterFrame = "TickTrainsAfterFrame/" + std::to_string(SmallFleet);
    const std::string largeAfterFrame = "TickTrainsAfterFrame/" + std::to_string(LargeFleet);
    if (reporter.PrintRatio(smallAfterFrame, largeAfterFrame, work))
        std::printf("  (wanted at most 1.2 per vehicle-tick)\n");
    for (const std::string& name : {large, largeAfterFrame})
    {
        if (const auto rate = reporter.RateOf(name))
            std::printf("%s: %.3f microseconds per vehicle-tick (median; wanted below 2)\n", name.c_str(),
                        1e6 / rate->median);
    }
    PrintWhereTheFleetsStand();
    std::error_code ignored;
    std::filesystem::remove_all(ProgramFolder(), ignored);
    return exitCode;
}
