// A key typed in the model editor colours its line and reads the model
// under the caret anew. Only that model's block is read, so a key in a file
// of 100 models (5,000 lines) should cost within 1.2 times of the same key
// in a file holding that one model alone. Both run on the text-buffer the
// text view answers through, here held in memory.

#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "editor/LineColour.h"
#include "editor/ModelBlock.h"
#include "editor/ModelTextBuffer.h"
#include "library/LibraryEntry.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{

constexpr int LinesPerModel = 50;

std::string ModelText(int models)
{
    std::string text;
    for (int model = 0; model < models; ++model)
    {
        text += "# model " + std::to_string(model) + "\r\n";
        text += "name Wagon " + std::to_string(model) + "\r\n";
        text += "length 650\r\nwheelbase 450\r\nmetric\r\n";
        for (int face = 0; face < LinesPerModel - 6; ++face)
            text += "fill 0 " + std::to_string(face * 10) + " 0 100 " + std::to_string(face * 10) +
                    " 0 100 " + std::to_string(face * 10 + 10) + " 0 0 " + std::to_string(face * 10 + 10) +
                    " 0 200,200,200\r\n";
        text += "[end]\r\n";
    }
    return text;
}

void TypedKey(benchmark::State& state)
{
    const int models = static_cast<int>(state.range(0));
    const cStringTextBuffer text(ModelText(models));
    // The caret in the middle of the middle model.
    const int line = (models / 2) * LinesPerModel + LinesPerModel / 2;
    cLibraryEntry entry;
    for (auto _ : state)
    {
        bool insideBraces = false;
        benchmark::DoNotOptimize(ColourOfLine(text.LineText(line), insideBraces));
        const ModelBlock block = ModelBlockAtLine(text, line);
        entry.ReadModelText(block.text, ModelDialect::Modelsmithy);
        benchmark::DoNotOptimize(entry.GetFirstPart());
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(TypedKey)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter("items_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    // A key in the large file against the same key in its model alone.
    reporter.PrintRatio("TypedKey/1", "TypedKey/100", 1.0);
    return exitCode;
}
