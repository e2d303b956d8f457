// Clocks: a 32-bit millisecond tick count that wraps, a monotonic high-resolution counter, and the
// calendar time in UTC.
#pragma once

#include <cstdint>

namespace platform
{

// Milliseconds of the monotonic clock, cut to 32 bits: wraps about every 49.7 days, so intervals are
// taken with TickDifference, never by comparing two readings.
std::uint32_t GetTickCount();
// later - earlier modulo 2^32: the right interval also across a wrap.
inline std::uint32_t TickDifference(std::uint32_t later, std::uint32_t earlier)
{
    return later - earlier;
}

// Monotonic nanoseconds; the frequency is fixed at 1e9 counts per second.
std::int64_t GetPerformanceCounter();
std::int64_t GetPerformanceFrequency();

struct SystemTime
{
    int year;         // e.g. 2024
    int month;        // 1 to 12
    int day;          // 1 to 31
    int hour;         // 0 to 23
    int minute;       // 0 to 59
    int second;       // 0 to 60 (a leap second)
    int milliseconds; // 0 to 999
};

// The current calendar time in UTC.
SystemTime GetSystemTimeUtc();

} // namespace platform
