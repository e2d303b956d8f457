#include "platform/input/Keyboard.h"

#include "platform/input/KeyIndex.h"

#include <SDL2/SDL.h>

#include <cstring>
#include <deque>
#include <vector>

namespace platform {

namespace {

struct cTestInput {
    bool active = false;
    bool focused = false;
    std::vector<uint8_t> scancodes;
};

struct cKeyChange {
    int scancode;
    bool down;
};

// The key changes not yet read, and the scancode states as the last read gave them.
struct cKeyChanges {
    std::deque<cKeyChange> waiting;
    uint8_t reported[SDL_NUM_SCANCODES] = {};
};

// Main thread only, as the keyboard.
cTestInput& TestInput()
{
    static cTestInput input;
    return input;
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
    const cTestInput& test = TestInput();
    const bool focused = test.active ? test.focused : m_window != nullptr && SDL_GetKeyboardFocus() == m_window;
    if (!m_acquired || !focused) {
        // Changes made while the game could not read them belong to no frame of it.
        KeyChanges().waiting.clear();
        return false;
    }
    int count = int(test.scancodes.size());
    const uint8_t* live = test.active ? test.scancodes.data() : SDL_GetKeyboardState(&count);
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

void cKeyboard::SetTestInput(const uint8_t* scancodes, int count, bool focused)
{
    cTestInput& test = TestInput();
    test.active = true;
    test.focused = focused;
    test.scancodes.assign(scancodes, scancodes + count);
}

void cKeyboard::ClearTestInput()
{
    cTestInput& test = TestInput();
    test.active = false;
    test.scancodes.clear();
    KeyChanges().waiting.clear();
}

}  // namespace platform
