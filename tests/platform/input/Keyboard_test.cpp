// The keyboard: SDL scancodes become key indexes, and reading fails without the focus.
#include "platform/input/KeyIndex.h"
#include "platform/input/Keyboard.h"
#include "support/KeyboardInput.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

using namespace platform;

namespace {

// Checks how SDL scancodes are turned into key indexes, and how cKeyboard::GetState fills a table
// of 256 bytes by those indexes. The fixture's first test feeds scancode states and a focus flag
// through keyboard_input::Set; its second reads with a real SDL window instead.
TEST(KeyIndexTest, ScancodesMapToSetOneCodes)
{
    struct cCase {
        SDL_Scancode scancode;
        int index;
    };
    // The right-hand and arrow keys have the high bit set on their code: right Ctrl is 0x1D + 0x80
    // = 0x9D. Keys without an index give 0.
    const cCase cases[] = {
        {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02},        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_Q, 0x10},      {SDL_SCANCODE_A, 0x1E},        {SDL_SCANCODE_D, 0x20},
        {SDL_SCANCODE_Z, 0x2C},      {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F12, 0x58},    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D},
        {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_LEFT, 0xCB},
        {SDL_SCANCODE_DOWN, 0xD0},   {SDL_SCANCODE_DELETE, 0xD3},   {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_AUDIOPLAY, 0},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(KeyIndexOfScancode(c.scancode), c.index) << SDL_GetScancodeName(c.scancode);
    // Values just outside the scancode range, at both ends, must give 0 too.
    EXPECT_EQ(KeyIndexOfScancode(-1), 0);
    EXPECT_EQ(KeyIndexOfScancode(SDL_NUM_SCANCODES), 0);
}

class KeyboardTest : public testing::Test {
protected:
    // The input set by a test is global and would otherwise reach the next one.
    void TearDown() override { keyboard_input::Clear(); }
};

TEST_F(KeyboardTest, ReadsOnlyWhileAcquiredAndFocused)
{
    uint8_t scancodes[SDL_NUM_SCANCODES] = {};
    scancodes[SDL_SCANCODE_A] = 1;
    scancodes[SDL_SCANCODE_UP] = 1;
    cKeyboard keyboard(nullptr);
    uint8_t keys[256];

    keyboard_input::Set(scancodes, SDL_NUM_SCANCODES, true);
    // 0x55 is neither up (0) nor down (0x80), so finding it afterwards shows that a failed read
    // left the table alone.
    std::memset(keys, 0x55, sizeof(keys));
    EXPECT_FALSE(keyboard.GetState(keys));  // not acquired yet
    EXPECT_EQ(keys[0], 0x55);

    ASSERT_TRUE(keyboard.Acquire());
    ASSERT_TRUE(keyboard.GetState(keys));
    for (int k = 0; k < 256; ++k)
        EXPECT_EQ(keys[k], (k == 0x1E || k == 0xC8) ? 0x80 : 0) << "key " << k;

    keyboard_input::Set(scancodes, SDL_NUM_SCANCODES, false);
    std::memset(keys, 0x55, sizeof(keys));
    EXPECT_FALSE(keyboard.GetState(keys));
    EXPECT_EQ(keys[0x1E], 0x55);

    // The focus is given back next, so the lost acquisition alone makes the read fail.
    keyboard.Unacquire();
    keyboard_input::Set(scancodes, SDL_NUM_SCANCODES, true);
    EXPECT_FALSE(keyboard.GetState(keys));
}

// SDL's offscreen windows never receive the keyboard focus.
TEST_F(KeyboardTest, AWindowWithoutTheFocusCannotBeRead)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("keyboard", 0, 0, 16, 16, 0);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(SDL_GetKeyboardFocus(), window);
    cKeyboard keyboard(window);
    keyboard.Acquire();
    uint8_t keys[256];
    EXPECT_FALSE(keyboard.GetState(keys));
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
