// The sample levels through "LoadLevel" on the sample field: the rescue level places its trapped
// bug, its bonus nectar and its bugs already on their way; the defense level spreads its nectar,
// shows its hints, sends from its flows and turns the light to dusk from its timeline; the menu
// level sends behind the menu. So every part of the level's run time works on the data the game
// ships with.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "game/bugs/Bug.h"
#include "game/entities/Light.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/entities/WayPoint.h"
#include "engine/render/AnimatedObject.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class SampleLevelsTest : public testing::Test
{
protected:
    // The sample level loaded the way the game loads it, until its mission plays (or, for the menu
    // level, until the game screen shows).
    cLevel* Play(const char* name)
    {
        if (!headless.Start())
            return nullptr;
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), (std::string("LoadLevel ") + name).c_str());
        if (!headless.FinishJobs())
            return nullptr;
        cLevel* level = headless.Game().GetLevel();
        cGameInterface* ui = world->GetInterface();
        for (int i = 0; i < 500; ++i)
        {
            const bool shown = headless.Game().GetFadeState() == cGame::fs_game;
            if (shown && (level->IsMenuMode() || ui->GetState() == cGameInterface::hs_playing))
                break;
            headless.RunFrames(1, 0.05f);
        }
        return level;
    }

    // Frames of 0.05 s for that many seconds, their kind jobs waited for.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.05f)
            headless.RunFrames(1, 0.05f);
        headless.FinishJobs(0.05f);
    }

    std::vector<ceBug*> Bugs(int side) const
    {
        std::vector<ceBug*> bugs;
        const cSearchList& members = g_interpreter->GetGroup("Bugs")->GetMembers();
        for (int i = 0; i < members.GetCount(); ++i)
        {
            ceBug* bug = cLevel::BugAt(members, i);
            if (bug != nullptr && bug->GetPlayerID() == side)
                bugs.push_back(bug);
        }
        return bugs;
    }

    int Nectars() const { return g_interpreter->GetGroup("Nectars")->GetMembers().GetCount(); }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

TEST_F(SampleLevelsTest, TheRescueLevelPlacesItsTrappedBugNectarAndEnemiesOnTheirWay)
{
    cLevel* level = Play("rescue_01");
    ASSERT_NE(nullptr, level);
    std::vector<ceBug*> trapped;
    for (ceBug* bug : Bugs(0))
    {
        if (bug->GetState() == bs_trapped)
            trapped.push_back(bug);
    }
    ASSERT_EQ(1u, trapped.size());
    EXPECT_STREQ("rhinobeetle", trapped[0]->GetBugClass());
    EXPECT_EQ(2u, Bugs(1).size()) << "two ants sent ahead";
    EXPECT_GE(Nectars(), 3) << "the bonus nectar";
    EXPECT_EQ(0xFFF0F0FFu, static_cast<ceLight*>(world->FindChild("Light"))->GetLightRecord()->color);
}

TEST_F(SampleLevelsTest, TheDefenseLevelSpreadsNectarHintsAndFlowsAndTurnsToDusk)
{
    cLevel* level = Play("level_02");
    ASSERT_NE(nullptr, level);
    EXPECT_GE(Nectars(), 6) << "the nectar on the paths";
    Run(2.0f);
    EXPECT_FALSE(level->GetCurrentHint() == "");
    EXPECT_FALSE(Bugs(1).empty()) << "the flows send from their first frame";
    EXPECT_EQ(0.0f, level->GetLightDuration());
    Run(32.0f);
    EXPECT_NE(0.0f, level->GetLightDuration()) << "the timeline starts the dusk after its wait";
    EXPECT_EQ(0xFFD0A080u, level->GetTargetLight().lightColor);
    EXPECT_LT(level->GetMissionClock(), 90.5f);
}

// The first battle opens on its first enemy, followed by the camera while the cards are away; the
// enemy flow starts late enough that the player has the cards back well before anything reaches
// the hive.
TEST_F(SampleLevelsTest, TheFirstBattlesHiveIsStruckOnlyWellAfterTheCardsAreBack)
{
    cLevel* level = Play("level_01");
    ASSERT_NE(nullptr, level);
    cePlayer* player = world->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    cGameInterface* ui = world->GetInterface();
    const float fullHive = player->GetHiveHealth();
    bool cardsWentAway = false;
    float cardsBack = -1.0f;
    float struck = -1.0f;
    for (int frame = 1; frame <= 60 * 20 && struck < 0.0f; ++frame)
    {
        headless.RunFrames(1, 0.05f);
        // A bug takes its kind over in the step after its job: waiting keeps the walk the same.
        while (headless.Game().GetJobHandler()->GetJobCount() > 0)
            platform::Sleep(1);
        const float t = 0.05f * static_cast<float>(frame);
        cardsWentAway = cardsWentAway || ui->ArePanelsShown();
        if (cardsWentAway && cardsBack < 0.0f && !ui->ArePanelsShown())
            cardsBack = t;
        if (player->GetHiveHealth() < fullHive)
            struck = t;
    }
    ASSERT_GT(cardsBack, 0.0f) << "the camera follows the first enemy, then gives the cards back";
    ASSERT_GT(struck, 0.0f) << "an enemy reaches the hive within a minute";
    EXPECT_GE(struck - cardsBack, 6.0f) << "cards back at " << cardsBack << " s, hive struck at " << struck << " s";
}

TEST_F(SampleLevelsTest, TheMenuLevelSendsBehindTheMenu)
{
    cLevel* level = Play("mainmenu_01");
    ASSERT_NE(nullptr, level);
    ASSERT_TRUE(level->IsMenuMode());
    Run(2.0f);
    EXPECT_EQ(1u, Bugs(0).size());
    EXPECT_EQ(1u, Bugs(1).size());
}

TEST_F(SampleLevelsTest, TheSecondBattlesMiddleLaneRunsThroughWaterWhereWaterBeetlesSwim)
{
    cLevel* level = Play("battle_02");
    ASSERT_NE(nullptr, level);
    auto* upper = dynamic_cast<ceWayPoint*>(world->FindChild("w1_2"));
    auto* lower = dynamic_cast<ceWayPoint*>(world->FindChild("w1_3"));
    ASSERT_NE(nullptr, upper);
    ASSERT_NE(nullptr, lower);
    EXPECT_TRUE(upper->IsWater() && lower->IsWater());
    ASSERT_EQ(static_cast<cBody*>(lower), upper->GetOutgoing(0)) << "one link of the lane";

    // An enemy water beetle sent down the middle lane swims from w1_3 to w1_2.
    ceBug* beetle = world->SpawnBug("waterbeetle", 1, 1, false, true);
    ASSERT_NE(nullptr, beetle);
    bool swam = false;
    for (float t = 0.0f; t < 20.0f && !swam; t += 0.05f)
    {
        headless.RunFrames(1, 0.05f);
        swam = beetle->GetCurrentWaypoint() == lower && beetle->GetNextWaypoint() == upper &&
               beetle->GetModelObject()->GetAnimation() == ceBug::AnimSlotSpecialMove;
    }
    EXPECT_TRUE(swam);
}

} // namespace
