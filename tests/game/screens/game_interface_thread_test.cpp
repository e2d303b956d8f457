// The in-game interface while a world loads: with the load screen up its frame does nothing at all
// and it takes no part in the input, so that the job thread's reset and intro never meet a frame on
// its items. The repeated loads run under ThreadSanitizer in CI.
#include "engine/gui/InterfaceInput.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/MissionFixture.h"

namespace
{
class GameInterfaceThreadTest : public cMissionFixture
{
protected:
    // The reached screen state moved to the one asked for, by frames.
    bool Reach(int fadeState)
    {
        headless.Game().SetFadeState(fadeState);
        for (int i = 0; i < 200 && headless.Game().GetFadeState() != fadeState; ++i)
            headless.RunFrames(1, 0.02f);
        return headless.Game().GetFadeState() == fadeState;
    }

    // Play with cards in side 0's slots, as a load finds the interface.
    void PlayWithCards()
    {
        ceBugInfo* card = headless.Game().FindBugInfo("ant");
        for (int slot = 0; slot < cGameInterface::ChosenSlots; ++slot)
            hud->GetChosenButton(0, slot)->SetBug(card);
        hud->SetState(cGameInterface::hs_playing);
    }

    // The pointer over the centre of side 0's first slot (one unit is one pixel at W 1600).
    static void PointAtFirstSlot(int wiggle) { cInterfaceInput::GetInstance()->SetMousePixel(76 + wiggle, 156); }
};

TEST_F(GameInterfaceThreadTest, WhileTheLoadScreenIsUpTheInterfaceStandsStillAndTakesNoInput)
{
    WriteQuietLevel(headless);
    ASSERT_TRUE(Load("LoadLevel quiet_01"));
    PlayWithCards();
    headless.RunFrames(60, 0.1f);
    ciBugButton* slot = hud->GetChosenButton(0, 0);
    ASSERT_EQ(slot, hud->HitTest(76.0f, 156.0f));
    PointAtFirstSlot(0);
    headless.RunFrames(1, 0.02f);
    ASSERT_EQ(slot, cInterfaceInput::GetInstance()->GetHovered());

    ASSERT_TRUE(Reach(cGame::fs_loading));
    EXPECT_EQ(nullptr, cInterfaceInput::GetInstance()->GetHovered()) << "the input let go of the slot";
    hud->SetState(cGameInterface::hs_choosebugs);
    Player(0)->SetProperty("NectarCount", 500.0f);
    ciBugButton* second = hud->GetChosenButton(0, 1);
    second->SetBug(nullptr);
    const int shown = hud->GetShownNectar(0);
    for (int i = 0; i < 50; ++i)
    {
        PointAtFirstSlot(i % 3);
        headless.RunFrames(1, 0.1f);
    }
    EXPECT_EQ(cGameInterface::hs_choosebugs, hud->GetState()) << "no follow-up timer";
    EXPECT_FLOAT_EQ(3.5f, hud->GetNextStateDelay());
    EXPECT_EQ(shown, hud->GetShownNectar(0)) << "no counting";
    EXPECT_EQ(nullptr, hud->HitTest(76.0f, 156.0f)) << "hidden or not, no hit while loading";
    EXPECT_EQ(nullptr, cInterfaceInput::GetInstance()->GetHovered());
    EXPECT_TRUE(second->IsDirty()) << "no button refreshed";

    ASSERT_TRUE(Reach(cGame::fs_game));
    headless.RunFrames(1, 0.1f);
    EXPECT_FALSE(second->IsDirty());
    EXPECT_LT(hud->GetNextStateDelay(), 3.5f) << "the timer goes on once the game screen is back";
}

// Run under ThreadSanitizer by CI: worlds load on the job thread again and again while this thread
// runs frames with the interface playing, cards in its buttons, and the mouse moving over them.
TEST_F(GameInterfaceThreadTest, RepeatedLoadsNeverMeetAFrameOnTheInterface)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    cGame& game = headless.Game();
    for (int load = 0; load < 3; ++load)
    {
        PlayWithCards();
        headless.RunFrames(5, 0.02f);
        Run("LoadLevel level_01");
        int frames = 0;
        while (game.GetJobHandler()->GetJobCount() > 0 && frames < 3000)
        {
            PointAtFirstSlot(frames % 5);
            headless.RunFrames(1, 0.02f);
            game.GetJobHandler()->Wait();
            ++frames;
        }
        ASSERT_EQ(0, game.GetJobHandler()->GetJobCount()) << load;
        for (int i = 0; i < 200 && game.GetFadeState() != cGame::fs_game; ++i)
        {
            PointAtFirstSlot(i % 5);
            headless.RunFrames(1, 0.02f);
        }
        ASSERT_TRUE(world->IsReady()) << load;
        EXPECT_EQ(nullptr, hud->GetChosenButton(0, 0)->GetBug()) << "the load's reset emptied the slots";
    }
    headless.RunFrames(5, 0.02f);
    EXPECT_NE(cGameInterface::hs_hidden, hud->GetState());
}
} // namespace
