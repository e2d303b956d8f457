#include "platform/input/Keyboard.h"

#include "platform/input/KeyIndex.h"

#include <SDL2/SDL.h>

#include <vector>

namespace platform {

namespace {

struct cTestInput {
    bool active = false;
    bool focused = false;
    std::vector<uint8_t> scancodes;
};

// Main thread only, as the keyboard.
cTestInput& TestInput()
{
    static cTestInput input;
    return input;
}

}  // namespace

bool cKeyboard::GetState(uint8_t keys[256]) const
{
    if (!m_acquired)
        return false;
    const cTestInput& test = TestInput();
    if (test.active) {
        if (!test.focused)
            return false;
        BuildKeyState(test.scancodes.data(), int(test.scancodes.size()), keys);
        return true;
    }
    if (!m_window || SDL_GetKeyboardFocus() != m_window)
        return false;
    int count = 0;
    const uint8_t* scancodes = SDL_GetKeyboardState(&count);
    BuildKeyState(scancodes, count, keys);
    return true;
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
}

}  // namespace platform
