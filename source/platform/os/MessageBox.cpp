/*
 * Reports a problem on standard error first, then blocks in an SDL error box if the environment
 * variables name a usable display.
 */
#include "platform/os/MessageBox.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

// An unset variable matches no value.
bool IsSet(const char* name, const char* value)
{
    const char* actual = std::getenv(name);
    return actual != nullptr && std::strcmp(actual, value) == 0;
}

bool HasText(const char* name)
{
    const char* actual = std::getenv(name);
    return actual != nullptr && actual[0] != '\0';
}

// A box can appear only on a real display; the offscreen and dummy video drivers have none.
bool CanShowBox()
{
    if (IsSet("ZARN_HEADLESS", "1"))
        return false;
    if (IsSet("SDL_VIDEODRIVER", "offscreen") || IsSet("SDL_VIDEODRIVER", "dummy"))
        return false;
    // A variable set to the empty string counts as no display.
    return HasText("DISPLAY") || HasText("WAYLAND_DISPLAY");
}

} // namespace

void ShowMessageBox(const char* caption, const char* text)
{
    // Null becomes empty text, because printing null through %s is undefined.
    const char* safeCaption = caption != nullptr ? caption : "";
    const char* safeText = text != nullptr ? text : "";
    std::fprintf(stderr, "%s: %s\n", safeCaption, safeText);
    // Flushed before the box, which waits for the user.
    std::fflush(stderr);
    if (CanShowBox())
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, safeCaption, safeText, nullptr);
}

} // namespace platform
