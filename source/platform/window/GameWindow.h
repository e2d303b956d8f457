// The game's top-level window as the screen makes it, the part of the display it opens on, and the
// world editor's panel taken over as a place to present frames into.
//
// Windows are made for OpenGL and cannot be resized by the user. Sizes are those of the client
// area; positions and outer rectangles are those of the whole window with the frame the window
// system puts around it (no frame where the system reports none, as on a display without a window
// manager). SDL's video subsystem is started for as long as a window made here exists.
//
// Main thread only, like SDL's window calls.
#pragma once

#include <SDL.h>
#include <cstdint>

namespace platform
{

struct DisplayArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WindowFrame
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The part of the primary display that windows may cover (without panels and docks). False when
// there is no display.
bool GetUsableArea(DisplayArea* area);

// A new top-level window titled `title` whose client area is width x height; a popup has no frame.
// It is shown only when `visible`. Null when it cannot be made.
SDL_Window* CreateGameWindow(const char* title, int width, int height, bool popup, bool visible);
void DestroyGameWindow(SDL_Window* window);

// The frame around the window's client area as the window system reports it.
WindowFrame GetWindowFrame(SDL_Window* window);
// The whole window, frame included.
DisplayArea GetOuterRect(SDL_Window* window);
// Moves the window and gives it that outer size (the client area is what the frame leaves of it).
void SetOuterRect(SDL_Window* window, const DisplayArea& rect);
// Brings a shown window to the front and gives it the input focus.
void FocusWindow(SDL_Window* window);

// Another program's window, known by its X11 window id, made ready for OpenGL frames. Null when it
// cannot be used (no such window, a root window, a window of another screen than the one SDL shows,
// or a display that is not X11). While it is adopted, the X errors about it (its program destroyed
// it) are caught instead of ending the game: the window then counts as lost.
SDL_Window* AdoptForeignWindow(std::uint64_t id);
// Lets go of an adopted window; the window itself stays its program's.
void ReleaseForeignWindow(SDL_Window* window);
// Whether window is an adopted window that X errors showed to be gone.
bool IsForeignWindowLost(SDL_Window* window);

// Told once, on the main thread, when a device has stopped presenting into a lost adopted window and
// presents into its own window instead (the screen logs it). Null: nobody is told.
using ForeignWindowLossNotice = void (*)(std::uint64_t id);
void SetForeignWindowLossNotice(ForeignWindowLossNotice notice);
// For the device that made the switch.
void NoticeForeignWindowLoss(SDL_Window* window);

// For tests: until cleared, the usable area and the frame of every window that has one are these,
// whatever the display says.
void SetTestDisplay(const DisplayArea& usable, const WindowFrame& frame);
void ClearTestDisplay();

} // namespace platform
