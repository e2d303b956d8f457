// The in-game interface as the world and the level drive it: medals refused outside a mission, and
// a victory that is shown once.
#include "engine/gui/Text.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

TEST(GameInterfaceTest, StatesMedalsAndVictoryAsTheMissionDrivesThem)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Start());
    cGameInterface* hud = headless.Game().GetWorld()->GetInterface();
    EXPECT_EQ(cGameInterface::hs_hidden, hud->GetState());
    EXPECT_TRUE(hud->IsDisabled());
    EXPECT_EQ(static_cast<cEventHandler*>(headless.Game().GetWorld()), hud->GetEventHandler());

    hud->SetState(cGameInterface::hs_intro);
    EXPECT_EQ(cGameInterface::hs_intro, hud->GetState());
    hud->SetState(cGameInterface::hs_playing);

    // Without a current level no medal is earned.
    hud->AwardMedal(3);
    hud->AwardMedal(12);
    EXPECT_FALSE(hud->HasMedal(3));
    EXPECT_FALSE(hud->HasMedal(12));
    EXPECT_FALSE(hud->IsMedalShown(3));

    hud->ShowPanels(true);
    EXPECT_TRUE(hud->ArePanelsShown());

    hud->ShowVictory("WIN_TEXT");
    hud->ShowVictory("AGAIN");
    EXPECT_EQ(cGameInterface::hs_end, hud->GetState());
    EXPECT_EQ(cString("WIN_TEXT"), hud->GetEndReasonText()->GetText()) << "the first victory stays";

    hud->Reset();
    EXPECT_EQ(cGameInterface::hs_hidden, hud->GetState());
}
