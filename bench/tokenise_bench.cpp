// Tokenising typical script lines: a property line with three floats and a command with a quoted
// text, each parsed as the interpreter parses a line (a command made, set from the text, destroyed),
// against splitting the same line with strtok in the same run. The baseline only cuts the line at
// its separators; the tokeniser also drops quotes, copies every word into its own string and reads
// each argument twice (decimal and hexadecimal), so the ratio is what the full parse costs on top.
// Items are lines.
#include "engine/core/Command.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{

const char PropertyLine[] = "sp \"Position\" 1.0000000000 -2.5000000000 0.0000000000";
const char QuotedLine[] = "echo 'Loading level, please wait' 0";

void TokeniseLine(benchmark::State& state, const char* line)
{
    for (auto _ : state)
    {
        cCommand command;
        command.Set(false, "GAMEWORLD", 0, line);
        benchmark::DoNotOptimize(command.GetArg(command.GetArgCount() - 1)->GetFloat());
    }
    state.SetItemsProcessed(state.iterations());
}

void SplitLineWithStrtok(benchmark::State& state, const char* line)
{
    char buffer[128];
    for (auto _ : state)
    {
        std::strcpy(buffer, line);
        int words = 0;
        for (char* word = std::strtok(buffer, " ,\t"); word != nullptr; word = std::strtok(nullptr, " ,\t"))
            ++words;
        benchmark::DoNotOptimize(words);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(TokeniseLine, property_line, PropertyLine);
BENCHMARK_CAPTURE(SplitLineWithStrtok, property_line, PropertyLine);
BENCHMARK_CAPTURE(TokeniseLine, quoted_command, QuotedLine);
BENCHMARK_CAPTURE(SplitLineWithStrtok, quoted_command, QuotedLine);

} // namespace
