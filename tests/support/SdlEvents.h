// SDL events as the window of a test would receive them, for pushing into SDL's queue.
#pragma once

#include <SDL.h>

#include <cstring>

inline SDL_Event WindowEvent(Uint32 window, Uint8 which)
{
    SDL_Event event = {};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window;
    event.window.event = which;
    return event;
}

inline SDL_Event Motion(Uint32 window, int x, int y)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// `type` is SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP.
inline SDL_Event Button(Uint32 window, Uint32 type, Uint8 button)
{
    SDL_Event event = {};
    event.type = type;
    event.button.windowID = window;
    event.button.button = button;
    return event;
}

inline SDL_Event Wheel(Uint32 window, int x, int y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window;
    event.wheel.x = x;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
}

inline SDL_Event Text(Uint32 window, const char* utf8)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = window;
    std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
    return event;
}

inline SDL_Event Key(Uint32 window, SDL_Keycode key)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.windowID = window;
    event.key.keysym.sym = key;
    return event;
}

// A key of the given scancode going down (SDL_KEYDOWN, a repeat when `repeat` is set) or up (SDL_KEYUP).
inline SDL_Event KeyChange(Uint32 window, Uint32 type, SDL_Scancode scancode, bool repeat = false)
{
    SDL_Event event = {};
    event.type = type;
    event.key.windowID = window;
    event.key.keysym.scancode = scancode;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

inline SDL_Event QuitEvent()
{
    SDL_Event event = {};
    event.type = SDL_QUIT;
    return event;
}
