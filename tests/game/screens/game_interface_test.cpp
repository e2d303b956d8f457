// The in-game interface as the world and the level drive it before its panels exist: the intro
// that ends in the playing state, medals refused outside a mission and recorded either way, and a
// victory that is shown once.
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

TEST(GameInterfaceTest, StatesMedalsAndVictoryAsTheMissionDrivesThem)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Start());
    cGameInterface* hud = headless.Game().GetWorld()->GetInterface();
    EXPECT_EQ(cGameInterface::StateHidden, hud->GetState());
    EXPECT_TRUE(hud->IsDisabled());
    EXPECT_EQ(static_cast<cEventHandler*>(headless.Game().GetWorld()), hud->GetEventHandler());

    hud->SetState(cGameInterface::StateIntro);
    EXPECT_EQ(cGameInterface::StatePlaying, hud->GetState());

    // Without a current level no medal is earned, but every call is recorded with the state.
    hud->AwardMedal(3);
    hud->AwardMedal(12);
    EXPECT_STREQ("3,4\n12,4\n", hud->GetMedalCalls());
    EXPECT_FALSE(hud->HasMedal(3));
    EXPECT_FALSE(hud->HasMedal(12));
    EXPECT_FALSE(hud->IsMedalShown(3));

    hud->ShowPanels(true);
    EXPECT_TRUE(hud->ArePanelsShown());
    EXPECT_EQ(1, hud->GetShowPanelsCount());

    hud->ShowVictory("WIN_TEXT");
    hud->ShowVictory("AGAIN");
    EXPECT_EQ(cGameInterface::StateWon, hud->GetState());
    EXPECT_STREQ("WIN_TEXT\n", hud->GetVictories());

    hud->Reset();
    EXPECT_EQ(cGameInterface::StateHidden, hud->GetState());
}
