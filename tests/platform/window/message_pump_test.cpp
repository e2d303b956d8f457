// The message pump: SDL events of the attached window become the window procedure's messages.
#include "platform/window/MessagePump.h"

#include "platform/input/Keyboard.h"

#include "support/KeyboardInput.h"
#include "support/SdlEvents.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace
{

// Feeds SDL events to the message pump and compares what comes out as text: events are pushed on
// SDL's queue, Drain peeks until the pump is empty, and Describe writes each message as a short
// phrase. The main fixture attaches a hidden window and most tests go through PushAndDrain. The
// keyboard tests push key changes the same way and then read a cKeyboard, which sees the changes
// the pump took in. The stretch tests collect notices in a global list, and the last test posts
// messages without SDL running.
std::string Describe(const platform::Message& message)
{
    using platform::MessageKind;
    switch (message.kind)
    {
    case MessageKind::Close:
        return "close";
    case MessageKind::MouseMove:
        return "move " + std::to_string(message.x) + " " + std::to_string(message.y);
    case MessageKind::ButtonDown:
        return "down " + std::to_string(message.button);
    case MessageKind::ButtonUp:
        return "up " + std::to_string(message.button);
    case MessageKind::Wheel:
        return "wheel " + std::to_string(message.wheelDelta);
    case MessageKind::Char:
        return "char " + std::to_string(message.character);
    case MessageKind::Activate:
        return "activate " + std::to_string(message.active ? 1 : 0);
    case MessageKind::QueryOpen:
        return "query open";
    case MessageKind::Restore:
        return "restore";
    case MessageKind::MouseLeave:
        return "leave";
    case MessageKind::EditorLine:
        return std::string("line ") + message.line;
    case MessageKind::Quit:
        return "quit " + std::to_string(message.exitCode);
    }
    // Reached by a kind without a case above; it shows up in a comparison as a mismatch.
    return "?";
}

// Every message the pump has now, described and joined with "|".
std::string Drain(platform::MessagePump& pump)
{
    // An empty result means that no message came, which is how tests check that an event is
    // ignored.
    std::string all;
    platform::Message message;
    while (pump.Peek(&message))
        all += (all.empty() ? "" : "|") + Describe(message);
    return all;
}

class MessagePumpTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        window = SDL_CreateWindow("pump test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
        ASSERT_NE(nullptr, window) << SDL_GetError();
        id = SDL_GetWindowID(window);
        pump.AttachWindow(window);
        // Throws away what creating and attaching the window brought, so that a test begins with
        // an empty queue.
        Drain(pump);
    }

    void TearDown() override
    {
        // Detached before the window is destroyed, so the pump is not left with a dead window. The
        // null check below matters because TearDown also runs after a SetUp that failed.
        pump.AttachWindow(nullptr);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // All events are queued before the first Peek, so the pump meets them as one batch in the
    // given order. SDL copies an event when it is pushed, so the loop's local copy is enough.
    std::string PushAndDrain(const std::vector<SDL_Event>& events)
    {
        for (SDL_Event event : events)
            SDL_PushEvent(&event);
        return Drain(pump);
    }

    platform::MessagePump pump;
    SDL_Window* window = nullptr;
    Uint32 id = 0;
};

TEST_F(MessagePumpTest, EventsBecomeTheWindowProceduresMessages)
{
    struct Case
    {
        const char* what;
        std::vector<SDL_Event> events;
        const char* expected;
    };
    // An id that is not the attached window's, for events that must be passed over.
    const Uint32 other = id + 1;
    // The rows run on one pump, so state carries over within and between them. For the wheel, -2
    // notches give -240 and a flipped 1 gives -120. The last character of the text row is U+1F600:
    // less 0x10000 that is 0xF600, whose upper ten bits give 0xD83D (55357) and lower ten 0xDE00
    // (56832). A restore after minimising is a "query open", but after maximising a "restore", so
    // the pump has to remember that the window was minimised.
    const Case cases[] = {
        {"pointer in window pixels, signed", {Motion(id, 10, -5)}, "move 10 -5"},
        {"buttons 0 left, 1 middle, 2 right; side buttons ignored",
         {Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE),
          Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1),
          Button(id, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)},
         "down 0|down 1|down 2|up 2"},
        {"wheel 120 per notch, flipped devices turned back, sideways ignored",
         {Wheel(id, 0, 1, SDL_MOUSEWHEEL_NORMAL), Wheel(id, 0, -2, SDL_MOUSEWHEEL_NORMAL),
          Wheel(id, 0, 1, SDL_MOUSEWHEEL_FLIPPED), Wheel(id, 3, 0, SDL_MOUSEWHEEL_NORMAL)},
         "wheel 120|wheel -240|wheel -120"},
        {"text as UTF-16 units, a surrogate pair beyond the basic plane",
         {Text(id, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")},
         "char 97|char 233|char 8364|char 55357|char 56832"},
        {"malformed UTF-8 is skipped", {Text(id, "\xC3x\xFF")}, "char 120"},
        {"control keys type their characters, other keys nothing",
         {Key(id, SDLK_BACKSPACE), Key(id, SDLK_TAB), Key(id, SDLK_RETURN), Key(id, SDLK_KP_ENTER),
          Key(id, SDLK_ESCAPE), Key(id, SDLK_a)},
         "char 8|char 9|char 13|char 13|char 27"},
        {"activation both ways",
         {WindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST)},
         "activate 1|activate 0"},
        {"opening the minimised window, maximising and restoring ask for the window; minimising says nothing",
         {WindowEvent(id, SDL_WINDOWEVENT_MINIMIZED), WindowEvent(id, SDL_WINDOWEVENT_RESTORED),
          WindowEvent(id, SDL_WINDOWEVENT_MAXIMIZED), WindowEvent(id, SDL_WINDOWEVENT_RESTORED)},
         "query open|restore|restore"},
        {"one close per request, from the window or from the process",
         {WindowEvent(id, SDL_WINDOWEVENT_CLOSE), QuitEvent(), WindowEvent(id, SDL_WINDOWEVENT_CLOSE)},
         "close|close|close"},
        {"leaving without a leave request", {WindowEvent(id, SDL_WINDOWEVENT_LEAVE)}, ""},
        {"another window's events",
         {WindowEvent(other, SDL_WINDOWEVENT_CLOSE), Motion(other, 1, 1), Text(other, "x"), Key(other, SDLK_TAB),
          Button(other, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT)},
         ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, PushAndDrain(c.events)) << c.what;
}

// A drag that ends where SDL no longer names the window (the pointer's focus left it while the
// button was held) still ends: the release of a press made in the window is the window's.
TEST_F(MessagePumpTest, TheReleaseOfAPressInTheWindowIsTakenWhereverItHappens)
{
    // SDL gives window id 0 when no window has the pointer, so a release with it can be matched to
    // the window just by the press that came before.
    const Uint32 none = 0, other = id + 1;
    EXPECT_EQ("down 0|up 0", PushAndDrain({Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), Button(none, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)}));
    // A release that names another window counts as well, as long as the press was made in this
    // one.
    EXPECT_EQ("down 2|up 2", PushAndDrain({Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), Button(other, SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT)}));
    // Released already, or pressed elsewhere: nothing of the window's.
    EXPECT_EQ("", PushAndDrain({Button(none, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT)}));
    EXPECT_EQ("", PushAndDrain({Button(other, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), Button(none, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE)}));
    // Only the held button's release comes through.
    EXPECT_EQ("down 1|up 1", PushAndDrain({Button(id, SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), Button(none, SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT),
                                           Button(none, SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE)}));
}

