#include "platform/input/Keyboard.h"

#include "platform/input/KeyIndex.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <deque>

namespace platform {

namespace {

struct cKeyChange {
    int scancode;
    bool down;
};

// The key changes not yet read, and the scancode states as the last read gave them.
struct cKeyChanges {
    std::deque<cKeyChange> waiting;
    uint8_t reported[SDL_NUM_SCANCODES] = {};
};

// SDL's keyboard state, and whether the window has SDL's keyboard focus.
bool SdlState(SDL_Window* window, const uint8_t** states, int* count)
{
    *states = SDL_GetKeyboardState(count);
    return window != nullptr && SDL_GetKeyboardFocus() == window;
}

// Main thread only, as the keyboard.
cKeyboard::StateSource& Source()
{
    static cKeyboard::StateSource source = SdlState;
    return source;
}

cKeyChanges& KeyChanges()
{
    static cKeyChanges changes;
    return changes;
}

// The scancode states of this read: the waiting changes in their order, one per key (the first
// change of a key already changed stays for the next read); with none waiting, the live state.
const uint8_t* TakeKeyChanges(const uint8_t* live, int count)
{
    cKeyChanges& changes = KeyChanges();
    if (changes.waiting.empty()) {
        const int taken = count < SDL_NUM_SCANCODES ? count : SDL_NUM_SCANCODES;
        std::memset(changes.reported, 0, sizeof(changes.reported));
        for (int i = 0; i < taken; ++i)
            changes.reported[i] = live[i] != 0 ? 1 : 0;
        return changes.reported;
    }
    bool changed[SDL_NUM_SCANCODES] = {};
    while (!changes.waiting.empty()) {
        const cKeyChange next = changes.waiting.front();
        if (changed[next.scancode])
            break;
        changed[next.scancode] = true;
        changes.reported[next.scancode] = next.down ? 1 : 0;
        changes.waiting.pop_front();
    }
    return changes.reported;
}

}  // namespace

bool cKeyboard::GetState(uint8_t keys[256]) const
{
    const uint8_t* live = nullptr;
    int count = 0;
    const bool focused = Source()(m_window, &live, &count);
    if (!m_acquired || !focused || live == nullptr) {
        // Changes made while the game could not read them belong to no frame of it.
        KeyChanges().waiting.clear();
        return false;
    }
    BuildKeyState(TakeKeyChanges(live, count), SDL_NUM_SCANCODES, keys);
    return true;
}

void cKeyboard::QueueKeyChange(int scancode, bool down)
{
    cKeyChanges& changes = KeyChanges();
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES ||
        int(changes.waiting.size()) >= MaxWaitingChanges)
        return;
    changes.waiting.push_back({scancode, down});
}

void cKeyboard::SetStateSource(StateSource source)
{
    Source() = source != nullptr ? source : SdlState;
    if (source == nullptr)
        KeyChanges().waiting.clear();
}

}  // namespace platform
