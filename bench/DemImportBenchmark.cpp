// An elevation tile is imported through one outline of about 10 km across.
// Tiles of 3 000² and 6 000² samples at the same spacing hold the same
// samples inside it, so the time per image row should not grow with the
// image (only the rows and columns the outline needs are read), and the
// memory the import takes should not grow with the image's height at all.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "platform/core/Random.h"
#include "terrain/DemImport.h"
#include "tests/terrain/GeoTiffFixture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <new>

namespace
{

// What the process holds on the heap, and the most it held since the last
// reset, so that the import's own peak can be read off.
std::atomic<std::int64_t> heapNow{0};
std::atomic<std::int64_t> heapPeak{0};

void Note(std::int64_t change)
{
    const std::int64_t now = heapNow.fetch_add(change, std::memory_order_relaxed) + change;
    std::int64_t peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed))
    {
    }
}

} // namespace

void* operator new(std::size_t size)
{
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    Note(static_cast<std::int64_t>(malloc_usable_size(block)));
    return block;
}

void operator delete(void* block) noexcept
{
    if (block == nullptr)
        return;
    Note(-static_cast<std::int64_t>(malloc_usable_size(block)));
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    operator delete(block);
}

namespace
{

// 3 arc-seconds, as the tiles have.
constexpr double Spacing = 1.0 / 1200.0;
constexpr double TieLongitude = -5.0;
constexpr double TieLatitude = 55.0;

const std::filesystem::path& TileOf(std::uint32_t side)
{
    static std::map<std::uint32_t, std::filesystem::path> tiles;
    auto found = tiles.find(side);
    if (found != tiles.end())
        return found->second;
    const auto path = std::filesystem::temp_directory_path() / ("vireon-dem-bench-" + std::to_string(side) + ".tif");
    GeoTiffFixture tiff;
    tiff.width = tiff.height = side;
    tiff.scaleX = tiff.scaleY = Spacing;
    tiff.tieLongitude = TieLongitude;
    tiff.tieLatitude = TieLatitude;
    tiff.sample = [](std::uint32_t r, std::uint32_t c)
    { return static_cast<std::int16_t>(200 + 100 * std::sin(r / 300.0) * std::cos(c / 250.0)); };
    std::ofstream(path, std::ios::binary) << tiff.Bytes();
    return tiles.emplace(side, path).first->second;
}

// A session whose south-west corner is 2.5° south of the tiles' top edge:
// the outline lies 1° east and 1° south of the tiles' top-left corner.
DigitiserGeoReference Session()
{
    DigitiserGeoReference geo;
    geo.hasSession = true;
    geo.latMin = TieLatitude - 2.5;
    geo.longMin = TieLongitude;
    geo.latMax = TieLatitude;
    geo.longMax = TieLongitude + 2.5;
    return geo;
}

std::vector<DigitisedPoint> Outline()
{
    const double metresPerLongitude = std::cos(Session().latMin * 3.141 / 180.0) * 111180.0;
    const auto x = static_cast<float>(10000.0 + 1.0 * metresPerLongitude);
    const auto y = static_cast<float>(10000.0 + 1.5 * 111180.0);
    return {{x, y, 0}, {x + 10000, y + 1000, 0}, {x + 9000, y + 10000, 0}, {x - 500, y + 9000, 0}};
}

void ImportThroughOutline(benchmark::State& state)
{
    const auto side = static_cast<std::uint32_t>(state.range(0));
    const std::filesystem::path& tile = TileOf(side);
    const DigitiserGeoReference geo = Session();
    const std::vector<DigitisedPoint> outline = Outline();
    std::size_t points = 0;
    double seconds = 0.0;
    std::int64_t peak = 0;
    for (auto _ : state)
    {
        platform::Random random(1);
        const std::int64_t before = heapNow.load();
        heapPeak.store(before);
        const auto start = std::chrono::steady_clock::now();
        points = ImportGeoTiffHeights(tile, outline, geo, {.spacing = 1, .averageSamples = true}, random,
                                      [](float x, float y, float z) { benchmark::DoNotOptimize(x + y + z); });
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        peak = std::max(peak, heapPeak.load() - before);
    }
    state.counters["points"] = static_cast<double>(points);
    state.counters["us_per_row"] = seconds * 1e6 / (static_cast<double>(state.iterations()) * side);
    state.counters["peak_bytes"] = static_cast<double>(peak);
}

} // namespace

BENCHMARK(ImportThroughOutline)->Arg(3000)->Arg(6000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    RateReporter reporter("us_per_row");
    return RunInterleaved(argc, argv, reporter);
}