TEST_F(MessagePumpTest, PointerPositionsAreGivenInThePicturesPixels)
{
    // The window is 64 x 48; the picture stretched over it has other sizes.
    struct Case
    {
        int pictureWidth;
        int pictureHeight;
        const char* expected;
    };
    // Positions are scaled by picture size over window size: for 128 x 96, 10 * 128 / 64 = 20 and
    // -5 * 96 / 48 = -10. With a width of 32, 63 comes to 31.5 and is given as 31. A picture of 0
    // x 0 means no scaling.
    const Case cases[] = {
        {128, 96, "move 20 -10|move 126 94"},
        {32, 48, "move 5 -5|move 31 47"},
        {0, 0, "move 10 -5|move 63 47"},
    };
    for (const Case& c : cases)
    {
        pump.SetPictureSize(c.pictureWidth, c.pictureHeight);
        EXPECT_EQ(c.expected, PushAndDrain({Motion(id, 10, -5), Motion(id, 63, 47)})) << c.pictureWidth;
    }
    // Attaching drops the picture size even when it is the same window: with 128 x 96 still in
    // force the move would be 20 -10.
    pump.SetPictureSize(128, 96);
    pump.AttachWindow(window);
    EXPECT_EQ("move 10 -5", PushAndDrain({Motion(id, 10, -5)})) << "a window attached anew has no picture yet";
}

