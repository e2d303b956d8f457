// Key indexes of the keyboard state: PC set-1 scan codes, with 0x80 added for the extended (E0) keys
// (Escape 0x01, A 0x1E, Up 0xC8). They follow the key's place on the keyboard, not its label, so
// layouts other than QWERTY keep the keys where they are.
#pragma once

#include <cstdint>

namespace platform {

// The key index of an SDL scancode, 0 for a key that has none.
uint8_t KeyIndexOfScancode(int scancode);

// keys[index] = 0x80 for each key down in SDL's scancode state (`count` entries, non-zero = down), else 0.
void BuildKeyState(const uint8_t* scancodes, int count, uint8_t keys[256]);

}  // namespace platform
