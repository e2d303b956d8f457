// Bug kind cards on the headless game: defaults, the reload in world steps and its progress, the
// halving of "ReloadTime" in a two-player game, and kind names that would leave the cards' folder.
#include "game/Game.h"
#include "game/players/BugInfo.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LogLines.h"

#include <gtest/gtest.h>

namespace
{

class BugInfoTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        headless.WriteFile("Scripts/BugInfos/eight.zsc", "sp \"ReloadTime\" 8\r\nsp \"Price\" 12\r\n");
        headless.WriteFile("Scripts/BugInfos/instant.zsc", "sp \"ReloadTime\" 0\r\n");
        ASSERT_TRUE(headless.Start());
    }

    // Seconds of world steps of 0.01 s.
    static void Steps(ceBugInfo& card, float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 100.0f + 0.5f); ++i)
            card.Update(0.01f, i == 0 ? 0.01f : 0.0f);
    }

    cHeadlessGame headless;
};

TEST_F(BugInfoTest, ANewCardHasItsDefaultsAndIsReloaded)
{
    ceBugInfo card;
    EXPECT_STREQ("GUI/main/maingui_circle", card.GetStringProperty("ButtonImage"));
    EXPECT_EQ(0.0f, card.GetProperty("Price"));
    EXPECT_EQ(10.0f, card.GetProperty("ReloadTime"));
    EXPECT_TRUE(card.IsReloaded());
    EXPECT_EQ(1.0f, card.GetReloadProgress());

    // A kind without a script keeps the defaults and still takes the name.
    card.Load("nosuchkind");
    EXPECT_STREQ("nosuchkind", card.GetClassName());
    EXPECT_EQ(10.0f, card.GetProperty("ReloadTime"));
}

TEST_F(BugInfoTest, TheReloadRunsInWorldStepsAndEndsAtExactlyZero)
{
    ceBugInfo card;
    card.Load("eight");
    EXPECT_EQ(12.0f, card.GetProperty("Price"));
    card.StartReload();
    EXPECT_FALSE(card.IsReloaded());
    EXPECT_EQ(0.0f, card.GetReloadProgress());
    Steps(card, 3.0f);
    EXPECT_NEAR(5.0f, card.GetReloadTimer(), 1e-3f);
    EXPECT_NEAR(0.375f, card.GetReloadProgress(), 1e-4f);
    card.Update(100.0f, 0.0f);
    EXPECT_EQ(0.0f, card.GetReloadTimer());
    EXPECT_TRUE(card.IsReloaded());
    EXPECT_EQ(1.0f, card.GetReloadProgress());
}

TEST_F(BugInfoTest, ACardWithoutReloadTimeReportsFullProgress)
{
    ceBugInfo card;
    card.Load("instant");
    card.StartReload();
    EXPECT_TRUE(card.IsReloaded());
    EXPECT_EQ(1.0f, card.GetReloadProgress());
}

TEST_F(BugInfoTest, TwoPlayerGamesHalveTheScriptsReloadTimeOnly)
{
    headless.Game().SetTwoPlayer(true);
    ceBugInfo halved;
    halved.Load("eight");
    EXPECT_EQ(4.0f, halved.GetProperty("ReloadTime"));
    // The default is never committed, so it stays.
    ceBugInfo untouched;
    untouched.Load("nosuchkind");
    EXPECT_EQ(10.0f, untouched.GetProperty("ReloadTime"));

    headless.Game().SetTwoPlayer(false);
    ceBugInfo single;
    single.Load("eight");
    EXPECT_EQ(8.0f, single.GetProperty("ReloadTime"));
}

TEST_F(BugInfoTest, KindNamesThatLeaveTheCardsFolderRunNothing)
{
    headless.WriteFile("Scripts/Levels/level_x.zsc", "sp \"Price\" 99\r\n");
    for (const char* kind : {"../Levels/level_x", "..\\Levels\\level_x", "/etc/x", "C:x"})
    {
        ceBugInfo card;
        card.Load(kind);
        EXPECT_EQ(0.0f, card.GetProperty("Price")) << kind;
    }
    EXPECT_EQ(4, CountLines(headless.Logged(), "Warning: Cannot load bug kind card"));
}

} // namespace
