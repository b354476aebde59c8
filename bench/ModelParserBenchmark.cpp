// Reading model files works on the memory-mapped text in place. A generated
// model file of 5 MB (many models of fills, strips, components, headers and
// comments) is read whole, geometry included, straight from its mapping; the
// bytes per second are shown beside a plain pass over the same mapping that
// only counts its line ends, measured in the same run. The reader should
// keep up at least 250 MB/s on one core, geometry included.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "common/MapFileView.h"
#include "library/LibraryEntry.h"
#include "library/ModelParser.h"
#include "platform/core/Host.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace
{

constexpr std::size_t FileSize = 5 * 1024 * 1024;

std::string GenerateModelFile()
{
    std::mt19937 random(4711);
    const auto number = [&](int limit) { return std::to_string(static_cast<int>(random() % limit)); };
    std::string text;
    text.reserve(FileSize + 4096);
    for (int model = 0; text.size() < FileSize; ++model)
    {
        text += "credit Generated for the reader benchmark\r\n";
        text += "name Coach " + std::to_string(model) + "\r\n";
        text += "description A generated coach with many faces\r\n";
        text += "length 650\r\nwheelbase 450\r\nmax 75 mph\r\npower 1200 hp\r\nweight 36 tons\r\n";
        text += "colour panel 120,30,20\r\n";
        text += "cab 10 20 30\r\n";
        text += "include 0 120 0 Bogie Left\r\ninclude 0 530 0 Bogie Right\r\n";
        for (int face = 0; face < 60; ++face)
        {
            text += "fill " + number(50) + " " + number(650) + " " + number(40) + " " + number(50) + " " +
                    number(650) + " " + number(40) + " " + number(50) + " " + number(650) + " " + number(40) +
                    " " + number(50) + " " + number(650) + " " + number(40);
            switch (face % 4)
            {
            case 0:
                text += " \"coach side.bmp\" 255 255 255 @ 0 0 1 0 1 1 0 1\r\n";
                break;
            case 1:
                text += " .panel *Brass =\r\n";
                break;
            case 2:
                text += " 200,200,200 <90 # a window\r\n";
                break;
            default:
                text += " <roof 1 200 200 200 4 8 16 slow> $\r\n";
                break;
            }
        }
        text += "# the roof line, generated\r\n<! generator 10 20 30\r\n";
        text += "strip 80 80 80 *Glass\r\n";
        for (int vertex = 0; vertex < 12; ++vertex)
            text += "<. " + number(50) + " " + number(650) + " " + number(40) + " 0 0 1 @ 0.5 0.25\r\n";
        text += "endstrip\r\n";
        text += "float\r\ninclude 1.5 2.25 3.125 Lamp <90\r\n";
        text += "[end]\r\n";
    }
    return text;
}

class ModelFile
{
public:
    ModelFile()
    {
        path_ = std::filesystem::temp_directory_path() /
                ("model-parser-benchmark-" + std::to_string(::getpid()) + ".stk");
        std::ofstream(path_, std::ios::binary) << GenerateModelFile();
        data_ = MapFileView(path_.string(), mapping_, size_, true);
    }
    ~ModelFile()
    {
        UnmapFileView(mapping_, size_);
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ModelFile(const ModelFile&) = delete;
    ModelFile& operator=(const ModelFile&) = delete;

    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    std::filesystem::path path_;
    platform::MappedFile mapping_;
    const char* data_ = nullptr;
    std::size_t size_ = 0;
};

ModelFile& TheFile()
{
    static ModelFile file;
    return file;
}

// Every model of the text, each into an entry of its own, stepping over each
// "[end]" as the library's file loader does.
std::size_t ReadAllModels(const char* text, std::size_t size, bool geometry)
{
    cModelReader reader;
    const char* cursor = text;
    const char* end = text + size;
    std::size_t parts = 0;
    while (cursor < end && *cursor != 0)
    {
        cLibraryEntry entry;
        const char* before = cursor;
        reader.ParseModel(entry, cursor, end, geometry);
        parts += entry.GetParts().Count();
        if (cursor == before)
            ++cursor;
    }
    return parts;
}

void ReadModelsWithGeometry(benchmark::State& state)
{
    const ModelFile& file = TheFile();
    std::size_t parts = 0;
    for (auto _ : state)
    {
        parts = ReadAllModels(file.Data(), file.Size(), true);
        benchmark::DoNotOptimize(parts);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
    state.counters["parts"] = static_cast<double>(parts);
}

void ReadModelHeaders(benchmark::State& state)
{
    const ModelFile& file = TheFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAllModels(file.Data(), file.Size(), false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
}

void CountLineEnds(benchmark::State& state)
{
    const ModelFile& file = TheFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(std::count(file.Data(), file.Data() + file.Size(), '\n'));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.Size()));
}

BENCHMARK(CountLineEnds)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadModelsWithGeometry)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadModelHeaders)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter("bytes_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // How many times a plain pass over the same bytes the reader costs.
    reporter.PrintRatio("CountLineEnds", "ReadModelsWithGeometry", 1.0);
    reporter.PrintRatio("CountLineEnds", "ReadModelHeaders", 1.0);
    return exitCode;
}
