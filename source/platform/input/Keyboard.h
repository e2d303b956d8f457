// The keyboard as a state of 256 bytes by key index (KeyIndex.h), 0x80 for a key held down. It reads
// only while acquired and while its window has the keyboard focus, so keys pressed in other windows
// never reach the game.
//
// The state is read once a frame, but a tap of a key may begin and end between two frames. So the
// window's message pump hands every press and release of a key to the keyboard (QueueKeyChange), and
// each read takes the waiting changes in the order they came, at most one change of each key per
// read: a key pressed and released between two frames reads down once and up at the next read. With
// no change waiting, a read gives the system's own state, so no key can stay stuck.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace platform {

class cKeyboard {
public:
    // The most key changes that wait for reads; changes beyond them are dropped (the reads then
    // catch up with the system's state once the waiting ones are taken).
    static constexpr int MaxWaitingChanges = 256;

    explicit cKeyboard(SDL_Window* window) : m_window(window) {}

    bool Acquire()
    {
        m_acquired = true;
        return true;
    }
    void Unacquire() { m_acquired = false; }

    // Fills keys and returns true; returns false, leaves keys as they were and forgets the waiting
    // changes when the keyboard is not acquired or the window lacks the focus.
    bool GetState(uint8_t keys[256]) const;

    // A key of the focused window went down or up (an SDL scancode; repeats are not changes). Main
    // thread only, like the reads.
    static void QueueKeyChange(int scancode, bool down);

    // Where every keyboard's reads take the keys and the focus from: SDL's unless another source is
    // set. A source gives the SDL scancode states (non-zero = down) in `states` and their number in
    // `count`, and answers whether `window` has the keyboard focus. Null puts SDL's back and forgets
    // the waiting changes, which belonged to the other source.
    using StateSource = bool (*)(SDL_Window* window, const uint8_t** states, int* count);
    static void SetStateSource(StateSource source);

private:
    SDL_Window* m_window;
    bool m_acquired = false;
};

}  // namespace platform
