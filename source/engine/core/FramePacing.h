// The pacing of the frame loop beyond what the Parts give it: a limit on the frames a second
// (--fps-limit), which sleeps after a frame until the next one is due, and the frame rate logged once
// a second (--show-fps). Both read the performance counter (nanoseconds); neither touches the world's
// own fixed step, which follows the measured time as before.
#pragma once

#include <cstdint>

class cFramePacer
{
public:
    // framesPerSecond 0: no limit, Wait never sleeps.
    explicit cFramePacer(int framesPerSecond);

    // After a frame ended at `now`: the nanoseconds to sleep until the next frame is due. The frames
    // are due at fixed intervals; a frame that came late moves the schedule on, so a slow stretch is
    // not followed by a burst.
    std::int64_t TimeToWait(std::int64_t now);
    // Sleeps for TimeToWait of the current counter.
    void Wait();

private:
    std::int64_t interval = 0; // nanoseconds per frame; 0 without a limit
    std::int64_t nextDue = 0;
    bool started = false;
};

class cFrameRateLog
{
public:
    // Counts one frame at `now`; once at least a second has passed since the count began, the text
    // "Frames per second: " + the rate with one decimal (the frames over the time they took) goes
    // into `line` (a buffer of FormatBufferSize bytes), the count starts again, and true is returned.
    bool CountFrame(std::int64_t now, char* line);

private:
    std::int64_t countStart = 0;
    int frames = 0;
    bool started = false;
};
