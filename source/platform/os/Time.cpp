/*
 * Reads the system clocks through one helper: the monotonic clock for intervals, the real-time
 * clock for calendar time.
 */
#include "platform/os/Time.h"

#include <ctime>

namespace platform
{

namespace
{

timespec ReadClock(clockid_t clock)
{
    // Zeroed first, so a failed read gives 0.
    timespec now{};
    clock_gettime(clock, &now);
    return now;
}

} // namespace

std::uint32_t GetTickCount()
{
    const timespec now = ReadClock(CLOCK_MONOTONIC);
    // Widened to 64 bits before the cut: 5 s and 250000000 ns give 5250.
    const std::uint64_t milliseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(milliseconds);
}

std::int64_t GetPerformanceCounter()
{
    const timespec now = ReadClock(CLOCK_MONOTONIC);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

std::int64_t GetPerformanceFrequency()
{
    return 1000000000;
}

SystemTime GetSystemTimeUtc()
{
    const timespec now = ReadClock(CLOCK_REALTIME);
    std::tm calendar{};
    // gmtime_r fills the caller's structure, so threads share no static buffer.
    const time_t seconds = now.tv_sec;
    gmtime_r(&seconds, &calendar);
    SystemTime result;
    // The C library counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
    result.year = calendar.tm_year + 1900;
    result.month = calendar.tm_mon + 1;
    result.day = calendar.tm_mday;
    result.hour = calendar.tm_hour;
    result.minute = calendar.tm_min;
    result.second = calendar.tm_sec;
    result.milliseconds = static_cast<int>(now.tv_nsec / 1000000);
    return result;
}

} // namespace platform
