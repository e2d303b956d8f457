// Keys for the tests of the keyboard and of what reads it: every keyboard reads the scancode states
// given here (`count` entries, non-zero = down) in place of SDL's, and has the focus when `focused`
// is set, until Clear gives SDL's keyboard back.
#pragma once

#include "platform/input/Keyboard.h"

#include <cstdint>
#include <vector>

namespace keyboard_input
{

struct cInput
{
    bool focused = false;
    std::vector<std::uint8_t> scancodes;
};

inline cInput& Current()
{
    static cInput input;
    return input;
}

inline bool Read(SDL_Window*, const std::uint8_t** states, int* count)
{
    *states = Current().scancodes.data();
    *count = static_cast<int>(Current().scancodes.size());
    return Current().focused;
}

inline void Set(const std::uint8_t* scancodes, int count, bool focused)
{
    Current().focused = focused;
    Current().scancodes.assign(scancodes, scancodes + count);
    platform::cKeyboard::SetStateSource(&Read);
}

inline void Clear()
{
    Current().scancodes.clear();
    platform::cKeyboard::SetStateSource(nullptr);
}

} // namespace keyboard_input
