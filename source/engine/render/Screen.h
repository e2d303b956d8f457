// The screen: the game's window and its graphics device. It makes the top-level window "Moltara",
// sized from the display, and creates the device through a fixed chain of twelve attempts (back-buffer
// formats, vertex processing, depth-buffer sizes), falling back from a full-screen 960 x 600 to
// 800 x 600 and from full screen to a window. The device presents into that window. When the game
// runs inside the external world editor and the editor named a panel window for it, the window is
// placed inside that panel, fills it and follows its size; its messages reach the window procedure
// through the message pump either way.
//
// The renderer makes one screen as its child module, gives it the graphics system and opens it; it
// resets the device later with the parameters the screen kept, and closes the screen when it lets its
// device go. A reset of the application makes a new renderer, so every reopening is a new screen with
// a new window.
//
// Main thread only.
#pragma once

#include "base/String.h"
#include "engine/core/Module.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/window/GameWindow.h"

#include <cstdint>

namespace platform
{
class cGfxDevice;
class cGfxSystem;
} // namespace platform

// The external editor's window, once the game was found running inside it; never forgotten.
struct cEditorWindow
{
    bool found = false;
    // The X11 id of the panel the editor named for the frames; 0 when it named none.
    std::uint64_t panel = 0;
};

// The game's window while a screen is open.
extern SDL_Window* g_hWnd;
extern cEditorWindow g_editorWnd;
// The device, written through cScreen::Open's out argument; every drawing call uses it.
extern platform::cGfxDevice* g_d3dDevice;
// Limits of the graphics hardware, written by cRenderer::Init.
extern int g_maxTextureSize; // the smaller of the largest texture width and height
extern int g_maxSimultaneousTextures;
extern int g_maxTextureBlendStages;
// The pixel formats of textures by their format index (none, A8, X8R8G8B8, A8R8G8B8) and their
// bytes per pixel; filled by cRenderer::Init.
constexpr int TextureFormatCount = 4;
extern std::uint32_t g_textureFormats[TextureFormatCount];
extern int g_textureBytesPerPixel[TextureFormatCount];

class cScreen : public cModule
{
public:
    // Closed, named "Screen", type "SCREEN".
    cScreen();
    // Closes when open.
    ~cScreen() override;

    // Takes the graphics system (not owned) only when none is held yet.
    void SetDirect3D(platform::cGfxSystem* system);
    // Closes first when open, then makes the window and the device. On success the screen is open,
    // the device is written through deviceOut and the size chosen is kept. A failure shows a
    // "Fatal Error!" box and leaves the screen closed without a window or device.
    void Open(const cString& title, int width, int height, int bitDepth, bool windowed,
              platform::cGfxDevice** deviceOut);
    // Releases the device and destroys the window; nothing when closed.
    void Close();
    // Windowed only: the window takes the given outer size where it stands; the device keeps its back
    // buffer, whose frames are stretched to the new size.
    void Resize(int width, int height);
    // The parameters the device was created with, for every reset of it.
    platform::cGfxPresentParams GetPresentParameters() const { return presentParameters; }
    // Closes when open and forgets the graphics system.
    void ReleaseDirect3D();

    bool IsOpen() const { return open; }
    bool IsWindowed() const { return windowed; }
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

private:
    // Marks the game as inside the external editor when its link is up now, and adopts the panel
    // the editor named (once), as the place the frames go.
    void FindEditor();
    // The size of the window asked for, as the display allows it, logged as decided.
    void ChooseSize(int* width, int* height, bool windowed, const platform::DisplayArea& area,
                    const platform::cGfxDisplayMode& desktop);
    // The game's window, centred in the area; false when it cannot be made.
    bool CreateWindow(const cString& title, int width, int height, bool windowed, const platform::DisplayArea& area);
    // Destroys the window and lets the editor's panel go.
    void DestroyWindow();
    // Tells the window's input the size of the picture it shows; each window size the display
    // gives other than the picture's, now or later, is logged.
    void ShowPictureInWindow();
    // The twelve creation attempts; true when one of them gave a device.
    bool CreateDevice(platform::cGfxPresentParams* params, const platform::cGfxDisplayMode& desktop,
                      platform::cGfxDevice** deviceOut);

    int width = 0;
    int height = 0;
    int bitDepth = 0;
    bool hasDirect3D = false;
    bool open = false;
    bool windowed = false;
    platform::cGfxSystem* direct3D = nullptr;
    platform::cGfxDevice* device = nullptr;
    platform::cGfxPresentParams presentParameters;
    // The game's window lies inside the editor's panel, while the screen is open.
    bool embedded = false;
};
