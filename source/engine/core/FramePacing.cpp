/*
 * Works out how long to sleep after a frame and how many frames passed in a second. Both classes
 * take the time as an argument and use their first call to set the starting point.
 */
#include "engine/core/FramePacing.h"

#include "base/String.h"
#include "platform/os/Thread.h"
#include "platform/os/Time.h"

namespace
{

const std::int64_t NanosecondsPerSecond = 1000000000;

} // namespace

cFramePacer::cFramePacer(int framesPerSecond)
{
    if (framesPerSecond > 0)
        interval = NanosecondsPerSecond / framesPerSecond;
}

// At 50 frames a second the interval is 20 ms. With the next frame due at 40, a frame ending at 35
// waits 5 and the due time becomes 60; one ending at 65 is 25 late, so it waits 0 and the next is
// due at 85.
std::int64_t cFramePacer::TimeToWait(std::int64_t now)
{
    if (interval == 0)
        return 0;
    if (!started)
    {
        started = true;
        nextDue = now + interval;
        return interval;
    }
    // Late by a whole frame or more: the schedule starts again from now.
    if (now - nextDue >= interval)
        nextDue = now;
    const std::int64_t wait = nextDue > now ? nextDue - now : 0;
    nextDue += interval;
    return wait;
}

void cFramePacer::Wait()
{
    if (interval == 0)
        return;
    platform::SleepNanoseconds(TimeToWait(platform::GetPerformanceCounter()));
}

bool cFrameRateLog::CountFrame(std::int64_t now, char* line)
{
    if (!started)
    {
        started = true;
        countStart = now;
        frames = 0;
        return false;
    }
    ++frames;
    const std::int64_t elapsed = now - countStart;
    if (elapsed < NanosecondsPerSecond)
        return false;
    const double rate = static_cast<double>(frames) * NanosecondsPerSecond / static_cast<double>(elapsed);
    FormatBuffer(line, "Frames per second: %.1f", rate);
    countStart = now;
    frames = 0;
    return true;
}
