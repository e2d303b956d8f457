#include "engine/render/Screen.h"

#include "engine/core/Console.h"
#include "engine/core/EditorLink.h"
#include "engine/core/FatalError.h"
#include "engine/core/WinMain.h"
#include "engine/core/Zarn.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxSystem.h"
#include "platform/window/MessagePump.h"

SDL_Window* g_hWnd = nullptr;
cEditorWindow g_editorWnd;
platform::cGfxDevice* g_d3dDevice = nullptr;
int g_maxTextureSize = 0;
int g_maxSimultaneousTextures = 0;
int g_maxTextureBlendStages = 0;
std::uint32_t g_textureFormats[TextureFormatCount] = {};
int g_textureBytesPerPixel[TextureFormatCount] = {};

namespace
{

// Where an attempt takes its back-buffer format from.
enum class eBackBuffer
{
    Prepared, // as the parameters were prepared: the desktop's windowed, A8R8G8B8 full screen
    Argb,
    Xrgb,
    Desktop
};

struct cAttempt
{
    eBackBuffer backBuffer;
    std::uint32_t vertexProcessing;
    std::uint32_t depthFormat;
    const char* line;
};

constexpr std::uint32_t Hardware = platform::CreateFlag::HardwareVertexProcessing;
constexpr std::uint32_t Software = platform::CreateFlag::SoftwareVertexProcessing;
constexpr std::uint32_t D24 = platform::PixelFormat::D24X8;
constexpr std::uint32_t D16 = platform::PixelFormat::D16;

// The device-creation attempts, tried in this order until one gives a device.
const cAttempt Attempts[] = {
    {eBackBuffer::Prepared, Hardware, D24, "Trying backbuffer format ARGB32..."},
    {eBackBuffer::Xrgb, Hardware, D24, "Trying backbuffer format XRGB32..."},
    {eBackBuffer::Desktop, Hardware, D24, "Trying backbuffer format DESKTOP..."},
    {eBackBuffer::Argb, Software, D24, "Trying backbuffer format ARGB32 with software vertex processing..."},
    {eBackBuffer::Xrgb, Software, D24, "Trying backbuffer format XRGB32 with software vertex processing..."},
    {eBackBuffer::Desktop, Software, D24, "Trying backbuffer format DESKTOP with software vertex processing..."},
    {eBackBuffer::Argb, Hardware, D16, "Trying backbuffer format ARGB32 with 16 bit depth buffer..."},
    {eBackBuffer::Xrgb, Hardware, D16, "Trying backbuffer format XRGB32 with 16 bit depth buffer..."},
    {eBackBuffer::Desktop, Hardware, D16, "Trying backbuffer format DESKTOP with 16 bit depth buffer..."},
    {eBackBuffer::Argb, Software, D16,
        "Trying backbuffer format ARGB32 with 16 bit depth buffer and software processing..."},
    {eBackBuffer::Xrgb, Software, D16,
        "Trying backbuffer format XRGB32 with 16 bit depth buffer and software processing..."},
    {eBackBuffer::Desktop, Software, D16,
        "Trying backbuffer format DESKTOP with 16 bit depth buffer and software processing..."},
};

// The widescreen window size the options screen stores; full screen at it falls back to 800 x 600.
const int WidescreenWidth = 960;

void LogBlank()
{
    cConsole::Log(" ", 0, "", "");
}

// "800X600".
cString SizeName(int width, int height)
{
    return cString(width, 0) + "X" + cString(height, 0);
}

// "800X600.", as the mode lines end.
cString SizeText(int width, int height)
{
    return SizeName(width, height) + ".";
}

// The part of the display windows are sized against: the usable area, or the desktop's mode when
// the display cannot say.
platform::DisplayArea WorkArea(const platform::cGfxDisplayMode& desktop)
{
    platform::DisplayArea area;
    if (!platform::GetUsableArea(&area))
    {
        area.width = static_cast<int>(desktop.width);
        area.height = static_cast<int>(desktop.height);
    }
    return area;
}

// The start of a window of that outer size centred in the area; a window larger than the area keeps
// its top-left corner (and so its caption) inside it.
int Centred(int start, int areaSize, int outerSize)
{
    const int offset = (areaSize - outerSize) / 2;
    return start + (offset > 0 ? offset : 0);
}

// The display kept the window at another size than the picture's (a virtual or nested display keeps
// its own mode): the picture is stretched over the window, and the pointer mapped back to it.
void LogStretchedPicture(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
{
    cConsole::Log("The display gave " + SizeName(windowWidth, windowHeight) + " for " +
                      SizeName(pictureWidth, pictureHeight) + "; the picture is stretched over it.",
                  1, "Screen", "SCREEN");
}

} // namespace

cScreen::cScreen()
{
    SetName("Screen");
    type = "SCREEN";
}

cScreen::~cScreen()
{
    if (open)
        Close();
}

void cScreen::SetDirect3D(platform::cGfxSystem* system)
{
    if (hasDirect3D)
        return;
    direct3D = system;
    hasDirect3D = system != nullptr;
}

void cScreen::Open(const cString& title, int width, int height, int bitDepth, bool windowed,
                   platform::cGfxDevice** deviceOut)
{
    if (open)
        Close();
    // Without a graphics system there is nothing to open; the renderer has said so in a box.
    if (!hasDirect3D)
        return;

    FindEditor();
    if (g_editorWnd.found)
        windowed = true;

    Log("Creating DirectX 9 device...", 0);
    platform::cGfxDisplayMode desktop;
    direct3D->GetDesktopMode(&desktop);
    const platform::DisplayArea area = WorkArea(desktop);
    ChooseSize(&width, &height, windowed, area, desktop);
    if (!CreateWindow(title, width, height, windowed, area))
    {
        FatalError("Cannot create window.");
        return;
    }
    // Inside the editor's panel the window has the panel's size, and so has the picture.
    if (embedded)
    {
        SDL_GetWindowSize(g_hWnd, &width, &height);
        Log("Window " + SizeText(width, height), 0);
    }

    platform::cGfxPresentParams params;
    params.windowed = windowed;
    params.hasDepthBuffer = true;
    params.depthFormat = platform::PixelFormat::D24X8;
    // Frames are presented at once unless the run asks to wait for the vertical blank.
    const bool vsync = g_app != nullptr && g_app->runOptions.vsync;
    params.presentationInterval = vsync ? platform::PresentInterval::One : platform::PresentInterval::Immediate;
    if (windowed)
    {
        // 0 by 0: the device window's client size.
        params.backBufferFormat = desktop.format;
    }
    else
    {
        params.backBufferWidth = static_cast<std::uint32_t>(width);
        params.backBufferHeight = static_cast<std::uint32_t>(height);
        params.backBufferFormat = platform::PixelFormat::A8R8G8B8;
    }

    if (CreateDevice(&params, desktop, deviceOut))
    {
        Log("Device successfully created.", 0);
        LogBlank();
        device = *deviceOut;
        this->width = width;
        this->height = height;
        this->bitDepth = bitDepth;
        this->windowed = windowed;
        open = true;
        presentParameters = params;
        ShowPictureInWindow();
        return;
    }

    // No window is left standing without a device.
    DestroyWindow();
    if (!windowed && width == WidescreenWidth)
    {
        Log("Trying 800x600 mode...", 0);
        Open(title, 800, 600, bitDepth, false, deviceOut);
        return;
    }
    if (!windowed)
    {
        Log("Trying windowed mode...", 0);
        Open(title, width, height, bitDepth, true, deviceOut);
        return;
    }
    FatalError("Suitable video mode cannot be found!");
}

void cScreen::ShowPictureInWindow()
{
    if (g_messagePump == nullptr)
        return;
    // Inside the editor's panel the window follows the panel's size, and the picture is stretched
    // over it as after a reset: that is the designer's doing, not the display's.
    g_messagePump->SetStretchNotice(embedded ? nullptr : LogStretchedPicture);
    // A windowed device's back buffer has the window's size when it is made; inside the panel the
    // window may be resized later, and the pointer is then mapped back to that first size.
    if (embedded)
        g_messagePump->SetPictureSize(width, height);
    else
        g_messagePump->SetPictureSize(static_cast<int>(presentParameters.backBufferWidth),
                                      static_cast<int>(presentParameters.backBufferHeight));
}

void cScreen::FindEditor()
{
    cEditorLink* link = g_app != nullptr ? g_app->editorLink : nullptr;
    if (link == nullptr || !link->EnterEditor())
        return;
    g_editorWnd.found = true;
    // A panel named by an editor that is no longer there is kept.
    if (link->GetPanelWindow() != 0)
        g_editorWnd.panel = link->GetPanelWindow();
}

void cScreen::ChooseSize(int* width, int* height, bool windowed, const platform::DisplayArea& area,
                         const platform::cGfxDisplayMode& desktop)
{
    if (windowed)
    {
        const bool fits = *width != 0 && *height != 0 && *width <= area.width / 8 * 7 && *height <= area.height / 8 * 7;
        if (!fits)
        {
            *width = area.width / 4 * 3;
            *height = area.height / 4 * 3;
        }
        Log("Window " + SizeText(*width, *height), 0);
        return;
    }
    if (*width == 0 || *height == 0)
    {
        *width = static_cast<int>(desktop.width);
        *height = static_cast<int>(desktop.height);
    }
    Log("Fullscreen " + SizeText(*width, *height), 0);
}

bool cScreen::CreateWindow(const cString& title, int width, int height, bool windowed,
                           const platform::DisplayArea& area)
{
    const bool visible = g_app == nullptr || g_app->windowVisible;
    // A window of the client size with the frame the system adds around it; full screen, a frameless
    // window over the whole area, which the device then turns to the full-screen mode.
    SDL_Window* window = windowed ? platform::CreateGameWindow(title, width, height, false, visible)
                                  : platform::CreateGameWindow(title, area.width, area.height, true, visible);
    if (window == nullptr)
        return false;
    platform::DisplayArea outer = {0, 0, area.width, area.height};
    if (windowed)
    {
        const platform::WindowFrame frame = platform::GetWindowFrame(window);
        outer.width = width + frame.left + frame.right;
        outer.height = height + frame.top + frame.bottom;
    }
    outer.x = Centred(area.x, area.width, outer.width);
    outer.y = Centred(area.y, area.height, outer.height);
    platform::SetOuterRect(window, outer);
    platform::FocusWindow(window);

    g_hWnd = window;
    if (g_messagePump != nullptr)
        g_messagePump->AttachWindow(window);

    if (g_editorWnd.panel != 0)
    {
        // The game's window goes inside the panel, so that the view's pointer, wheel and keys are
        // the game's own window's events.
        embedded = platform::EmbedInForeignWindow(window, g_editorWnd.panel);
        if (embedded && g_messagePump != nullptr)
            g_messagePump->FollowHost(true);
        if (!embedded)
        {
            char panel[FormatBufferSize];
            FormatBuffer(panel, "%llu", static_cast<unsigned long long>(g_editorWnd.panel));
            Log(cString("Cannot present into the editor's panel '") + panel +
                    "'. The window cannot be used; the frames go to the game's window.",
                2);
        }
    }
    return true;
}

void cScreen::DestroyWindow()
{
    if (g_hWnd != nullptr)
    {
        if (embedded && g_messagePump != nullptr)
            g_messagePump->FollowHost(false);
        if (g_messagePump != nullptr && g_messagePump->GetWindow() == g_hWnd)
            g_messagePump->AttachWindow(nullptr);
        platform::DestroyGameWindow(g_hWnd);
        embedded = false;
        g_hWnd = nullptr;
    }
    g_mouseTracking = false;
}

bool cScreen::CreateDevice(platform::cGfxPresentParams* params, const platform::cGfxDisplayMode& desktop,
                           platform::cGfxDevice** deviceOut)
{
    const std::uint32_t prepared = params->backBufferFormat;
    for (const cAttempt& attempt : Attempts)
    {
        platform::cGfxPresentParams tried = *params;
        switch (attempt.backBuffer)
        {
        case eBackBuffer::Prepared:
            tried.backBufferFormat = prepared;
            break;
        case eBackBuffer::Argb:
            tried.backBufferFormat = platform::PixelFormat::A8R8G8B8;
            break;
        case eBackBuffer::Xrgb:
            tried.backBufferFormat = platform::PixelFormat::X8R8G8B8;
            break;
        case eBackBuffer::Desktop:
            tried.backBufferFormat = desktop.format;
            break;
        }
        tried.depthFormat = attempt.depthFormat;
        const std::int32_t result = direct3D->CreateDevice(
            g_hWnd, platform::CreateFlag::Multithreaded | attempt.vertexProcessing, &tried, deviceOut);
        Log(attempt.line, 0);
        if (result == platform::GfxResult::Ok)
        {
            *params = tried;
            return true;
        }
    }
    return false;
}

void cScreen::Close()
{
    if (!open)
        return;
    if (device != nullptr)
    {
        device->Release();
        device = nullptr;
    }
    DestroyWindow();
    open = false;
    width = 0;
    height = 0;
    bitDepth = 0;
}

void cScreen::Resize(int width, int height)
{
    if (!windowed || g_hWnd == nullptr)
        return;
    this->width = width;
    this->height = height;
    platform::DisplayArea rect = platform::GetOuterRect(g_hWnd);
    rect.width = width;
    rect.height = height;
    platform::SetOuterRect(g_hWnd, rect);
}

void cScreen::ReleaseDirect3D()
{
    if (open)
        Close();
    direct3D = nullptr;
    hasDirect3D = false;
}
