/*
 * Hands out the installed system if there is one, else a new one from cGlSystem; a mutex guards
 * the installed pointer.
 */
#include "platform/gfx/GfxSystem.h"

#include "platform/gfx/GlSystem.h"

#include <mutex>

namespace platform {

namespace {
std::mutex g_installMutex;
cGfxSystem* g_installedSystem = nullptr;
}  // namespace

cGfxSystem* CreateGfxSystem()
{
    {
        std::lock_guard<std::mutex> lock(g_installMutex);
        if (g_installedSystem) {
            // Counted under the mutex, so that a concurrent InstallGfxSystem cannot drop the last
            // reference first.
            g_installedSystem->AddRef();
            return g_installedSystem;
        }
    }
    return cGlSystem::Create();
}

const char* GfxSystemFailure()
{
    return cGlSystem::Failure();
}

void InstallGfxSystem(cGfxSystem* system)
{
    if (system)
        system->AddRef();
    cGfxSystem* previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_installMutex);
        previous = g_installedSystem;
        g_installedSystem = system;
    }
    // Released outside the mutex, because the last release runs the system's destructor.
    if (previous)
        previous->Release();
}

}  // namespace platform
