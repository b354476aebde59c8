// Signals set and cancel routes on a generated network of 10 000 nodes with
// 1 000 signals, and the track circuit and once-a-second update of every
// signal are run on networks of 250 and of 1 000 signals in the same run; the
// update should cost no more than 1.3 times as much per signal on the larger.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/TrackLayingSettings.h"
#include "signalling/Signal.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Both network sizes count lines, not nodes or signals. A line of 100 nodes with a signal at every
// tenth carries 10 signals, so 25 lines give 2 500 nodes and 250 signals, and 100 lines give 10
// 000 nodes and 1 000 signals.
constexpr int NodesPerLine = 100;
constexpr int SignalSpacing = 10;
constexpr int SmallNetwork = 25;
constexpr int LargeNetwork = 100;
constexpr float Spacing = 50.0f;
constexpr float Origin = 20000.0f;

// Parallel straight lines heading north, each with a signal facing north at
// every tenth node.
struct Network
{
    Network(int lines, bool controlled)
    {
        const TrackLayingSettings settings;
        for (int line = 0; line < lines; ++line)
        {
            // Reset for each line, so no link joins two lines: 100 nodes get 99 links.
            cNode* previous = nullptr;
            for (int i = 0; i < NodesPerLine; ++i)
            {
                const float x = Origin + line * Spacing;
                const float y = Origin + i * Spacing;
                auto* node = new cNode(document.get(), x, y);
                node->SetHeading(0.0);
                document->GetCell(x, y, true)->AddNode(node);
                if (previous != nullptr)
                    new cLink(document.get(), settings, previous, node);
                previous = node;
                // True for i = 0, 10 .. 90; the last signal still has nine links of track to its
                // north.
                if (i % SignalSpacing == 0)
                {
                    auto* signal = new cSignal(document.get(), x, y);
                    signal->SetUpDn(0);
                    signal->SetControlled(controlled);
                    signals.push_back(signal);
                }
            }
        }
    }

    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    std::vector<cSignal*> signals;
};

// Builds a network at its first use and keeps it until the program ends, so repeated rounds reuse
// it with whatever state the earlier ones left. The flag is part of the key: the routes are set on
// a different network from the one of equal size that is updated.
Network& NetworkOf(int lines, bool controlled)
{
    static std::map<std::pair<int, bool>, std::unique_ptr<Network>> networks;
    std::unique_ptr<Network>& network = networks[{lines, controlled}];
    if (!network)
        network = std::make_unique<Network>(lines, controlled);
    return *network;
}

void SetAndCancelRoutes(benchmark::State& state)
{
    Network& network = NetworkOf(LargeNetwork, true);
    std::int64_t routes = 0;
    for (auto _ : state)
    {
        for (cSignal* signal : network.signals)
        {
            // The rate counts what SetRoute returns, not the calls made, so a call answering 0
            // adds nothing. Each route is cancelled before the next signal sets its own.
            routes += signal->SetRoute("Down", nullptr, 0);
            signal->CancelRoute();
        }
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(routes), benchmark::Counter::kIsRate);
    state.counters["signals"] = static_cast<double>(network.signals.size());
}

void UpdateSignals(benchmark::State& state)
{
    Network& network = NetworkOf(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
    {
        for (cSignal* signal : network.signals)
        {
            signal->UpdateTrackCircuit();
            signal->RunPeriodicUpdate(1);
        }
    }
    // Counts passes over the whole network, so at equal cost per signal the larger network shows a
    // quarter of the smaller one's rate.
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["signals"] = static_cast<double>(network.signals.size());
}

BENCHMARK(SetAndCancelRoutes)->Unit(benchmark::kMillisecond);
BENCHMARK(UpdateSignals)->Arg(SmallNetwork)->Arg(LargeNetwork)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // The names must match the registered arguments, which are line counts. The work factor is 100
    // / 25 = 4, so passes of 1 ms and 4.4 ms print as 1.10. The ratio leaves the exit code alone.
    reporter.PrintRatio("UpdateSignals/" + std::to_string(SmallNetwork),
                        "UpdateSignals/" + std::to_string(LargeNetwork),
                        static_cast<double>(LargeNetwork) / SmallNetwork);
    return exitCode;
}
