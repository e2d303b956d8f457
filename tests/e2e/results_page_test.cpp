// The results page and the status page of the game drawn in a real window on an X server of its own
// (xvfb-run), 1600 x 1200 pixels (one interface unit one pixel), with the mouse clicked by xdotool.
// The game runs in this test program (cHeadlessGame drawing with OpenGL), whose frame loop takes the
// window's events as the program's message loop does. The mission starts as the campaign map starts
// it (the seam EnterMission: the level's load and mm_ingame); script lines end level_01 as won with
// essence gathered. Its player has 1000 essence and no hero, so the results page opens the hero
// choice at once; the click on a hero returns to the page, which counts the essence up, reveals the
// medal of the mission and then the bug grid; OK's way leads to the map, and the map's status button
// to the status page (both modes set as those buttons will set them). A frame of each stage goes into
// artefacts/; probe pixels decide.
//
// ResultsPageTest runs this same program again under xvfb-run with only the ResultsPageUnderX test;
// outside that run it is skipped.
#include "engine/core/Interpreter.h"
#include "engine/core/Module.h"
#include "engine/core/WinMain.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"
#include "game/world/GameWorld.h"
#include "platform/window/Message.h"
#include "platform/window/MessagePump.h"
#include "support/FrameArtefact.h"
#include "support/PictureProbe.h"
#include "support/XdotoolGameTest.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{

const char* const UnderX = "ZARN_RESULTS_PAGE_TEST_UNDER_XVFB";
constexpr int W = 1600;
constexpr int H = 1200;
// The game's clock advances by this much per frame, whatever the frame takes.
constexpr float Step = 0.1f;

// A window is given its size when it takes at most 7/8 of the screen, so the screen is larger.
TEST(ResultsPageTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "ResultsPageUnderX.*", "-screen 0 2000x1500x24");
}

class ResultsPageUnderX : public cXdotoolGameTest
{
protected:
    ResultsPageUnderX() : cXdotoolGameTest(UnderX) {}

    void SetUp() override
    {
        cXdotoolGameTest::SetUp();
        if (IsSkipped())
            return;
        // The window's events reach the game as in the program's own loop.
        g_messagePump = &pump;
        headless.UseGl();
        headless.SetInterfaceWidth(W);
    }

    void TearDown() override
    {
        headless.Stop();
        g_messagePump = nullptr;
        cXdotoolGameTest::TearDown();
    }

    // One frame of the program: the window's messages handled, then the game's frame.
    void Frame()
    {
        platform::Message message;
        while (pump.Peek(&message))
            WndProc(message);
        headless.RunFrames(1, Step);
    }

    // Frames until the test passes (at most `seconds` of the game's clock); whether it did. A frame
    // while the job thread still loads counts no time: a busy machine slows the load, not the clock.
    bool FramesUntil(float seconds, const std::function<bool()>& test)
    {
        int loadingFrames = 0;
        for (float t = 0.0f; t < seconds; t += Step)
        {
            if (test())
                return true;
            Frame();
            if (headless.Game().GetJobHandler()->GetJobCount() > 0 && ++loadingFrames < MaxLoadingFrames)
            {
                platform::Sleep(5);
                t -= Step;
            }
        }
        return test();
    }
    static constexpr int MaxLoadingFrames = 6000;

    // Frames for `seconds` of the game's clock.
    void Frames(float seconds) { FramesUntil(seconds, [] { return false; }); }

