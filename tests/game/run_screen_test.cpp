// A window mode and size given for one run (--window, --fullscreen, --size) are the screen of that
// run only: every rewrite of the configuration file keeps the configured ones, until the player
// chooses a screen on the options screen.
#include "engine/core/RunOptions.h"
#include "engine/gui/Button.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/Fader.h"
#include "engine/render/Renderer.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"
#include "game/world/GameWorld.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

const char ConfiguredScreen[] = "screensize 800 600\r\nfullscreen 1\r\n";

class RunScreenTest : public testing::Test
{
protected:
    void Start()
    {
        cRunOptions options;
        options.screenMode = rs_window;
        options.width = 1024;
        options.height = 768;
        headless.SetRunOptions(options);
        headless.UseFrontEnd();
        ASSERT_TRUE(headless.Prepare());
        headless.AddProfile(cProfileFixture());
        headless.WriteFile("@config.zsc", std::string(ConfiguredScreen) + "customcursors 1\r\n");
        ASSERT_TRUE(headless.Start());
        game = &headless.Game();
        menu = game->GetMenu();
        menu->GetFader()->FadeOut(0.0f);
    }
    void Click(cInterfaceObject* sender) { menu->OnEvent(sender, InterfaceEvent::Click, 0, 0.0f, 0.0f, nullptr); }
    std::string Config() const { return ReadFile(headless.UserFolder() + "/config.zsc"); }
    bool KeepsConfiguredScreen() const { return Config().rfind(ConfiguredScreen, 0) == 0; }

    cHeadlessGame headless;
    cGame* game = nullptr;
    cMenuInterface* menu = nullptr;
};

TEST_F(RunScreenTest, RewritesKeepTheConfiguredScreen)
{
    Start();
    // The run's screen: a window of 1024 x 768, whatever the configuration says.
    EXPECT_EQ(1024, game->renderer->GetScreenWidth());
    EXPECT_EQ(768, game->renderer->GetScreenHeight());
    EXPECT_TRUE(game->RunsWindowed());
    EXPECT_FALSE(game->windowed);
    EXPECT_EQ(800, game->width);

    game->SetProfile(0, "profile0");
    EXPECT_TRUE(KeepsConfiguredScreen()) << "profile chosen:\n" << Config();

    headless.EnterMission("level_01");
    ASSERT_TRUE(headless.FinishJobs());
    for (int i = 0; i < 500 && game->GetFadeState() != game->GetRequestedFadeState(); ++i)
        headless.RunFrames(1, 0.02f);
    game->GetWorld()->GetInterface()->SetState(cGameInterface::hs_playing);
    headless.RunFrames(1, 0.02f);
    menu->SetMode(cMenuInterface::mm_pause);
    Click(cMenuAccess::GetContinueButton(menu));
    EXPECT_TRUE(KeepsConfiguredScreen()) << "pause continued:\n" << Config();
    menu->SetMode(cMenuInterface::mm_pause);
    Click(cMenuAccess::GetSaveQuitButton(menu));
    const std::vector<std::string> logged = headless.Logged();
    EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), "Game saved."));
    EXPECT_TRUE(KeepsConfiguredScreen()) << "saved and quit:\n" << Config();
}

TEST_F(RunScreenTest, TheOptionsScreenShowsTheRunsScreenAndAChoiceBecomesTheConfiguration)
{
    Start();
    game->SetProfile(0, "profile0");
    // Shown as the run has it (windowed, not the desktop size): OK without a change keeps it all.
    menu->SetMode(cMenuInterface::mm_options);
    EXPECT_FALSE(cMenuAccess::GetOptionsBox(menu, 0)->IsChecked());
    EXPECT_FALSE(cMenuAccess::GetOptionsBox(menu, 1)->IsChecked());
    cMenuAccess::GetOptionsOkButton(menu)->OnClick(0);
    EXPECT_FALSE(game->resetPending);
    EXPECT_TRUE(KeepsConfiguredScreen()) << Config();
    EXPECT_TRUE(game->RunsWindowed());

    // Full screen chosen: the player's choice is the configuration now, and the run's is dropped.
    menu->SetMode(cMenuInterface::mm_options);
    cMenuAccess::GetOptionsBox(menu, 0)->OnClick(0);
    cMenuAccess::GetOptionsOkButton(menu)->OnClick(0);
    EXPECT_TRUE(game->resetPending);
    EXPECT_FALSE(game->RunsWindowed());
    EXPECT_EQ(rs_configured, game->runOptions.screenMode);
    EXPECT_FALSE(game->runOptions.HasScreenSize());
    EXPECT_EQ(0u, Config().find("screensize 960 600\r\nfullscreen 1\r\n")) << Config();
}

} // namespace
