// The time the picture decoders take over pictures that cannot be decoded:
// headers claiming millions of pixels their files cannot hold, and a
// progressive JPEG of a thousand scans. Each is refused; the figures show
// how long the refusal takes, which the tests do not time.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "platform/gfx/Image.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>

namespace
{

constexpr std::array<const char*, 4> Pictures = {
    "map_picture-10KB-progressive-jpeg-of-1000-empty-scans-decodes-for-seconds.jpg",
    "map_picture-35-byte-gif-one-pixel-frame-decoded-to-64-Mpixels.gif",
    "map_picture-18-byte-tga-without-pixels-decoded-to-52-Mpixels.tga",
    "map_picture-35-byte-gif-decoded-to-2GB-before-the-size-limit.gif",
};

void RefusePicture(benchmark::State& state)
{
    const std::filesystem::path file =
        std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / Pictures[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(file.filename().string());
    for (auto _ : state)
    {
        if (platform::gfx::DecodeImageFile(file))
            state.SkipWithError("the picture was decoded");
    }
    state.counters["per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(RefusePicture)->DenseRange(0, static_cast<int>(Pictures.size()) - 1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter;
    return RunInterleaved(argc, argv, reporter);
}
