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

using ReparentFunction = int (*)(Display*, ::Window, ::Window, int, int);
using MoveResizeFunction = int (*)(Display*, ::Window, int, int, unsigned int, unsigned int);
using MapFunction = int (*)(Display*, ::Window);
using GetFocusFunction = int (*)(Display*, ::Window*, int*);
using SetFocusFunction = int (*)(Display*, ::Window, int, Time);
using QueryTreeFunction = Status (*)(Display*, ::Window, ::Window*, ::Window*, ::Window**, unsigned int*);
using FreeFunction = int (*)(void*);
using PutBackEventFunction = int (*)(Display*, XEvent*);

// The host the game's window lies in, whose X errors the game catches, and whether they showed it
// gone. The handler stays installed only while the window is embedded; errors about anything else go
// to the handler that was there before (the X library's own ends the program, as it always would).
// The calls go through SDL's own connection to the X server, on the main thread.
struct EmbeddedWindow
{
    void* library = nullptr;
    SetErrorHandlerFunction setErrorHandler = nullptr;
    XErrorHandler previous = nullptr;
    GetAttributesFunction getAttributes = nullptr;
    GetFocusFunction getFocus = nullptr;
    SetFocusFunction setFocus = nullptr;
    QueryTreeFunction queryTree = nullptr;
    FreeFunction free = nullptr;
    SyncFunction sync = nullptr;
    MoveResizeFunction moveResize = nullptr;
    PutBackEventFunction putBackEvent = nullptr;
    Display* display = nullptr;
    ::Window own = 0;
    ::Window hostTopLevel = 0;
    std::atomic<std::uint64_t> host{0};
    std::atomic<bool> lost{false};
    // Set while the focus window's ancestors are looked up: that window may vanish meanwhile.
    bool walking = false;
    SDL_Window* window = nullptr;
};
EmbeddedWindow embedded;

int CatchHostError(Display* display, XErrorEvent* error)
{
    if (embedded.walking)
        return 0;
    const std::uint64_t id = embedded.host.load();
    // The game's own window goes with a host that is destroyed: its errors are the host's.
    if (id != 0 && (error->resourceid == id || error->resourceid == embedded.own ||
                    ProbeX11Window(id) == X11WindowKind::Missing))
    {
        embedded.lost = true;
        return 0;
    }
    return embedded.previous != nullptr ? embedded.previous(display, error) : 0;
}

void StopEmbedding()
{
    if (embedded.setErrorHandler != nullptr)
    {
        const XErrorHandler current = embedded.setErrorHandler(embedded.previous);
        // Someone installed a handler after ours: theirs stays.
        if (current != CatchHostError)
            embedded.setErrorHandler(current);
    }
    if (embedded.library != nullptr)
        dlclose(embedded.library);
    embedded.library = nullptr;
    embedded.setErrorHandler = nullptr;
    embedded.previous = nullptr;
    embedded.display = nullptr;
    embedded.window = nullptr;
    embedded.own = 0;
    embedded.hostTopLevel = 0;
    embedded.host = 0;
    embedded.lost = false;
}

// SDL hides a window before it destroys it and waits for the X server's notice that it is unmapped.
// A window destroyed with its host gets no such notice: the one SDL waits for is given here.
void TellWindowUnmapped()
{
    if (embedded.putBackEvent == nullptr)
        return;
    XEvent notice = {};
    notice.xunmap.type = UnmapNotify;
    notice.xunmap.display = embedded.display;
    notice.xunmap.event = embedded.own;
    notice.xunmap.window = embedded.own;
    embedded.putBackEvent(embedded.display, &notice);
}

// The embedded window at the host's top left with the host's size. Straight through the X server:
// SDL would place it again where it stood as a top-level window.
void FitToHost(int width, int height)
{
    embedded.moveResize(embedded.display, embedded.own, 0, 0, static_cast<unsigned int>(width > 1 ? width : 1),
                        static_cast<unsigned int>(height > 1 ? height : 1));
}

// The child of the root window that holds window (window itself for a top-level one); 0 when it
// cannot be told.
::Window TopLevelOf(::Window window)
{
    embedded.walking = true;
    ::Window topLevel = 0;
    for (;;)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (embedded.queryTree(embedded.display, window, &root, &parent, &children, &count) == 0)
            break;
        if (children != nullptr)
            embedded.free(children);
        if (parent == root || parent == 0)
        {
            topLevel = window;
            break;
        }
        window = parent;
    }
    embedded.walking = false;
    return topLevel;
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
    const bool wasEmbedded = window == embedded.window;
    Display* display = embedded.display;
    if (wasEmbedded && IsEmbeddedWindowGone(window))
        TellWindowUnmapped();
    SDL_DestroyWindow(window);
    // An embedded window may have gone with the editor's panel: its errors are caught until the X
    // server has answered every request made so far.
    if (wasEmbedded)
    {
        embedded.sync(display, False);
        StopEmbedding();
    }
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

