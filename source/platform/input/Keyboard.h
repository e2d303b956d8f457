// The keyboard as a state of 256 bytes by key index (KeyIndex.h), 0x80 for a key held down. It reads
// only while acquired and while its window has the keyboard focus, so keys pressed in other windows
// never reach the game.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

class cKeyboard {
public:
    explicit cKeyboard(SDL_Window* window) : m_window(window) {}

    bool Acquire()
    {
        m_acquired = true;
        return true;
    }
    void Unacquire() { m_acquired = false; }

    // Fills keys and returns true; returns false and leaves keys as they were when the keyboard is not
    // acquired or the window lacks the focus.
    bool GetState(uint8_t keys[256]) const;

    // For tests: until cleared, every keyboard reads these SDL scancode states (`count` entries,
    // non-zero = down) in place of SDL's, and has the focus when `focused` is set.
    static void SetTestInput(const uint8_t* scancodes, int count, bool focused);
    static void ClearTestInput();

private:
    SDL_Window* m_window;
    bool m_acquired = false;
};

}  // namespace platform
