// The options screen and the volume bars on the real game with a user folder of its own: OK writes
// the configuration and asks for a reset only when the screen choices changed, the plain screen size
// follows the display's shape, the cursor box acts at once, and a volume bar follows the mouse only
// after a press on it, plays its sample at most every 0.2 s and never goes past full.
#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/Fader.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/EventHandler.h"
#include "engine/core/WinMain.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/ItemPlace.h"
#include "game/support/ItemTreeDump.h"
#include "game/support/MenuAccess.h"
#include "platform/window/MessagePump.h"
#include "support/FileContents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
enum eBox
{
    FullScreen = 0,
    HighResolution = 1,
    CustomCursors = 2
};

class MenuOptionsTest : public testing::Test
{
protected:
    // With a current player, so that the main menu opens as such.
    void Start()
    {
        headless.AddProfile(cProfileFixture());
        headless.UseFrontEnd();
        headless.SetInterfaceWidth(1600);
        ASSERT_TRUE(headless.Start());
        menu = headless.Game().GetMenu();
        headless.Game().SetProfile(0, "profile0");
        // The intro's white cover open, as once the front end has started.
        menu->GetFader()->FadeOut(0.0f);
        menu->SetMode(cMenuInterface::mm_options);
    }

    // A click as the interface gives it: a box toggles, then the menu hears of it.
    void Click(int box) const { cMenuAccess::GetOptionsBox(menu, box)->OnClick(0); }
    void PressOk() const { cMenuAccess::GetOptionsOkButton(menu)->OnClick(0); }

    // The item's corner on the screen.
    static float ScreenX(const cInterfaceObject* item) { return CornerOf(*item).x; }
    static float ScreenY(const cInterfaceObject* item) { return CornerOf(*item).y; }

    // The options panel in its place (the slide-in takes 1.5 s), with the menu's clock alone.
    void Settle() const
    {
        for (int i = 0; i < 40; ++i)
            menu->Update(0.05f, 0.05f);
    }

    // The left button held down `along` units into the item (an interface unit is a pixel here);
    // the interface takes the item under the mouse as the pressed item at once.
    static void PressAt(cInterfaceObject* item, float along)
    {
        cInterface* layer = cInterface::GetInstance();
        layer->MouseUp(0);
        layer->OnMouseMove(static_cast<int>(ScreenX(item) + along), static_cast<int>(ScreenY(item) + 10.0f));
        layer->Update(0.0f);
        layer->MouseDown(0);
    }

    int CountSamples()
    {
        int count = 0;
        for (const cPlayedSound& sound : headless.Sounds().sounds)
            count += sound.name == "sfx/attack_antiairhit" ? 1 : 0;
        return count;
    }

    std::string Config() const { return ReadFile(headless.UserFolder() + "/config.zsc"); }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
};
} // namespace

TEST_F(MenuOptionsTest, UnchangedScreenChoicesWriteTheConfigurationWithoutAReset)
{
    Start();
    cGame& game = headless.Game();
    struct cCase
    {
        const char* what;
        bool windowed;
        int width;
        std::vector<int> clicks;
        const char* written;
    };
    const cCase cases[] = {
        {"full screen on and off again", true, 1600, {FullScreen, FullScreen}, "fullscreen 0"},
        {"high resolution on and off again", true, 1600, {HighResolution, HighResolution}, "screensize 1600 "},
        // The boxes start from the configuration: left alone they change nothing.
        {"full screen at the desktop size, untouched", false, 0, {}, "fullscreen 1"},
    };
    for (const cCase& c : cases)
    {
        game.windowed = c.windowed;
        game.width = c.width;
        menu->SetMode(cMenuInterface::mm_hidden);
        menu->SetMode(cMenuInterface::mm_options);
        std::filesystem::remove(headless.UserFolder() + "/config.zsc");
        for (int box : c.clicks)
            Click(box);
        PressOk();
        EXPECT_FALSE(game.resetPending) << c.what;
        EXPECT_EQ(c.windowed, game.windowed) << c.what;
        EXPECT_EQ(c.width, game.width) << c.what;
        EXPECT_EQ(cMenuInterface::mm_mainmenu, menu->GetMode()) << c.what;
        EXPECT_NE(std::string::npos, Config().find(c.written)) << c.what;
    }
}

