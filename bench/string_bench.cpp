// String building: the engine string against std::string building the same text in the same run.
// Each kind of building is one template run with both types; the two texts are checked to be the same
// bytes before timing. Both types go through the memory manager, which serves every new of the
// process, so the ratio of a pair's times compares the strings themselves: cString reallocates on
// every change of length (kept in place while the block's size class has room), std::string keeps
// spare capacity.
#include "base/String.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>

namespace
{

const char* const Pieces[] = {"Name", "Position", "Direction", "Model", "ScaleFactor", "Save_PlayerID"};
const int PieceCount = 6;
const int Repetitions = 500;

// Numbers in the formats of property lines ("%.10f") and numbered names ("%04d").
template <typename Text> Text FloatText(float value);
template <typename Text> Text NumberText(int value);

template <> cString FloatText<cString>(float value)
{
    return cString(value, 0, 10);
}

template <> cString NumberText<cString>(int value)
{
    return cString(value, -4);
}

template <> std::string FloatText<std::string>(float value)
{
    char buffer[FormatBufferSize];
    std::snprintf(buffer, sizeof buffer, "%0.10f", static_cast<double>(value));
    return buffer;
}

template <> std::string NumberText<std::string>(int value)
{
    char buffer[FormatBufferSize];
    std::snprintf(buffer, sizeof buffer, "%04d", value);
    return buffer;
}

// Appending C texts one at a time.
struct AppendPieces
{
    template <typename Text> static Text Build()
    {
        Text text;
        for (int i = 0; i < Repetitions; ++i)
            text += Pieces[i % PieceCount];
        return text;
    }
};

// Appending single characters, as a line reader does.
struct AppendCharacters
{
    template <typename Text> static Text Build()
    {
        Text text;
        for (int i = 0; i < Repetitions; ++i)
            text += static_cast<char>('a' + i % 26);
        return text;
    }
};

// Short values joined with operator+, as paths and log lines are made.
struct Concatenate
{
    template <typename Text> static Text Build()
    {
        Text last;
        for (int i = 0; i < Repetitions; ++i)
            last = Text("Data/") + Pieces[i % PieceCount] + "/" + Pieces[(i + 1) % PieceCount] + ".zsc";
        return last;
    }
};

struct FormatNumbers
{
    template <typename Text> static Text Build()
    {
        Text text;
        for (int i = 0; i < Repetitions; ++i)
        {
            text += FloatText<Text>(static_cast<float>(i) * 0.25f);
            text += NumberText<Text>(i);
        }
        return text;
    }
};

// All of it together: the property lines of a module's script.
struct PropertyLines
{
    template <typename Text> static Text Build()
    {
        Text text;
        for (int i = 0; i < Repetitions; ++i)
        {
            const Text line = Text("sp \"") + Pieces[i % PieceCount] + "\" " + FloatText<Text>(static_cast<float>(i));
            text += line;
            text += '\r';
            text += '\n';
        }
        return text;
    }
};

template <typename Builder>
void CheckSameText()
{
    const cString engine = Builder::template Build<cString>();
    const std::string standard = Builder::template Build<std::string>();
    if (standard != static_cast<const char*>(engine))
    {
        std::fprintf(stderr, "the two strings built different texts\n");
        std::abort();
    }
}

template <typename Builder, typename Text>
void Measure(benchmark::State& state)
{
    if (std::is_same_v<Text, cString>)
        CheckSameText<Builder>();
    for (auto _ : state)
    {
        Text text = Builder::template Build<Text>();
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations() * Repetitions);
}

BENCHMARK_TEMPLATE(Measure, AppendPieces, cString);
BENCHMARK_TEMPLATE(Measure, AppendPieces, std::string);
BENCHMARK_TEMPLATE(Measure, AppendCharacters, cString);
BENCHMARK_TEMPLATE(Measure, AppendCharacters, std::string);
BENCHMARK_TEMPLATE(Measure, Concatenate, cString);
BENCHMARK_TEMPLATE(Measure, Concatenate, std::string);
BENCHMARK_TEMPLATE(Measure, FormatNumbers, cString);
BENCHMARK_TEMPLATE(Measure, FormatNumbers, std::string);
BENCHMARK_TEMPLATE(Measure, PropertyLines, cString);
BENCHMARK_TEMPLATE(Measure, PropertyLines, std::string);

} // namespace