bool EmbedInForeignWindow(SDL_Window* window, std::uint64_t host)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // One embedded window at a time: its host's errors are the ones caught.
    if (window == nullptr || host == 0 || embedded.window != nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || ProbeX11Window(host) != X11WindowKind::Usable)
        return false;
    embedded.library = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (embedded.library == nullptr)
        return false;
    auto find = [](const char* name) { return dlsym(embedded.library, name); };
    embedded.setErrorHandler = reinterpret_cast<SetErrorHandlerFunction>(find("XSetErrorHandler"));
    embedded.getAttributes = reinterpret_cast<GetAttributesFunction>(find("XGetWindowAttributes"));
    embedded.getFocus = reinterpret_cast<GetFocusFunction>(find("XGetInputFocus"));
    embedded.setFocus = reinterpret_cast<SetFocusFunction>(find("XSetInputFocus"));
    embedded.queryTree = reinterpret_cast<QueryTreeFunction>(find("XQueryTree"));
    embedded.free = reinterpret_cast<FreeFunction>(find("XFree"));
    embedded.sync = reinterpret_cast<SyncFunction>(find("XSync"));
    embedded.moveResize = reinterpret_cast<MoveResizeFunction>(find("XMoveResizeWindow"));
    embedded.putBackEvent = reinterpret_cast<PutBackEventFunction>(find("XPutBackEvent"));
    const auto reparent = reinterpret_cast<ReparentFunction>(find("XReparentWindow"));
    const auto map = reinterpret_cast<MapFunction>(find("XMapWindow"));
    if (embedded.setErrorHandler == nullptr || embedded.getAttributes == nullptr || embedded.getFocus == nullptr ||
        embedded.setFocus == nullptr || embedded.queryTree == nullptr || embedded.free == nullptr ||
        embedded.sync == nullptr || embedded.moveResize == nullptr || embedded.putBackEvent == nullptr || reparent == nullptr || map == nullptr)
    {
        StopEmbedding();
        return false;
    }
    embedded.display = info.info.x11.display;
    embedded.own = info.info.x11.window;
    embedded.window = window;
    embedded.lost = false;
    embedded.host = host;
    embedded.previous = embedded.setErrorHandler(CatchHostError);

    const ::Window hostWindow = static_cast<::Window>(host);
    XWindowAttributes attributes;
    if (embedded.getAttributes(embedded.display, hostWindow, &attributes) == 0)
    {
        StopEmbedding();
        return false;
    }
    reparent(embedded.display, embedded.own, hostWindow, 0, 0);
    FitToHost(attributes.width, attributes.height);
    map(embedded.display, embedded.own);
    embedded.sync(embedded.display, False);
    embedded.hostTopLevel = TopLevelOf(hostWindow);
    if (embedded.lost.load())
    {
        StopEmbedding();
        return false;
    }
    // SDL learns the new size from the X server's notice: a device made now gets a back buffer of
    // the panel's size, and its picture is not stretched.
    SDL_PumpEvents();
    return true;
}

bool FollowHostSize()
{
    if (embedded.window == nullptr || embedded.lost.load())
        return false;
    XWindowAttributes host;
    XWindowAttributes own;
    if (embedded.getAttributes(embedded.display, static_cast<::Window>(embedded.host.load()), &host) == 0 ||
        embedded.getAttributes(embedded.display, embedded.own, &own) == 0 || embedded.lost.load())
        return false;
    if (host.width != own.width || host.height != own.height || own.x != 0 || own.y != 0)
        FitToHost(host.width, host.height);
    return true;
}

bool IsEmbeddedWindowGone(SDL_Window* window)
{
    if (window == nullptr || window != embedded.window)
        return false;
    XWindowAttributes own;
    return embedded.lost.load() || embedded.getAttributes(embedded.display, embedded.own, &own) == 0 ||
           embedded.lost.load();
}

bool IsFocusWithinHost()
{
    if (embedded.window == nullptr || embedded.lost.load() || embedded.hostTopLevel == 0)
        return false;
    ::Window focus = 0;
    int revert = 0;
    embedded.getFocus(embedded.display, &focus, &revert);
    // PointerRoot (1) and None (0) name no window.
    if (focus <= 1)
        return false;
    return focus == embedded.own || TopLevelOf(focus) == embedded.hostTopLevel;
}

void FocusEmbeddedWindow(SDL_Window* window)
{
    if (window == nullptr || window != embedded.window || embedded.lost.load())
        return;
    embedded.setFocus(embedded.display, embedded.own, RevertToParent, CurrentTime);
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