    // Whether the game has logged a line holding the text.
    bool Logged(const std::string& text)
    {
        for (const std::string& line : headless.Logged())
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    // The frame just drawn, kept as the artefact `name`.
    std::vector<unsigned char> Keep(const std::string& name)
    {
        std::vector<unsigned char> frame = headless.ReadFrame();
        EXPECT_TRUE(SaveFrameArtefact(name, frame, W, H)) << name;
        return frame;
    }

    // Whether the pixel lies within `tolerance` (the channels' differences summed) of the colour; a
    // failure names both.
    static testing::AssertionResult Near(const std::vector<unsigned char>& frame, int x, int y, const cRgb& colour,
                                         int tolerance)
    {
        const cRgb seen = PixelAt(frame, W, x, y);
        if (ColourDifference(seen, colour) <= tolerance)
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << seen.r << " " << seen.g << " "
                                           << seen.b << ", not " << colour.r << " " << colour.g << " " << colour.b;
    }

    // The probe colour of a picture drawn with an image colour of that grey level (255 is untinted).
    static cRgb Tinted(const cRgb& colour, int level)
    {
        return {colour.r * level / 255, colour.g * level / 255, colour.b * level / 255};
    }

    platform::MessagePump pump;
    cHeadlessGame headless;
};

TEST_F(ResultsPageUnderX, AWonMissionReachesTheResultsThroughTheHeroChoiceAndTheStatusPage)
{
    cProfileFixture rich;
    rich.numbers["TotalEssence"] = 1000.0f;
    headless.AddProfile(rich);
    headless.WriteFile("@config.zsc", "screensize 1600 1200\r\nfullscreen 0\r\nLastProfile profile0\r\n");
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    cMenuInterface* menu = game.GetMenu();
    ASSERT_NE(nullptr, game.GetProfile(0));
    std::string window;
    ASSERT_TRUE(FramesUntil(10, [&] { return !(window = FindGameWindow()).empty(); }));
    ASSERT_EQ(W, Geometry(window, "WIDTH"));
    ASSERT_EQ(H, Geometry(window, "HEIGHT"));

    // The mission starts as the map's button starts it.
    headless.EnterMission("level_01");
    ASSERT_TRUE(FramesUntil(60, [&] {
        return game.GetFadeState() == cGame::fs_game && game.GetWorld()->GetInterface()->GetState() ==
                                                            cGameInterface::hs_playing;
    })) << "no play";
    // The lines that win it: essence gathered, the enemy's hive down.
    cModule::Execute(game.GetWorld()->GetPlayer(0), "sp \"EssenceCount\" 60");
    cModule::Execute(game.GetLevel(), "sp \"Save_CurrentEnemyHP\" 0");
    ASSERT_TRUE(FramesUntil(30, [&] { return menu->GetMode() == cMenuInterface::mm_herochoice; }))
        << "the results page with 1000 essence and no hero opens the hero choice";
    cGameInterface* hud = game.GetWorld()->GetInterface();
    ASSERT_TRUE(hud->IsWon());
    int medal = 0;
    while (medal < cMenuInterface::MedalCount && !hud->HasMedal(medal))
        ++medal;
    ASSERT_LT(medal, cMenuInterface::MedalCount) << "the mission earned no medal";

    // The hero choice's pop-up has slid in at (W/2 - 315, 256); hero i stands at (100 + 170 i, 160)
    // in it, 120 units square, showing its card's picture, lit a little once the mouse is over it.
    Frames(1.5f);
    const int heroX = W / 2 - 315 + 100 + 170 + 60;
    const int heroY = 256 + 160 + 60;
    ASSERT_TRUE(RunXdotool({"mousemove", "--window", window, std::to_string(heroX), std::to_string(heroY)}));
    // The move reaches the game with the window's events; the hero's light then takes a few frames.
    cInterfaceInput* input = cInterfaceInput::GetInstance();
    ASSERT_TRUE(FramesUntil(5, [&] {
        return std::abs(input->GetGuiMouseX() - heroX) < 0.5f && std::abs(input->GetGuiMouseY() - heroY) < 0.5f;
    })) << "the pointer does not reach the hero";
    Frames(0.3f);
    const std::vector<unsigned char> choice = Keep("ResultsPageUnderX_HeroChoice");
    const cRgb toxic = ProbeOf("GUI/main/button_toxichero");
    ASSERT_GE(toxic.r, 0);
    // The bug's head, of its body colour, 31 units above the picture's middle. (The game's mouse
    // pointer hangs below and right of the point it points at.)
    EXPECT_TRUE(Near(choice, heroX, heroY - 31, Tinted(toxic, 0xC0), 30)) << "the toxic hero's picture, hovered";

    // xdotool clicks the toxic hero: the button unlocks it itself and returns to the results page.
    ASSERT_TRUE(RunXdotool({"click", "1"}));
    ASSERT_TRUE(FramesUntil(5, [&] { return menu->GetMode() == cMenuInterface::mm_results; })) << "no return";
    EXPECT_NE(nullptr, game.GetProfile(0)->GetUnlockedBugs().Find("toxichero"));
    RunXdotool({"mousemove", "--window", window, "5", "5"});

    // The crediting raises the total by the mission's essence (the 60 of the line and what the medal
    // banner gave); the shown number follows, tick by tick.
    const int total = 1000 + game.GetWorld()->GetPlayer(0)->GetEssenceCount();
    ASSERT_GT(total, 1060);
    ASSERT_TRUE(FramesUntil(5, [&] { return cMenuAccess::GetShownEssence(menu) > 1000; }));
    EXPECT_LT(cMenuAccess::GetShownEssence(menu), total);
    Keep("ResultsPageUnderX_EssenceCountingUp");
    ASSERT_TRUE(FramesUntil(10, [&] { return cMenuAccess::GetShownEssence(menu) == total; }));
    EXPECT_FLOAT_EQ(static_cast<float>(total), game.GetProfile(0)->GetProperty("TotalEssence"));
    EXPECT_EQ(std::to_string(total) + "/2000      " + std::string(cInterpreter::GetText("GUI_YOUNEED")) + " " +
                  std::to_string(2000 - total) + " " + std::string(cInterpreter::GetText("GUI_MOREESSENCE2")),
              std::string(cMenuAccess::GetEssenceText(menu)->GetText()));

    // The earned medal at full size, 90 units square at (40 + 95 i, 154) on the panel at (W/2 - 512,
    // 128), in the grey of its first award.
    ASSERT_TRUE(FramesUntil(10, [&] { return cMenuAccess::GetMedalImage(menu, medal)->IsActive(); }));
    Frame();
    const std::vector<unsigned char> revealed = Keep("ResultsPageUnderX_MedalRevealed");
    const std::string picture = "GUI/main/medal_brass_" + std::string(medal < 9 ? "0" : "") + std::to_string(medal + 1);
    const int medalX = W / 2 - 512 + 40 + 95 * medal + 45;
    const int medalY = 128 + 154 + 45;
    EXPECT_TRUE(Near(revealed, medalX, medalY, Tinted(ProbeOf(picture), 0x80), 40)) << picture;

    // The grid, from the middle outwards, once the medals have faded in: the ant's button is the
    // first of the upper row (40, 660 on the panel, 90 square).
    ASSERT_TRUE(FramesUntil(20, [&] { return cMenuAccess::GetBugRevealStep(menu) == 20; }));
    Frames(1.5f);
    const std::vector<unsigned char> grid = Keep("ResultsPageUnderX_BugGrid");
    EXPECT_EQ(ciBugButton::bb_unlocked, cMenuAccess::GetStatusBugButton(menu, 18)->GetKind()) << "the hero now owned";
    EXPECT_EQ(ciBugButton::bb_locked, cMenuAccess::GetStatusBugButton(menu, 19)->GetKind()) << "a hero not chosen";
    // The panel's own body near its middle, (572, 540) on it, beside the texts' lines.
    EXPECT_TRUE(Near(grid, W / 2 + 60, 128 + 480 + 60, ProbeOf("GUI/menu/menu_status_panel"), 60));
    const int antX = W / 2 - 512 + 40 + 45;
    const int antY = 128 + 660 + 45;
    EXPECT_TRUE(Near(grid, antX, antY, Tinted(ProbeOf("GUI/main/button_ant"), 0xC0), 30)) << "the ant's button";
    // A medal not earned in the mission stays small (60 square at (55 + 95 j, 169)) and darker.
    const int other = medal == 0 ? 1 : 0;
    const std::string otherPicture = "GUI/main/medal_brass_0" + std::to_string(other + 1);
    EXPECT_TRUE(Near(grid, W / 2 - 512 + 55 + 95 * other + 30, 128 + 169 + 30, Tinted(ProbeOf(otherPicture), 0x40), 30))
        << otherPicture;
    EXPECT_TRUE(Logged("Profile 'profile0'")) << "the completed mission saved the profile";

    // OK's way to the map, then the map's status button: the status page with the medals faded in.
    menu->SetMode(cMenuInterface::mm_map);
    Frames(1.5f);
    menu->SetMode(cMenuInterface::mm_status);
    ASSERT_TRUE(FramesUntil(10, [&] { return cMenuAccess::GetMedalRevealStep(menu) >= 10; }));
    Frames(3.5f);
    const std::vector<unsigned char> status = Keep("ResultsPageUnderX_StatusPage");
    EXPECT_TRUE(Near(status, medalX, medalY, Tinted(ProbeOf(picture), 0x80), 40)) << picture;
    EXPECT_EQ("", std::string(cMenuAccess::GetStatusText(menu, true)->GetText()))
        << "the right column after a results page";
    EXPECT_NE(std::string::npos, std::string(cMenuAccess::GetStatusText(menu, false)->GetText()).find("(#Cg1 "))
        << "one mission won";
}

} // namespace
