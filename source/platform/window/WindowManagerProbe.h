// Whether the display a window lies on has a window manager, which hands the input focus to
// windows. Without one (the offscreen and dummy drivers, a bare X server) no window ever gets the
// focus from it.
#pragma once

#include <SDL.h>

namespace platform
{

// For X11, true when the root window names a running manager (_NET_SUPPORTING_WM_CHECK); for
// drivers that have no window management at all, false; for every other driver true.
bool HasWindowManager(SDL_Window* window);

} // namespace platform
