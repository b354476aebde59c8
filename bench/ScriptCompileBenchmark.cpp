// Compiling a script should take time in proportion to its length. Generated
// scripts of 2 500 and 10 000 lines (functions of declarations, conditions,
// loops, object methods, document getters and string functions; every
// function declares variables of its own, so the variable list grows with
// the text) are compiled whole; the lines per second of the two sizes are
// printed with their ratio, which should stay within 1.2.

#include "app/ScriptOutput.h"
#include "bench/InterleavedRuns.h"
#include "bench/RateReporter.h"
#include "script/Script.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{

constexpr int ShortScript = 2500;
constexpr int LongScript = 10000;

std::string GenerateScript(int lines)
{
    std::string text = "Init()\n{\ntrain tr;\nnode nd;\nsignal sg;\n}\n";
    int written = 6;
    for (int function = 0; written < lines; ++function)
    {
        const std::string n = std::to_string(function);
        text += "Step" + n + "()\n{\n";
        text += "int count" + n + " = tr.GetLength() + 1;\n";
        text += "float speed" + n + " = tr.GetSpeed() * 2.5;\n";
        text += "string name" + n + " = Left(tr.GetRoute(), 3) + \"-\" + count" + n + ";\n";
        text += "if(count" + n + " > 3 && Document.GetHour() < 12)\n{\n";
        text += "tr.SetLimit(speed" + n + " / 2);\n";
        text += "sg.SetLamp(1); // a comment\n";
        text += "}\nelse\n";
        text += "nd.SetXY(nd.GetX() + 1, nd.GetY());\n";
        text += "while(count" + n + " > 0)\n{\n";
        text += "count" + n + "--;\n";
        text += "debug.printL(\"left \" + count" + n + ");\n";
        text += "}\n";
        text += "return speed" + n + ";\n}\n";
        written += 20;
    }
    return text;
}

void CompileScript(benchmark::State& state)
{
    const int lines = static_cast<int>(state.range(0));
    const std::string text = GenerateScript(lines);
    for (auto _ : state)
    {
        cScript script("bench");
        script.Load(text);
        benchmark::DoNotOptimize(script.GetFunctions().size());
    }
    ClearScriptOutput();
    state.counters["lines_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * lines, benchmark::Counter::kIsRate);
}

BENCHMARK(CompileScript)->Arg(ShortScript)->Arg(LongScript)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RateReporter reporter("lines_per_second");
    const int exitCode = RunInterleaved(argc, argv, reporter);
    reporter.PrintRatio("CompileScript/" + std::to_string(ShortScript), "CompileScript/" + std::to_string(LongScript),
                        static_cast<double>(LongScript) / ShortScript);
    return exitCode;
}
