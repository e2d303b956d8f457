/*
 * Decides whether something on the display hands out the input focus, first by SDL's driver name
 * and then, for an X11 window, by looking for the property a running window manager sets on the
 * root window. Past the driver check, a question that cannot be put, for want of the library, a
 * function or the window's details, is answered with true.
 */
#include "platform/window/WindowManagerProbe.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <cstring>
#include <dlfcn.h>

namespace platform
{

namespace
{

using InternAtomFunction = Atom (*)(Display*, const char*, Bool);
using GetWindowPropertyFunction = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                          unsigned long*, unsigned long*, unsigned char**);
using FreeFunction = int (*)(void*);
using DefaultRootWindowFunction = ::Window (*)(Display*);

// Asks the X server through the X library SDL itself runs on, looked up at run time, so that the
// engine needs no link of its own to it.
bool X11HasWindowManager(Display* display)
{
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return true;
    const auto internAtom = reinterpret_cast<InternAtomFunction>(dlsym(library, "XInternAtom"));
    const auto getProperty = reinterpret_cast<GetWindowPropertyFunction>(dlsym(library, "XGetWindowProperty"));
    const auto freeData = reinterpret_cast<FreeFunction>(dlsym(library, "XFree"));
    const auto rootWindow = reinterpret_cast<DefaultRootWindowFunction>(dlsym(library, "XDefaultRootWindow"));
    bool managed = true;
    if (internAtom != nullptr && getProperty != nullptr && freeData != nullptr && rootWindow != nullptr)
    {
        // With all four functions found the answer turns to false, and only a well-formed property
        // makes it true again.
        managed = false;
        // The last argument asks for an existing atom only: None means that the name was never
        // interned on this server, so no manager can have set the property.
        const Atom check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (check != None &&
            getProperty(display, rootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                        &remaining, &data) == Success)
        {
            // XGetWindowProperty also returns Success for an absent property, with type None and
            // count 0, so the type, format and count decide.
            managed = type == XA_WINDOW && format == 32 && count == 1;
            if (data != nullptr)
                freeData(data);
        }
    }
    dlclose(library);
    return managed;
}

} // namespace

bool HasWindowManager(SDL_Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
        std::strcmp(driver, "KMSDRM") == 0)
        return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version to learn which structure layout the caller was built
    // with, so it must be filled in before the call.
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        return X11HasWindowManager(info.info.x11.display);
    return true;
}

} // namespace platform
