// The game's top-level window as the screen makes it, the part of the display it opens on, and the
// world editor's panel that the window is placed inside while the game runs in the editor.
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
// Destroys the window; one embedded in another program's window is let go of with it.
void DestroyGameWindow(SDL_Window* window);

// The frame around the window's client area as the window system reports it.
WindowFrame GetWindowFrame(SDL_Window* window);
// The whole window, frame included.
DisplayArea GetOuterRect(SDL_Window* window);
// Moves the window and gives it that outer size (the client area is what the frame leaves of it).
void SetOuterRect(SDL_Window* window, const DisplayArea& rect);
// Brings a shown window to the front and gives it the input focus.
void FocusWindow(SDL_Window* window);

// Places the game's own window inside another program's window (the world editor's view), known by
// its X11 window id: it becomes a child of that window at its top left and takes its size. The
// game's window then keeps receiving its own pointer, wheel and key events, which a window of the
// other program could not pass on (X gives button presses on a window to one client only). False
// when the window cannot be used (no such window, a root window, a window of another screen than
// the one SDL shows, or a display that is not X11). While it is embedded, the X errors about the
// host (its program destroyed it) are caught instead of ending the game: the host then counts as lost.
bool EmbedInForeignWindow(SDL_Window* window, std::uint64_t host);
// Gives the embedded window the host's size again when the host has changed it (the designer resized
// the view); the device keeps its back buffer, whose picture is stretched over the new size. False
// once the host is gone or when nothing is embedded.
bool FollowHostSize();
// Whether the window was embedded and is gone with its host (the host's program destroyed it), asked
// of the X server now. Nothing may be drawn into such a window: the driver would wait for ever.
bool IsEmbeddedWindowGone(SDL_Window* window);
// Whether the input focus lies in the host's top-level window: on the host's program's own window
// or on any window inside it, the game's embedded window included. False when nothing is embedded.
bool IsFocusWithinHost();
// Gives the input focus to the embedded window (after a click in it); nothing when not embedded.
void FocusEmbeddedWindow(SDL_Window* window);

// For tests: until cleared, the usable area and the frame of every window that has one are these,
// whatever the display says.
void SetTestDisplay(const DisplayArea& usable, const WindowFrame& frame);
void ClearTestDisplay();

} // namespace platform
