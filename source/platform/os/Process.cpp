#include "platform/os/Process.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace platform
{

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool IsProcessRunning(int processId)
{
    if (processId < 1)
        return false;
    // EPERM: it exists but belongs to someone else.
    return kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

} // namespace platform
