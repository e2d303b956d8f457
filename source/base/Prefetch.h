// Asking the processor ahead of time for the cache lines of a run of memory that a walk will read
// soon: only a hint, which changes no result.
#pragma once

#include <cstdint>

// Asks for every cache line that holds a byte of [first, end).
inline void PrefetchBytes(const void* first, const void* end)
{
    constexpr std::uintptr_t LineBytes = 64;
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end);
    for (std::uintptr_t line = reinterpret_cast<std::uintptr_t>(first) & ~(LineBytes - 1); line < last;
         line += LineBytes)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}