// RecordStretch has no parameter that could lead it to a test's own list, so the notices land here
// and a case must clear them first.
std::vector<std::string> g_stretches;

void RecordStretch(int windowWidth, int windowHeight, int pictureWidth, int pictureHeight)
{
    g_stretches.push_back(std::to_string(windowWidth) + "x" + std::to_string(windowHeight) + " for " +
                          std::to_string(pictureWidth) + "x" + std::to_string(pictureHeight));
}

// SDL carries the new width in data1 and the height in data2.
SDL_Event SizeChanged(Uint32 window, int width, int height)
{
    SDL_Event event = WindowEvent(window, SDL_WINDOWEVENT_SIZE_CHANGED);
    event.window.data1 = width;
    event.window.data2 = height;
    return event;
}

// The notices the pump has given once it has drained its events until `count` are there, or the
// milliseconds have passed.
std::vector<std::string> AwaitStretches(platform::MessagePump& pump, std::size_t count, int milliseconds)
{
    // The steady clock does not jump when the system time is set, so the wait keeps its length.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // Returns as soon as enough notices are there. Asking for one more than expected therefore
    // waits out the whole time and shows that no further notice comes.
    while (g_stretches.size() < count && std::chrono::steady_clock::now() < until)
    {
        // The pump is drained again and again because the notice falls due by time passing, with
        // no new event to bring it. The messages themselves are not wanted.
        Drain(pump);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return g_stretches;
}

// Each case: the window's sizes as the display gives them, in turn, after a picture of 128 x 96;
// what the pump tells once the window has kept its last size.
TEST_F(MessagePumpTest, AWindowSizeOtherThanThePicturesIsToldOnceTheWindowKeepsIt)
{
    struct sCase
    {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        std::vector<std::string> told;
    };
    const sCase cases[] = {
        {"kept at another size", {{200, 100}}, {"200x100 for 128x96"}},
        {"a step through the old size to the picture's", {{64, 48}, {128, 96}}, {}},
        {"a step through the picture's to another", {{128, 96}, {300, 200}}, {"300x200 for 128x96"}},
    };
    pump.SetStretchNotice(RecordStretch);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        g_stretches.clear();
        // Puts window and picture back to the same start for each case, since the case before left
        // the window at another size.
        SDL_SetWindowSize(window, 64, 48);
        pump.SetPictureSize(128, 96);
        for (const auto& [width, height] : c.sizes)
        {
            // The window's real size and the one in the event agree, so the pump finds the same
            // size in either. The next size follows at once, giving a step in between no time to
            // settle.
            SDL_SetWindowSize(window, width, height);
            PushAndDrain({SizeChanged(id, width, height)});
        }
        // What is told comes once the last size has been kept for the settling time (nothing more
        // comes in twice that); a second report of the same size tells nothing more.
        const int settled = 2 * static_cast<int>(platform::MessagePump::StretchSettleMs);
        // Ten seconds is just an upper limit for a slow machine; the wait ends with the expected
        // notice. A case that expects none goes straight to the check that nothing comes.
        if (!c.told.empty())
        {
            EXPECT_EQ(c.told, AwaitStretches(pump, c.told.size(), 10000));
        }
        EXPECT_EQ(c.told, AwaitStretches(pump, c.told.size() + 1, settled));
        PushAndDrain({SizeChanged(id, c.sizes.back().first, c.sizes.back().second)});
        EXPECT_EQ(c.told, AwaitStretches(pump, c.told.size() + 1, settled));
    }
    // The pump stops calling RecordStretch before the window is detached and destroyed.
    pump.SetStretchNotice(nullptr);
}

// The keys held down in one read of the keyboard, as key indexes, or "unreadable".
std::string ReadKeys(const platform::cKeyboard& keyboard)
{
    std::uint8_t keys[256];
    if (!keyboard.GetState(keys))
        return "unreadable";
    std::string down;
    for (int key = 0; key < 256; ++key)
    {
        if (keys[key] == 0x80)
            down += (down.empty() ? "" : " ") + std::to_string(key);
    }
    return down;
}

