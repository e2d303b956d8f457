// The machine's own memory speed, to read beside the engine's benchmarks: one read after another
// along a random cycle through a buffer that fits the core's second-level cache (256 KiB), the
// shared last-level cache (4 MiB) or neither (64 MiB). Each read needs the one before it, so the
// time per read is the latency of the level that holds the buffer. On a shared machine the 4 MiB
// figure moves with what the other cores and guests keep in the shared cache, and with it every
// step whose working set lives there (the physics and world steps of a few thousand entities): a
// run of those is only comparable with another whose 4 MiB figure is alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

namespace
{

constexpr int ReadsPerIteration = 1 << 20;

// Each slot names the next one of a single cycle through every slot in random order, so that the
// walk touches the whole buffer and the prefetcher cannot guess the next line.
std::vector<std::uint32_t> RandomCycle(std::size_t slots)
{
    std::vector<std::uint32_t> order(slots);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), std::mt19937(42));
    std::vector<std::uint32_t> next(slots);
    for (std::size_t i = 0; i < slots; ++i)
        next[order[i]] = order[(i + 1) % slots];
    return next;
}

void BM_DependentReads(benchmark::State& state)
{
    const std::vector<std::uint32_t> next = RandomCycle(static_cast<std::size_t>(state.range(0)) * 1024 / 4);
    std::uint32_t at = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < ReadsPerIteration; ++i)
            at = next[at];
        benchmark::DoNotOptimize(at);
    }
    state.counters["ns_per_read"] = benchmark::Counter(static_cast<double>(state.iterations()) * ReadsPerIteration,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DependentReads)->ArgName("KiB")->Arg(256)->Arg(4096)->Arg(65536)->Unit(benchmark::kMillisecond);

} // namespace
