/*
 * Implements the waiting side of the locks. RecursiveLock holds its std::mutex only while it looks
 * at or changes owner and depth; a depth above zero is what marks the lock as taken.
 */
#include "platform/os/Lock.h"

namespace platform
{

void SpinLock::SpinThenWait()
{
    const int spinsBeforeWaiting = 100;
    for (int spin = 0; spin < spinsBeforeWaiting; ++spin)
    {
        __builtin_ia32_pause();
        if (mutex.try_lock())
            return;
    }
    mutex.lock();
}

void RecursiveLock::Enter()
{
    Reacquire(1);
}

void RecursiveLock::Leave()
{
    std::lock_guard<std::mutex> guard(mutex);
    if (depth == 0 || owner != std::this_thread::get_id())
        return;
    if (--depth == 0)
    {
        owner = std::thread::id();
        released.notify_one();
    }
}

int RecursiveLock::ReleaseAll()
{
    std::lock_guard<std::mutex> guard(mutex);
    if (depth == 0 || owner != std::this_thread::get_id())
        return 0;
    const int heldDepth = depth;
    depth = 0;
    owner = std::thread::id();
    released.notify_one();
    return heldDepth;
}

void RecursiveLock::Reacquire(int levels)
{
    if (levels <= 0)
        return;
    const std::thread::id self = std::this_thread::get_id();
    std::unique_lock<std::mutex> guard(mutex);
    // Without this case an owner entering again would wait for itself to leave.
    if (depth > 0 && owner == self)
    {
        depth += levels;
        return;
    }
    // The wait gives up the mutex while asleep, so Leave and ReleaseAll can get in, and checks
    // depth again on waking.
    released.wait(guard, [this] { return depth == 0; });
    owner = self;
    depth = levels;
}

} // namespace platform
