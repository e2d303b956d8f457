#include "platform/window/GameWindow.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

namespace platform
{

namespace
{

bool testDisplay = false;
DisplayArea testUsable;
WindowFrame testFrame;

bool StartVideo()
{
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

void StopVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

using OpenDisplayFunction = Display* (*)(const char*);
using CloseDisplayFunction = int (*)(Display*);
using GetAttributesFunction = Status (*)(Display*, ::Window, XWindowAttributes*);
using SetErrorHandlerFunction = XErrorHandler (*)(XErrorHandler);
using SyncFunction = int (*)(Display*, Bool);

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Whether the X server knows a window of that id. SDL would end the process on the X error that a
// window id naming nothing gives, so the id is tried first on a connection of its own, through the
// X library SDL itself runs on (looked up at run time: the engine needs no link of its own to it).
bool X11WindowExists(std::uint64_t id)
{
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    const auto openDisplay = reinterpret_cast<OpenDisplayFunction>(dlsym(library, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<CloseDisplayFunction>(dlsym(library, "XCloseDisplay"));
    const auto getAttributes = reinterpret_cast<GetAttributesFunction>(dlsym(library, "XGetWindowAttributes"));
    const auto setErrorHandler = reinterpret_cast<SetErrorHandlerFunction>(dlsym(library, "XSetErrorHandler"));
    const auto sync = reinterpret_cast<SyncFunction>(dlsym(library, "XSync"));
    bool exists = false;
    Display* display = openDisplay != nullptr ? openDisplay(nullptr) : nullptr;
    if (display != nullptr && closeDisplay != nullptr && getAttributes != nullptr && setErrorHandler != nullptr &&
        sync != nullptr)
    {
        const XErrorHandler previous = setErrorHandler(IgnoreError);
        XWindowAttributes attributes;
        exists = getAttributes(display, static_cast<::Window>(id), &attributes) != 0;
        sync(display, False);
        setErrorHandler(previous);
    }
    if (display != nullptr && closeDisplay != nullptr)
        closeDisplay(display);
    dlclose(library);
    return exists;
}

} // namespace

bool GetUsableArea(DisplayArea* area)
{
    if (testDisplay)
    {
        *area = testUsable;
        return true;
    }
    if (!StartVideo())
        return false;
    SDL_Rect bounds;
    const bool known = SDL_GetDisplayUsableBounds(0, &bounds) == 0;
    if (known)
        *area = {bounds.x, bounds.y, bounds.w, bounds.h};
    StopVideo();
    return known;
}

SDL_Window* CreateGameWindow(const char* title, int width, int height, bool popup, bool visible)
{
    if (!StartVideo())
        return nullptr;
    Uint32 flags = SDL_WINDOW_OPENGL | (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    if (popup)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* window =
        SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
    if (window == nullptr)
        StopVideo();
    return window;
}

void DestroyGameWindow(SDL_Window* window)
{
    if (window == nullptr)
        return;
    SDL_DestroyWindow(window);
    StopVideo();
}

WindowFrame GetWindowFrame(SDL_Window* window)
{
    if (testDisplay)
        return (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) != 0 ? WindowFrame() : testFrame;
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0)
        frame = WindowFrame();
    return frame;
}

// SDL places and sizes the client area; the frame lies around it.
DisplayArea GetOuterRect(SDL_Window* window)
{
    const WindowFrame frame = GetWindowFrame(window);
    DisplayArea rect;
    SDL_GetWindowPosition(window, &rect.x, &rect.y);
    SDL_GetWindowSize(window, &rect.width, &rect.height);
    rect.x -= frame.left;
    rect.y -= frame.top;
    rect.width += frame.left + frame.right;
    rect.height += frame.top + frame.bottom;
    return rect;
}

void SetOuterRect(SDL_Window* window, const DisplayArea& rect)
{
    const WindowFrame frame = GetWindowFrame(window);
    const int width = rect.width - frame.left - frame.right;
    const int height = rect.height - frame.top - frame.bottom;
    SDL_SetWindowSize(window, width > 1 ? width : 1, height > 1 ? height : 1);
    SDL_SetWindowPosition(window, rect.x + frame.left, rect.y + frame.top);
}

void FocusWindow(SDL_Window* window)
{
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0)
        SDL_RaiseWindow(window);
}

SDL_Window* AdoptForeignWindow(std::uint64_t id)
{
    if (id == 0 || !StartVideo())
        return nullptr;
    // The window is drawn into with OpenGL, so SDL must prepare it for a GL context.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window* window = nullptr;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_strcmp(driver, "x11") == 0 && X11WindowExists(id))
        window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    if (window == nullptr)
        StopVideo();
    return window;
}

void ReleaseForeignWindow(SDL_Window* window)
{
    DestroyGameWindow(window);
}

void SetTestDisplay(const DisplayArea& usable, const WindowFrame& frame)
{
    testDisplay = true;
    testUsable = usable;
    testFrame = frame;
}

void ClearTestDisplay()
{
    testDisplay = false;
}

} // namespace platform
