#include "engine/core/ScriptHost.h"

#include <atomic>

namespace
{

// Installed at start-up before the job thread runs and removed at shut-down after it has stopped;
// atomic because both threads read it.
std::atomic<cScriptHost*> installedHost{nullptr};

} // namespace

cScriptHost* cScriptHost::Get()
{
    return installedHost.load(std::memory_order_acquire);
}

void cScriptHost::Install(cScriptHost* host)
{
    installedHost.store(host, std::memory_order_release);
}