class MessagePumpKeyboardTest : public MessagePumpTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it starts SDL and empties the pump before any key state is set.
        MessagePumpTest::SetUp();
        // The system's own state: no key down, the window focused.
        SetSystemKeys(nullptr, true);
        keyboard.Acquire();
    }
    void TearDown() override
    {
        keyboard_input::Clear();
        MessagePumpTest::TearDown();
    }
    static void SetSystemKeys(const SDL_Scancode* down, bool focused, int count = 0)
    {
        // Starts with no key down, so a call describes the whole keyboard rather than adding to
        // the last one. With the default count of 0 the list is not looked at and may be null.
        std::uint8_t scancodes[SDL_NUM_SCANCODES] = {};
        for (int i = 0; i < count; ++i)
            scancodes[down[i]] = 1;
        keyboard_input::Set(scancodes, SDL_NUM_SCANCODES, focused);
    }

    // The test input stands in for the window's focus.
    platform::cKeyboard keyboard{nullptr};
};

TEST_F(MessagePumpKeyboardTest, KeysPressedAndReleasedBetweenTwoReadsAreReadInOrderOneChangeAKeyARead)
{
    // 41 is the key left of 1, 30 A, 48 B.
    PushAndDrain({KeyChange(id, SDL_KEYDOWN, SDL_SCANCODE_GRAVE), KeyChange(id, SDL_KEYUP, SDL_SCANCODE_GRAVE),
                  KeyChange(id, SDL_KEYDOWN, SDL_SCANCODE_A), KeyChange(id, SDL_KEYDOWN, SDL_SCANCODE_A, true),
                  KeyChange(id, SDL_KEYDOWN, SDL_SCANCODE_B), KeyChange(id, SDL_KEYUP, SDL_SCANCODE_B),
                  KeyChange(id, SDL_KEYUP, SDL_SCANCODE_A), KeyChange(id + 1, SDL_KEYDOWN, SDL_SCANCODE_C)});
    // A read takes waiting changes in order and stops before a key would change twice. The first
    // takes 41 down and stops at its release. The second takes that release, A down and B down,
    // passing over the auto-repeat of A, and stops at B's release. The third takes both releases
    // and leaves nothing waiting.
    EXPECT_EQ("41", ReadKeys(keyboard));
    EXPECT_EQ("30 48", ReadKeys(keyboard)) << "the tap's release, then the next press of each key";
    EXPECT_EQ("", ReadKeys(keyboard));
    EXPECT_EQ("", ReadKeys(keyboard)) << "no change waits: the system's state, without another window's key";

    // With nothing waiting the system's state is read, so no key stays down.
    const SDL_Scancode held[] = {SDL_SCANCODE_D};
    // D is set in the system's state without any event, so its index 32 can come from there alone.
    SetSystemKeys(held, true, 1);
    EXPECT_EQ("32", ReadKeys(keyboard));
}

TEST_F(MessagePumpKeyboardTest, ChangesWaitingWhileTheKeyboardCannotBeReadAreForgotten)
{
    PushAndDrain({KeyChange(id, SDL_KEYDOWN, SDL_SCANCODE_A)});
    // Without the focus the read fails, and the press of A must not turn up later: kept, it would
    // make the read after the focus returns give 30 instead of nothing.
    SetSystemKeys(nullptr, false);
    EXPECT_EQ("unreadable", ReadKeys(keyboard));
    SetSystemKeys(nullptr, true);
    EXPECT_EQ("", ReadKeys(keyboard));

    // The same again with the keyboard unacquired instead of unfocused; a new press is needed
    // because the first has been forgotten.
    PushAndDrain({KeyChange(id, SDL_KEYDOWN, SDL_SCANCODE_A)});
    keyboard.Unacquire();
    EXPECT_EQ("unreadable", ReadKeys(keyboard));
    keyboard.Acquire();
    EXPECT_EQ("", ReadKeys(keyboard));
}