TEST_F(MenuOptionsTest, FullScreenWithoutHighResolutionStoresThePlainSizeOfTheDisplaysShape)
{
    struct cCase
    {
        bool wide; // 1920 x 1080 is wide, 1280 x 1024 is not
        int width;
    };
    for (const cCase& c : {cCase{true, 960}, cCase{false, 800}})
    {
        cHeadlessGame game;
        game.SetWidescreen(c.wide);
        game.UseFrontEnd();
        game.SetInterfaceWidth(1600);
        ASSERT_TRUE(game.Start());
        cMenuInterface* options = game.Game().GetMenu();
        options->SetMode(cMenuInterface::mm_options);
        cMenuAccess::GetOptionsBox(options, FullScreen)->OnClick(0);
        cMenuAccess::GetOptionsOkButton(options)->OnClick(0);
        EXPECT_TRUE(game.Game().resetPending) << c.width;
        EXPECT_FALSE(game.Game().windowed) << c.width;
        EXPECT_EQ(c.width, game.Game().width);
        EXPECT_EQ(600, game.Game().height);
        // The mode stays: the reset rebuilds the menu.
        EXPECT_EQ(cMenuInterface::mm_options, options->GetMode());
        const std::string config = ReadFile(game.UserFolder() + "/config.zsc");
        EXPECT_NE(std::string::npos, config.find("screensize " + std::to_string(c.width) + " 600")) << config;
        game.Game().resetPending = false;
    }
}

