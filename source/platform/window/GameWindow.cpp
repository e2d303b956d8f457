#include "platform/window/GameWindow.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <atomic>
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

using ScreenNumberFunction = int (*)(Screen*);
using DefaultScreenFunction = int (*)(Display*);

int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// What a probe of a window id found.
enum class X11WindowKind
{
    Missing, // no such window (or no X display)
    Unusable, // a root window, or a window of another screen than the default one
    Usable
};

// What the X server knows of a window of that id. SDL would end the process on the X error that a
// window id naming nothing gives, so the id is tried first on a connection of its own, through the
// X library SDL itself runs on (looked up at run time: the engine needs no link of its own to it).
X11WindowKind ProbeX11Window(std::uint64_t id)
{
    void* library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return X11WindowKind::Missing;
    const auto openDisplay = reinterpret_cast<OpenDisplayFunction>(dlsym(library, "XOpenDisplay"));
    const auto closeDisplay = reinterpret_cast<CloseDisplayFunction>(dlsym(library, "XCloseDisplay"));
    const auto getAttributes = reinterpret_cast<GetAttributesFunction>(dlsym(library, "XGetWindowAttributes"));
    const auto setErrorHandler = reinterpret_cast<SetErrorHandlerFunction>(dlsym(library, "XSetErrorHandler"));
    const auto sync = reinterpret_cast<SyncFunction>(dlsym(library, "XSync"));
    const auto screenNumber = reinterpret_cast<ScreenNumberFunction>(dlsym(library, "XScreenNumberOfScreen"));
    const auto defaultScreen = reinterpret_cast<DefaultScreenFunction>(dlsym(library, "XDefaultScreen"));
    X11WindowKind kind = X11WindowKind::Missing;
    Display* display = openDisplay != nullptr ? openDisplay(nullptr) : nullptr;
    if (display != nullptr && closeDisplay != nullptr && getAttributes != nullptr && setErrorHandler != nullptr &&
        sync != nullptr && screenNumber != nullptr && defaultScreen != nullptr)
    {
        const XErrorHandler previous = setErrorHandler(IgnoreError);
        XWindowAttributes attributes;
        if (getAttributes(display, static_cast<::Window>(id), &attributes) != 0)
        {
            const bool root = attributes.root == static_cast<::Window>(id);
            const bool otherScreen = screenNumber(attributes.screen) != defaultScreen(display);
            kind = root || otherScreen ? X11WindowKind::Unusable : X11WindowKind::Usable;
        }
        sync(display, False);
        setErrorHandler(previous);
    }
    if (display != nullptr && closeDisplay != nullptr)
        closeDisplay(display);
    dlclose(library);
    return kind;
}

// The adopted window, whose X errors the game catches, and whether they showed it gone. The handler
// stays installed only while a window is adopted; errors about anything else go to the handler that
// was there before (the X library's own ends the program, as it always would).
struct AdoptedWindow
{
    void* library = nullptr;
    SetErrorHandlerFunction setErrorHandler = nullptr;
    XErrorHandler previous = nullptr;
    std::atomic<std::uint64_t> id{0};
    std::atomic<bool> lost{false};
    SDL_Window* window = nullptr;
    ForeignWindowLossNotice notice = nullptr;
};
AdoptedWindow adopted;

int CatchAdoptedWindowError(Display* display, XErrorEvent* error)
{
    const std::uint64_t id = adopted.id.load();
    if (id != 0 && (error->resourceid == id || ProbeX11Window(id) == X11WindowKind::Missing))
    {
        adopted.lost = true;
        return 0;
    }
    return adopted.previous != nullptr ? adopted.previous(display, error) : 0;
}

void CatchErrorsOf(SDL_Window* window, std::uint64_t id)
{
    adopted.library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (adopted.library == nullptr)
        return;
    adopted.setErrorHandler = reinterpret_cast<SetErrorHandlerFunction>(dlsym(adopted.library, "XSetErrorHandler"));
    if (adopted.setErrorHandler == nullptr)
        return;
    adopted.window = window;
    adopted.lost = false;
    adopted.id = id;
    adopted.previous = adopted.setErrorHandler(CatchAdoptedWindowError);
}

void StopCatchingErrors()
{
    if (adopted.setErrorHandler != nullptr)
    {
        const XErrorHandler current = adopted.setErrorHandler(adopted.previous);
        // Someone installed a handler after ours: theirs stays.
        if (current != CatchAdoptedWindowError)
            adopted.setErrorHandler(current);
    }
    if (adopted.library != nullptr)
        dlclose(adopted.library);
    adopted.library = nullptr;
    adopted.setErrorHandler = nullptr;
    adopted.previous = nullptr;
    adopted.window = nullptr;
    adopted.id = 0;
    adopted.lost = false;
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
    // One adopted window at a time: its errors are the ones caught.
    if (driver != nullptr && SDL_strcmp(driver, "x11") == 0 && adopted.window == nullptr &&
        ProbeX11Window(id) == X11WindowKind::Usable)
        window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    if (window == nullptr)
    {
        StopVideo();
        return nullptr;
    }
    CatchErrorsOf(window, id);
    return window;
}

void ReleaseForeignWindow(SDL_Window* window)
{
    if (window == nullptr)
        return;
    // Letting go of a window that is gone gives errors of its own: they are caught until the X
    // server has answered every request made so far.
    Display* display = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        display = info.info.x11.display;
    const bool caught = window == adopted.window;
    SDL_DestroyWindow(window);
    if (caught)
    {
        const auto sync =
            adopted.library != nullptr ? reinterpret_cast<SyncFunction>(dlsym(adopted.library, "XSync")) : nullptr;
        if (display != nullptr && sync != nullptr)
            sync(display, False);
        StopCatchingErrors();
    }
    StopVideo();
}

bool IsForeignWindowLost(SDL_Window* window)
{
    return window != nullptr && window == adopted.window && adopted.lost.load();
}

void SetForeignWindowLossNotice(ForeignWindowLossNotice notice)
{
    adopted.notice = notice;
}

void NoticeForeignWindowLoss(SDL_Window* window)
{
    if (window == adopted.window && adopted.notice != nullptr)
        adopted.notice(adopted.id.load());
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
