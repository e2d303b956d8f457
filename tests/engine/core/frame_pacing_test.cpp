// The frame limit's schedule (frames due at fixed intervals, a late frame moving the schedule on
// rather than earning a burst) and the frame-rate line, on readings of the counter the test gives.
#include "base/String.h"
#include "engine/core/FramePacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{

const std::int64_t Ms = 1000000;

TEST(FramePacing, FramesAreDueAtFixedIntervalsAndALateOneMovesTheScheduleOn)
{
    cFramePacer none(0);
    EXPECT_EQ(0, none.TimeToWait(0));
    EXPECT_EQ(0, none.TimeToWait(5 * Ms));

    // 50 frames a second: one every 20 ms.
    cFramePacer pacer(50);
    struct Step
    {
        std::int64_t frameEnd;
        std::int64_t wait;
    };
    const Step steps[] = {
        {0, 20 * Ms},        // the first frame: the next is due a whole interval later
        {25 * Ms, 0},        // 5 ms late: no wait, the schedule holds (due at 40)
        {30 * Ms, 10 * Ms},  // early: waits until 40
        {45 * Ms, 15 * Ms},  // due at 60
        {150 * Ms, 0},       // 90 ms late: starts again from now (due at 170), no burst of frames
        {155 * Ms, 15 * Ms},
    };
    for (const Step& step : steps)
        EXPECT_EQ(step.wait, pacer.TimeToWait(step.frameEnd)) << step.frameEnd / Ms << " ms";
}

TEST(FramePacing, TheRateIsLoggedOnceASecondWithOneDecimal)
{
    cFrameRateLog log;
    char line[FormatBufferSize];
    EXPECT_FALSE(log.CountFrame(0, line)); // the count begins
    int lines = 0;
    std::string last;
    // 60 frames in one second, then 30 frames over the next 1.2 s.
    for (int i = 1; i <= 60; ++i)
    {
        if (log.CountFrame(i * 1000 * Ms / 60, line))
        {
            ++lines;
            last = line;
        }
    }
    EXPECT_EQ(1, lines);
    EXPECT_EQ("Frames per second: 60.0", last);
    for (int i = 1; i <= 30; ++i)
    {
        if (log.CountFrame(1000 * Ms + i * 40 * Ms, line))
        {
            ++lines;
            last = line;
        }
    }
    EXPECT_EQ(2, lines);
    EXPECT_EQ("Frames per second: 25.0", last);
}

} // namespace