TEST_F(MessagePumpTest, LeaveIsReportedOncePerRequest)
{
    ASSERT_TRUE(pump.RequestLeaveNotice());
    EXPECT_EQ("move 3 4|leave",
              PushAndDrain({Motion(id, 3, 4), WindowEvent(id, SDL_WINDOWEVENT_LEAVE)}));
    // The first leave used up the request, and entering the window again does not renew it.
    EXPECT_EQ("", PushAndDrain({WindowEvent(id, SDL_WINDOWEVENT_ENTER), WindowEvent(id, SDL_WINDOWEVENT_LEAVE)}));
}

// The game asks once, at the first move over its window; a reset makes a new window meanwhile.
TEST_F(MessagePumpTest, ALeaveRequestHoldsForTheWindowThatReplacesTheOld)
{
    ASSERT_TRUE(pump.RequestLeaveNotice());
    // The request must survive both steps of the change: the detaching here and the attaching of
    // the new window below.
    pump.AttachWindow(nullptr);
    SDL_Window* replacement = SDL_CreateWindow("pump test", 0, 0, 64, 48, SDL_WINDOW_HIDDEN);
    ASSERT_NE(nullptr, replacement) << SDL_GetError();
    // The new window has an id of its own, and the leave event must carry it to count as the
    // attached window's.
    const Uint32 replacementId = SDL_GetWindowID(replacement);
    pump.AttachWindow(replacement);
    Drain(pump);
    EXPECT_EQ("leave", PushAndDrain({WindowEvent(replacementId, SDL_WINDOWEVENT_LEAVE)}));
    // This test destroys the replacement itself, so it detaches it first. The old window still
    // exists and is left to TearDown.
    pump.AttachWindow(nullptr);
    SDL_DestroyWindow(replacement);
}

TEST_F(MessagePumpTest, MinimisedAndForegroundFollowTheWindow)
{
    // The offscreen display has no window manager: shown means in front.
    EXPECT_FALSE(pump.IsForeground());
    pump.ShowWindow();
    EXPECT_TRUE(pump.IsForeground());

    // Pushed events are enough to change the minimised state; the real window is not minimised.
    PushAndDrain({WindowEvent(id, SDL_WINDOWEVENT_MINIMIZED)});
    EXPECT_TRUE(pump.IsMinimised());
    PushAndDrain({WindowEvent(id, SDL_WINDOWEVENT_RESTORED)});
    EXPECT_FALSE(pump.IsMinimised());

    pump.HideWindow();
    EXPECT_FALSE(pump.IsForeground());
    pump.BringToFront();
    EXPECT_TRUE(pump.IsForeground());

    // The window was in front just before, so this shows that detaching clears the state. A leave
    // request is refused as well with no window to leave.
    pump.AttachWindow(nullptr);
    EXPECT_FALSE(pump.IsForeground());
    EXPECT_FALSE(pump.IsMinimised());
    EXPECT_FALSE(pump.RequestLeaveNotice());
    EXPECT_EQ("", PushAndDrain({Motion(id, 1, 2), WindowEvent(id, SDL_WINDOWEVENT_CLOSE)}));
    // A quit request belongs to the process and not to a window, so it still gives a close.
    EXPECT_EQ("close", PushAndDrain({QuitEvent()}));
}

// Uses no fixture, so neither SDL nor a window is set up: posting and peeking must work without
// them.
TEST(MessagePumpWithoutSdl, PostedMessagesComeBackInOrderWithTheirText)
{
    platform::MessagePump pump;
    std::string text = "echo hi";
    platform::Message line;
    line.kind = platform::MessageKind::EditorLine;
    line.line = text.c_str();
    pump.Post(line);
    // Changing the string after Post shows that the pump keeps its own copy of the line and not
    // the caller's pointer.
    text = "changed after posting";
    platform::Message quit;
    quit.kind = platform::MessageKind::Quit;
    quit.exitCode = 3;
    pump.Post(quit);

    platform::Message message;
    ASSERT_TRUE(pump.Peek(&message));
    EXPECT_EQ("line echo hi", Describe(message));
    ASSERT_TRUE(pump.Peek(&message));
    EXPECT_EQ("quit 3", Describe(message));
    // The same Message is filled again, so the quit must also overwrite the line pointer left by
    // the message before.
    EXPECT_EQ(nullptr, message.line);
    EXPECT_FALSE(pump.Peek(&message));
    EXPECT_FALSE(pump.IsForeground());
}

} // namespace