TEST_F(MenuOptionsTest, TheCursorBoxShowsOrHidesTheSystemCursorAtOnce)
{
    Start();
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    platform::MessagePump pump;
    g_messagePump = &pump;
    cGame& game = headless.Game();
    ASSERT_TRUE(game.customCursors);
    SDL_ShowCursor(SDL_DISABLE);
    Click(CustomCursors);
    EXPECT_FALSE(game.customCursors);
    EXPECT_EQ(SDL_ENABLE, SDL_ShowCursor(SDL_QUERY));
    EXPECT_EQ("GUI/menu/check_out",
              item_dump::TextureName(cMenuAccess::GetOptionsBox(menu, CustomCursors)->GetImage()));
    EXPECT_FLOAT_EQ(48.0f, cMenuAccess::GetOptionsBox(menu, CustomCursors)->GetWidth());
    Click(CustomCursors);
    EXPECT_TRUE(game.customCursors);
    EXPECT_EQ(SDL_DISABLE, SDL_ShowCursor(SDL_QUERY));
    // Nothing is written before OK.
    EXPECT_EQ(std::string::npos, Config().find("customcursors 0"));
    g_messagePump = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(MenuOptionsTest, DraggingTheEffectsBarFollowsTheMouseAndPlaysTheSampleAtMostEveryFifthOfASecond)
{
    Start();
    Settle();
    cInterface* layer = cInterface::GetInstance();
    ciImagePanel* bar = cMenuAccess::GetVolumeBar(menu, false, 0, false);
    headless.Sounds().Clear();
    // The press reaches the bar, and through it the menu, in the interface's next step.
    PressAt(bar, 20.0f);
    layer->Update(0.0f);
    EXPECT_NEAR(20.0f / 238.0f, g_soundManager->GetSFXVolume(), 0.005f);
    ASSERT_EQ(1, CountSamples());
    // A drag along the bar, the mouse moving every 0.05 s of the menu's clock.
    std::vector<float> playedAt = {0.0f};
    for (int step = 1; step <= 20; ++step)
    {
        menu->Update(0.05f, 0.05f);
        const float x = 20.0f + 10.0f * static_cast<float>(step);
        layer->OnMouseMove(static_cast<int>(ScreenX(bar) + x), static_cast<int>(ScreenY(bar) + 10.0f));
        layer->Update(0.0f);
        EXPECT_NEAR(x / 238.0f, g_soundManager->GetSFXVolume(), 0.005f) << step;
        if (CountSamples() != static_cast<int>(playedAt.size()))
            playedAt.push_back(0.05f * static_cast<float>(step));
    }
    ASSERT_GE(playedAt.size(), 4u);
    ASSERT_LE(playedAt.size(), 5u);
    for (std::size_t i = 1; i < playedAt.size(); ++i)
        EXPECT_GE(playedAt[i] - playedAt[i - 1], 0.2f - 0.001f) << i;
    // The music bar plays nothing.
    const int heard = CountSamples();
    ciImagePanel* music = cMenuAccess::GetVolumeBar(menu, false, 1, false);
    PressAt(music, 119.0f);
    layer->Update(0.0f);
    EXPECT_NEAR(0.5f, g_soundManager->GetMusicVolume(), 0.005f);
    EXPECT_EQ(heard, CountSamples());
}

TEST_F(MenuOptionsTest, ABarChangesOnlyAfterAPressOnThatSameBar)
{
    Start();
    Settle();
    struct cCase
    {
        const char* what;
        bool pause;        // the mode: the pause panel's bars or the options'
        int pressedBar;    // -1: no button held
        bool pressedFill;  // the press on the bar's fill rather than the bar
        bool senderPause;  // the sender among the pause panel's bars
        int senderBar;
        bool changes;
    };
    const cCase cases[] = {
        {"pressed on the effects bar", false, 0, false, false, 0, true},
        {"pressed on the effects fill, moving over the bar", false, 0, true, false, 0, true},
        {"pressed on the music bar, moving over the effects bar", false, 1, false, false, 0, false},
        {"nothing pressed", false, -1, false, false, 0, false},
        {"the options bar while paused", true, 0, false, false, 0, false},
    };
    for (const cCase& c : cases)
    {
        menu->SetMode(c.pause ? cMenuInterface::mm_pause : cMenuInterface::mm_options);
        // The fills cover their bars' left ends as far as the volumes reach.
        const float reach = c.pressedFill ? 0.9f : 0.0f;
        g_soundManager->SetSFXVolume(reach);
        g_soundManager->SetMusicVolume(reach);
        Settle();
        cInterface* layer = cInterface::GetInstance();
        if (c.pressedBar >= 0)
        {
            ciImagePanel* pressed = cMenuAccess::GetVolumeBar(menu, c.pause, c.pressedBar, c.pressedFill);
            PressAt(pressed, 5.0f);
            ASSERT_EQ(pressed, layer->GetPressedItem()) << c.what;
        }
        else
        {
            layer->MouseUp(0);
        }
        g_soundManager->SetSFXVolume(0.9f);
        g_soundManager->SetMusicVolume(0.9f);
        menu->OnVolumeBarEvent(cMenuAccess::GetVolumeBar(menu, c.senderPause, c.senderBar, false), InterfaceEvent::Move,
                               119.0f);
        EXPECT_FLOAT_EQ(c.changes ? 0.5f : 0.9f, g_soundManager->GetSFXVolume()) << c.what;
        EXPECT_FLOAT_EQ(0.9f, g_soundManager->GetMusicVolume()) << c.what;
        layer->MouseUp(0);
    }
}

TEST_F(MenuOptionsTest, AWideBarTextureNeverGivesMoreThanFullVolume)
{
    // A bar picture 256 wide: the bar is as wide as its picture, the scale stays 238.
    const int w = 256;
    const int h = 26;
    std::string bytes;
    for (int value : {w, h, w, h})
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((static_cast<std::uint32_t>(value) >> shift) & 0xFF);
    bytes.append(static_cast<std::size_t>(w) * h * 4, '\xFF');
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("Textures/GUI/Main/maingui_basebar_small.ztx", bytes);
    Start();
    Settle();
    ciImagePanel* bar = cMenuAccess::GetVolumeBar(menu, false, 0, false);
    ASSERT_FLOAT_EQ(256.0f, bar->GetWidth());
    struct cCase
    {
        float x;
        float volume;
    };
    for (const cCase& c : {cCase{0.0f, 0.0f}, cCase{119.0f, 0.5f}, cCase{238.0f, 1.0f}, cCase{250.0f, 1.0f},
                           cCase{256.0f, 1.0f}})
    {
        // A press at the place, then a move to it.
        PressAt(bar, c.x);
        menu->OnVolumeBarEvent(bar, InterfaceEvent::Down, 0.0f);
        EXPECT_NEAR(c.volume, g_soundManager->GetSFXVolume(), 0.005f) << c.x;
        menu->OnVolumeBarEvent(bar, InterfaceEvent::Move, c.x);
        EXPECT_FLOAT_EQ(c.volume, g_soundManager->GetSFXVolume()) << c.x;
    }
    // What OK writes stays within range.
    PressAt(bar, 250.0f);
    menu->OnVolumeBarEvent(bar, InterfaceEvent::Down, 0.0f);
    PressOk();
    EXPECT_NE(std::string::npos, Config().find("SFXVolume 1.00"));
}

// Back from the options to the main menu, the buttons slide in again one after the other; each one,
// once it stands at rest, answers the very first click the pointer gives it, at short and at long
// frames (a loaded machine), with the options panel still leaving or already gone.
TEST_F(MenuOptionsTest, AfterOkEachMainMenuButtonAtRestTakesTheFirstClick)
{
    Start();
    menu->SetMode(cMenuInterface::mm_mainmenu);
    cInterface* layer = cInterface::GetInstance();
    // A click as the window gives it: the pointer moved there, pressed and released between frames.
    auto clickOn = [&](cInterfaceObject* item, float dt) {
        layer->OnMouseMove(static_cast<int>(ScreenX(item) + item->GetWidth() / 2),
                           static_cast<int>(ScreenY(item) + item->GetHeight() / 2));
        layer->MouseDown(0);
        layer->MouseUp(0);
        headless.RunFrames(1, dt);
    };
    auto untilAtRest = [&](cInterfaceObject* item, float dt) {
        for (int i = 0; i < 2000 && item->IsMoving(); ++i)
            headless.RunFrames(1, dt);
        return !item->IsMoving() && !item->IsDisabled();
    };
    struct cCase
    {
        int button;
        int mode;
    };
    const cCase buttons[] = {{0, cMenuInterface::mm_map},
                             {2, cMenuInterface::mm_options},
                             {3, cMenuInterface::mm_status},
                             {5, cMenuInterface::mm_chooseplayer}};
    for (float dt : {0.02f, 0.5f})
    {
        for (const cCase& c : buttons)
        {
            SCOPED_TRACE(testing::Message() << "button " << c.button << ", frames of " << dt << " s");
            cButton* options = cMenuAccess::GetMainButton(menu, 2);
            menu->SetMode(cMenuInterface::mm_mainmenu);
            ASSERT_TRUE(untilAtRest(options, dt));
            clickOn(options, dt);
            ASSERT_EQ(cMenuInterface::mm_options, menu->GetMode());
            cInterfaceObject* ok = cMenuAccess::GetOptionsOkButton(menu);
            ASSERT_TRUE(untilAtRest(ok->GetParentItem(), dt));
            clickOn(ok, dt);
            ASSERT_EQ(cMenuInterface::mm_mainmenu, menu->GetMode());
            cButton* button = cMenuAccess::GetMainButton(menu, c.button);
            ASSERT_TRUE(untilAtRest(button, dt));
            clickOn(button, dt);
            EXPECT_EQ(c.mode, menu->GetMode());
        }
    }
}
