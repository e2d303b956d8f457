// The installed tick source and the virtual clock, read on the main thread and on the job thread (a
// bug seeds itself when its kind's script runs there).
#include "game/TickSource.h"

#include "engine/core/JobHandler.h"
#include "platform/os/Time.h"

#include <atomic>

namespace game
{

namespace
{

std::atomic<TickSource> installedSource{nullptr};
std::atomic<bool> virtualClock{false};
std::atomic<std::uint32_t> virtualSeed{0};
std::atomic<std::uint32_t> virtualTime{0};

std::uint32_t VirtualNow()
{
    return virtualSeed.load() + virtualTime.load();
}

} // namespace

std::uint32_t GetTickCount()
{
    if (virtualClock.load())
    {
        const cJob* job = cJobHandler::RunningJob();
        return job != nullptr ? job->stamp : VirtualNow();
    }
    const TickSource source = installedSource.load();
    return source != nullptr ? source() : platform::GetTickCount();
}

void SetTickSource(TickSource source)
{
    installedSource.store(source);
}

void StartVirtualClock(std::uint32_t seed)
{
    virtualSeed.store(seed);
    virtualTime.store(0);
    cJobHandler::SetStampSource(&VirtualNow);
    virtualClock.store(true);
}

void SetVirtualTime(std::uint32_t milliseconds)
{
    virtualTime.store(milliseconds);
}

void StopVirtualClock()
{
    virtualClock.store(false);
    cJobHandler::SetStampSource(nullptr);
}

bool IsVirtualClockRunning()
{
    return virtualClock.load();
}

} // namespace game
