#include "platform/gfx/GlSystem.h"

#include "platform/gfx/GlDevice.h"
#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GfxRules.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

namespace {

// A software GL sorts every frame into a few hundred fresh 64 KB heap blocks (some tens of megabytes)
// and frees them once the frame is drawn. With the C library's defaults the freed top of the heap goes
// back to the kernel at once, so that every frame maps the same memory again, faults it in page by page
// and has it cleared. The heap keeps up to 64 MB of freed memory instead. Fixing that limit also fixes the
// size from which blocks are mapped apart, so that size is set to the 32 MB the library grows it to by
// itself.
void KeepHeapAcrossFrames()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

// SDL's words for the last failed start; the renderer is started on the main thread only.
char g_failure[512] = "";

}  // namespace

cGlSystem* cGlSystem::Create()
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::snprintf(g_failure, sizeof(g_failure), "%s", SDL_GetError());
        return nullptr;
    }
    g_failure[0] = '\0';
    KeepHeapAcrossFrames();
    return new cGlSystem();
}

const char* cGlSystem::Failure()
{
    return g_failure;
}

cGlSystem::~cGlSystem()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int32_t cGlSystem::GetLimits(cGfxLimits* caps)
{
    if (!caps)
        return GfxResult::InvalidCall;
    if (!m_capsKnown && !QueryCaps())
        return GfxResult::NotAvailable;
    *caps = m_caps;
    return GfxResult::Ok;
}

// GL answers only with a context, and the caps are asked for before any device exists: a hidden window
// with a context of its own answers once.
bool cGlSystem::QueryCaps()
{
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previousContext = SDL_GL_GetCurrentContext();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context) {
        GLint size = 0, units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
        m_caps.maxTextureWidth = m_caps.maxTextureHeight = uint32_t(size);
        // The devices offer eight stages at most.
        m_caps.maxSimultaneousTextures = m_caps.maxTextureBlendStages = uint32_t(units < 8 ? units : 8);
        m_capsKnown = true;
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    if (previousContext)
        SDL_GL_MakeCurrent(previousWindow, previousContext);
    return m_capsKnown;
}

int32_t cGlSystem::GetDesktopMode(cGfxDisplayMode* mode)
{
    SDL_DisplayMode desktop;
    if (!mode || SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return GfxResult::InvalidCall;
    mode->width = uint32_t(desktop.w);
    mode->height = uint32_t(desktop.h);
    mode->refreshRate = uint32_t(desktop.refresh_rate);
    const int bits = SDL_BITSPERPIXEL(desktop.format);
    mode->format = bits >= 24 ? PixelFormat::X8R8G8B8 : bits == 16 ? PixelFormat::R5G6B5 : PixelFormat::Unknown;
    return GfxResult::Ok;
}

int32_t cGlSystem::CreateDevice(SDL_Window* focusWindow, uint32_t behaviour, cGfxPresentParams* params,
                                cGfxDevice** device)
{
    if (!device || !params)
        return GfxResult::InvalidCall;
    *device = nullptr;
    if (!IsValidBehaviour(behaviour))
        return GfxResult::InvalidCall;
    cGfxDisplayMode desktop;
    if (GetDesktopMode(&desktop) != GfxResult::Ok)
        desktop.format = PixelFormat::X8R8G8B8;
    int32_t result = GfxResult::Ok;
    *device = cGlDevice::Create(focusWindow, params, desktop.format, &result);
    return result;
}

}  // namespace platform
