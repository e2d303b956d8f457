// The set-up after a load on the headless game: the camera kept is the last in name order, a
// two-player level gives both players the level's starting values, a reversed two-player level
// swaps the sides of its starts and numbers side 0's in reverse with their keyboard letters, and a
// property committed on a live world applies at once without spawning anything.
#include "engine/gui/Text.h"
#include "engine/render/Layer.h"
#include "game/Game.h"
#include "game/entities/GameGizmo.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class WorldSetupTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
    }

    void Run(const std::string& line) { cModule::Execute(&headless.Game(), line.c_str()); }

    bool Finish()
    {
        if (!headless.FinishJobs())
            return false;
        return world->IsReady();
    }

    ceGameGizmo* GizmoOf(const ceStart* start) const
    {
        for (int i = 0; i < world->GetChildren().GetCount(); ++i)
        {
            auto* child = static_cast<cBody*>(world->GetChildren().GetAt(i));
            if (child->GetType() == "GAMEGIZMO" && static_cast<ceGameGizmo*>(child)->GetTarget() == start)
                return static_cast<ceGameGizmo*>(child);
        }
        return nullptr;
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(WorldSetupTest, TheLastCameraInNameOrderIsKept)
{
    headless.WriteFile("Worlds/two_cameras.zsc",
                       "SpawnEntity \"CamB\" \"CAMERA\"\r\nSpawnEntity \"CamA\" \"CAMERA\"\r\n");
    Run("LoadWorld two_cameras");
    ASSERT_TRUE(Finish());
    EXPECT_EQ(world->FindChild("CamB"), world->GetCamera());
    EXPECT_EQ(nullptr, world->FindChild("Camera"));
}

TEST_F(WorldSetupTest, TwoPlayersBothStartWithTheLevelsValuesAndNothingGathered)
{
    headless.Game().SetTwoPlayer(true);
    Run("LoadLevel multi_01");
    ASSERT_TRUE(Finish());
    cLevel* level = headless.Game().GetLevel();
    for (int side = 0; side < 2; ++side)
    {
        cePlayer* player = world->GetPlayer(side);
        ASSERT_NE(nullptr, player) << side;
        EXPECT_EQ(level->GetProperty("PlayerBaseSize"), player->GetHiveHealth());
        EXPECT_EQ(static_cast<int>(level->GetProperty("InitialNectar")), player->GetNectarCount());
        EXPECT_EQ(0, player->totalGatheredNectar);
    }
}

TEST_F(WorldSetupTest, AReversedTwoPlayerLevelSwapsSidesAndLettersSideZerosStartsBackwards)
{
    headless.Game().SetTwoPlayer(true);
    Run("LoadLevel multi_01");
    // The world load waits for frames; the lanes' coin toss is decided here before it reads the file.
    headless.Game().GetLevel()->SetProperty("IsReversed", 1.0f);
    ASSERT_TRUE(Finish());
    // Side 1's starts of the file are side 0's now, numbered 2, 1, 0.
    const char* letters[] = {"C", "B", "A"};
    for (int lane = 0; lane < 3; ++lane)
    {
        auto* start = static_cast<ceStart*>(world->FindChild(("S1_" + std::to_string(lane)).c_str()));
        ASSERT_NE(nullptr, start);
        EXPECT_EQ(0, start->GetSideId());
        EXPECT_EQ(2 - lane, start->GetIndex());
        ceGameGizmo* gizmo = GizmoOf(start);
        ASSERT_NE(nullptr, gizmo);
        EXPECT_EQ(letters[lane], std::string(static_cast<const char*>(gizmo->GetLabel()->GetText())));
        auto* other = static_cast<ceStart*>(world->FindChild(("S0_" + std::to_string(lane)).c_str()));
        EXPECT_EQ(1, other->GetSideId());
        EXPECT_EQ(lane, other->GetIndex());
    }
}

TEST_F(WorldSetupTest, ACommitOnALiveWorldAppliesAtOnceAndSpawnsNothing)
{
    Run("LoadWorld field_01");
    ASSERT_TRUE(Finish());
    const int children = world->GetChildren().GetCount();
    world->SetStringProperty("FogColor", "ff112233");
    EXPECT_EQ(0xFF112233u, world->GetLayer()->GetClearColor());
    EXPECT_EQ(children, world->GetChildren().GetCount());
}
