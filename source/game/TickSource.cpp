// The installed tick source, read on the main thread and on the job thread (a bug seeds itself when
// its kind's script runs there).
#include "game/TickSource.h"

#include "platform/os/Time.h"

#include <atomic>

namespace game
{

namespace
{

std::atomic<TickSource> installedSource{nullptr};

} // namespace

std::uint32_t GetTickCount()
{
    const TickSource source = installedSource.load();
    return source != nullptr ? source() : platform::GetTickCount();
}

void SetTickSource(TickSource source)
{
    installedSource.store(source);
}

} // namespace game
