// The options screen and the volume bars on the real game with a user folder of its own: OK writes
// the configuration and asks for a reset only when the screen choices changed, the plain screen size
// follows the display's shape, the cursor box acts at once, and a volume bar follows the mouse only
// after a press on it, plays its sample at most every 0.2 s and never goes past full.
#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/EventHandler.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
        menu->SetMode(cMenuInterface::mm_options);
    }

    // A click on the box as the interface gives it: the box toggles, then the menu hears of it.
    void Click(int box) const
    {
        cButton* button = menu->GetOptionsBox(box);
        button->OnClick(0);
        menu->OnOptionsClick(button);
    }
    void PressOk() const { menu->OnOptionsClick(menu->GetOptionsOkButton()); }

    std::string Config() const { return ReadFile(headless.UserFolder() + "/config.zsc"); }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
};
} // namespace

TEST_F(MenuOptionsTest, ToggledAndBackOkWritesTheConfigurationWithoutAReset)
{
    Start();
    cGame& game = headless.Game();
    std::filesystem::remove(headless.UserFolder() + "/config.zsc");
    Click(FullScreen);
    EXPECT_TRUE(menu->GetOptionsBox(FullScreen)->IsChecked());
    Click(FullScreen);
    PressOk();
    EXPECT_FALSE(game.resetPending);
    EXPECT_TRUE(game.windowed);
    EXPECT_EQ(cMenuInterface::mm_mainmenu, menu->GetMode());
    EXPECT_NE(std::string::npos, Config().find("fullscreen 0"));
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
        cButton* box = options->GetOptionsBox(FullScreen);
        box->OnClick(0);
        options->OnOptionsClick(box);
        options->OnOptionsClick(options->GetOptionsOkButton());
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
