// Mixing the sound slots on OpenAL Soft's loopback device: seconds of stereo
// output at 44.1 kHz mixed per second with 10 and with all 30 slots looping
// 3D sounds at different positions and rates. The rate per slot should hold
// within 1.5x between the two, which it does while the mixer's cost grows
// with the sounds it plays and not with a fixed cost per block. Prints the
// median and range of each over interleaved repetitions (wall and CPU), and
// the ratio of the best rates; it never fails on noise.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "platform/sound/OpenAlSoundSlots.h"
#include "platform/sound/WaveFile.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace
{

constexpr int OutputRate = 44100;
constexpr int BlockFrames = 1024;
constexpr int FewSlots = 10;
constexpr int AllSlots = platform::sound::SoundSlotCount;

std::string WriteTone(const std::filesystem::path& folder)
{
    std::vector<std::int16_t> samples(22050);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(12000.0 * std::sin(2.0 * std::numbers::pi * 220.0 * i / 22050.0));
    const std::string path = (folder / ("vireon-bench-tone-" + std::to_string(getpid()) + ".wav")).string();
    platform::sound::WriteMonoWaveFile(path, 22050, samples);
    return path;
}

void MixSlots(benchmark::State& state)
{
    const int playing = static_cast<int>(state.range(0));
    auto output = platform::sound::SoundOutput::OpenLoopback(OutputRate);
    if (!output)
    {
        state.SkipWithError("no loopback device");
        return;
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string tone = WriteTone(folder);
    platform::sound::OpenAlSoundSlots slots(std::move(output), [](const std::string&) {});
    for (int i = 0; i < playing; ++i)
    {
        const int slot = slots.PlaySound(tone, true, -1);
        slots.SetSoundPosition(slot, static_cast<float>(i % 7) * 10.0f - 30.0f, 1.0f,
                               static_cast<float>(i) * 5.0f);
        slots.SetSoundFrequency(slot, 11025 + i * 700);
        slots.SetSoundVolume(slot, static_cast<float>(-i * 50));
    }
    std::vector<float> block(2 * BlockFrames);
    constexpr int blocksPerSecond = OutputRate / BlockFrames;
    for (auto _ : state)
    {
        for (int b = 0; b < blocksPerSecond; ++b)
            slots.GetOutput()->Render(block.data(), BlockFrames);
        benchmark::DoNotOptimize(block.data());
    }
    std::filesystem::remove(tone);
    state.counters["seconds_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * playing, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(MixSlots)->Arg(FewSlots)->Arg(AllSlots)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    RateReporter reporter;
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // Slot-seconds mixed per second, 30 slots against 10.
    reporter.PrintRatio("MixSlots/" + std::to_string(FewSlots), "MixSlots/" + std::to_string(AllSlots),
                        static_cast<double>(AllSlots) / FewSlots);
    return exitCode;
}
