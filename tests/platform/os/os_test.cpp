// Locks, the thread wrapper, clocks and message boxes of the platform layer.
#include "platform/os/Lock.h"
#include "platform/os/MessageBox.h"
#include "platform/os/Thread.h"
#include "platform/os/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Long enough for a blocked thread to have run ahead if the lock let it through.
const unsigned int GraceMs = 50;

struct LockProbe
{
    platform::RecursiveLock* lock;
    std::atomic<bool> acquired{false};
    std::atomic<int> foreignReleaseDepth{-1};
};

// Tries to give up a lock it does not own, then takes the lock, notes it and leaves.
void ProbeLock(void* argument)
{
    LockProbe* probe = static_cast<LockProbe*>(argument);
    probe->foreignReleaseDepth = probe->lock->ReleaseAll();
    probe->lock->Enter();
    probe->acquired = true;
    probe->lock->Leave();
}

} // namespace

TEST(RecursiveLockTest, ThreadGetsLockOnlyWhileOwnerHasReleasedAll)
{
    platform::RecursiveLock lock;
    lock.Enter();
    lock.Enter();

    LockProbe first;
    first.lock = &lock;
    platform::Thread firstThread;
    ASSERT_TRUE(firstThread.Start(&ProbeLock, &first));
    platform::Sleep(GraceMs);
    EXPECT_FALSE(first.acquired);

    // The owner gives the lock up whole for a wait; the other thread gets it meanwhile.
    EXPECT_EQ(2, lock.ReleaseAll());
    firstThread.Join();
    EXPECT_TRUE(first.acquired);
    EXPECT_EQ(0, first.foreignReleaseDepth);

    // Taken back at depth 2: one Leave still keeps the other thread out, the second lets it in.
    lock.Reacquire(2);
    LockProbe second;
    second.lock = &lock;
    platform::Thread secondThread;
    ASSERT_TRUE(secondThread.Start(&ProbeLock, &second));
    lock.Leave();
    platform::Sleep(GraceMs);
    EXPECT_FALSE(second.acquired);
    lock.Leave();
    secondThread.Join();
    EXPECT_TRUE(second.acquired);
    EXPECT_EQ(0, lock.ReleaseAll());
}

namespace
{

struct ThreadProbe
{
    platform::Thread* thread;
    std::atomic<bool> sawItself{false};
    std::atomic<int> niceValue{0};
};

void ProbeThread(void* argument)
{
    ThreadProbe* probe = static_cast<ThreadProbe*>(argument);
    probe->sawItself = probe->thread->IsCurrentThread();
    probe->niceValue = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

} // namespace

TEST(ThreadTest, KnowsItsOwnThreadAndRunsBelowNormal)
{
    platform::Thread thread;
    ThreadProbe probe;
    probe.thread = &thread;
    EXPECT_FALSE(thread.IsCurrentThread());
    ASSERT_TRUE(thread.Start(&ProbeThread, &probe, platform::ThreadPriority::BelowNormal));
    EXPECT_FALSE(thread.Start(&ProbeThread, &probe)) << "one thread per object";
    EXPECT_FALSE(thread.IsCurrentThread());
    thread.Join();
    EXPECT_FALSE(thread.IsStarted());
    EXPECT_TRUE(probe.sawItself);

    const int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    EXPECT_TRUE(probe.niceValue > mainNice || mainNice >= 19) << probe.niceValue << " vs " << mainNice;
}

TEST(TimeTest, TickDifferenceAcrossWrap)
{
    struct Case
    {
        std::uint32_t later, earlier, expected;
    };
    const Case cases[] = {
        {100u, 40u, 60u},
        {5u, 0xFFFFFFFBu, 10u},
        {0u, 0xFFFFFFFFu, 1u},
        {0x80000000u, 0x7FFFFFFFu, 1u},
        {0x00000010u, 0xFFFF0010u, 0x10000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, platform::TickDifference(c.later, c.earlier)) << c.later << " - " << c.earlier;
}

TEST(TimeTest, ClocksAdvanceWithSleepAndCalendarIsUtc)
{
    const std::uint32_t tickBefore = platform::GetTickCount();
    const std::int64_t counterBefore = platform::GetPerformanceCounter();
    platform::Sleep(20);
    const std::uint32_t ticks = platform::TickDifference(platform::GetTickCount(), tickBefore);
    const std::int64_t counts = platform::GetPerformanceCounter() - counterBefore;
    EXPECT_GE(ticks, 19u);
    EXPECT_LT(ticks, 10000u);
    EXPECT_EQ(1000000000, platform::GetPerformanceFrequency());
    EXPECT_GE(counts, 20 * platform::GetPerformanceFrequency() / 1000);

    const platform::SystemTime now = platform::GetSystemTimeUtc();
    std::tm calendar{};
    calendar.tm_year = now.year - 1900;
    calendar.tm_mon = now.month - 1;
    calendar.tm_mday = now.day;
    calendar.tm_hour = now.hour;
    calendar.tm_min = now.minute;
    calendar.tm_sec = now.second;
    const long long difference = static_cast<long long>(timegm(&calendar)) - static_cast<long long>(std::time(nullptr));
    EXPECT_LE(difference < 0 ? -difference : difference, 2);
    EXPECT_GE(now.milliseconds, 0);
    EXPECT_LT(now.milliseconds, 1000);
}

TEST(OsMessageBoxTest, HeadlessBoxGoesToStandardError)
{
    // The test programs run with ZARN_HEADLESS=1, so no box may appear and block.
    testing::internal::CaptureStderr();
    platform::ShowMessageBox("Fatal Error!", "Cannot create window.");
    platform::ShowMessageBox("Fatal Error!", nullptr);
    EXPECT_EQ("Fatal Error!: Cannot create window.\nFatal Error!: \n", testing::internal::GetCapturedStderr());
}
