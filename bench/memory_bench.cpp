// The memory manager against the system heap (malloc and free) on the engine's everyday pattern: each
// thread keeps 10,000 live blocks of 16 to 512 bytes and, per iteration, frees a random one of them and
// requests a new block of random size in its place. One iteration is one free-then-allocate pair. The
// single-thread runs come first, before the program has started any other thread; the two- and
// eight-thread runs show what the threads' caches of free blocks save (the game has two busy threads
// during every world load).
#include "base/MemoryManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kLiveBlocks = 10000;
constexpr int kSmallestRequest = 16;
constexpr int kLargestRequest = 512;

struct Manager
{
    static void* Allocate(int size) { return MemAlloc(size, __FILE__, __LINE__); }
    static void Free(void* block) { MemFree(block); }
};

struct SystemHeap
{
    static void* Allocate(int size) { return std::malloc(static_cast<std::size_t>(size)); }
    static void Free(void* block) { std::free(block); }
};

// A cheap generator, so that the measurement is the heap's; both heaps see the same sequence.
class XorShift
{
public:
    explicit XorShift(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
    std::uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int Size() { return kSmallestRequest + static_cast<int>(Next() % (kLargestRequest - kSmallestRequest + 1)); }

private:
    std::uint32_t state;
};

template <class Heap>
void FreeThenAllocate(benchmark::State& state)
{
    XorShift random(static_cast<std::uint32_t>(state.thread_index()) + 1u);
    std::vector<void*> live(kLiveBlocks);
    for (void*& block : live)
        block = Heap::Allocate(random.Size());
    for (auto _ : state)
    {
        void*& block = live[random.Next() % kLiveBlocks];
        Heap::Free(block);
        block = Heap::Allocate(random.Size());
        benchmark::DoNotOptimize(block);
    }
    for (void* block : live)
        Heap::Free(block);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FreeThenAllocate<Manager>)->Threads(1)->UseRealTime();
BENCHMARK(FreeThenAllocate<SystemHeap>)->Threads(1)->UseRealTime();
BENCHMARK(FreeThenAllocate<Manager>)->Threads(2)->UseRealTime();
BENCHMARK(FreeThenAllocate<SystemHeap>)->Threads(2)->UseRealTime();
BENCHMARK(FreeThenAllocate<Manager>)->Threads(8)->UseRealTime();
BENCHMARK(FreeThenAllocate<SystemHeap>)->Threads(8)->UseRealTime();

} // namespace
