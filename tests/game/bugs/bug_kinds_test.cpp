// The bug kinds of the sample data: every card has a kind script that gives its bug a model, a speed,
// health and a size, and a hero the player has picked is launched from its card and walks its lane.
#include "engine/render/AnimatedObject.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/bugs/BugFieldFixture.h"
#include "game/support/LogLines.h"

#include <string>

namespace
{

const char* const Heroes[] = {"beetlehero", "toxichero", "wasphero"};

// The lane field with the sample data's own kind scripts: no kind is written over them.
class BugKindsTest : public BugFieldTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        for (const char* hero : Heroes)
            profileLines += std::string("UnlockBug \"") + hero + "\"\r\n";
        StartOnLane(LaneWorld(), {});
    }
};

} // namespace

TEST_F(BugKindsTest, EveryCardHasAKindScriptThatGivesItsBugAModelSpeedHealthAndSize)
{
    const cSearchList& cards = headless.Game().GetBugInfos();
    ASSERT_LT(0, cards.GetCount());
    for (int i = 0; i < cards.GetCount(); ++i)
    {
        const std::string kind = static_cast<const char*>(cards.GetAt(i)->GetName());
        SCOPED_TRACE(kind);
        const int warnings = CountLines(headless.Logged(), "Warning");
        ceBug* bug = Spawn(kind.c_str());
        ASSERT_NE(nullptr, bug);
        ASSERT_TRUE(bug->IsClassReady());
        ASSERT_NE(nullptr, bug->GetModelObject());
        EXPECT_LT(0, bug->GetModelObject()->GetBoneCount()) << "a model with its nodes";
        EXPECT_LT(0.0f, bug->GetSpeed());
        EXPECT_LT(0.0f, bug->GetInitialHealth());
        EXPECT_LT(0.0f, bug->GetRadius());
        EXPECT_EQ(warnings, CountLines(headless.Logged(), "Warning")) << "the kind loads quietly";
        bug->Kill();
        headless.RunFrames(1, 0.02f);
    }
}

TEST_F(BugKindsTest, AHeroLaunchedFromItsCardWalksItsLane)
{
    cePlayer* player = world->GetPlayer(0);
    ceStart* start = world->FindStart(0, 0);
    ASSERT_NE(nullptr, start);
    for (const char* hero : Heroes)
    {
        SCOPED_TRACE(hero);
        ceBugInfo* card = player->FindCard(hero);
        ASSERT_NE(nullptr, card) << "the profile's hero is one of the player's cards";
        ASSERT_TRUE(RunUntil([&] { return !start->IsWaiting(); }, 5.0f));
        player->AddNectar(static_cast<int>(card->GetProperty("Price")));
        player->SetSelectedBugInfo(card);
        world->LaunchBug(player, 0, start);
        ASSERT_TRUE(headless.FinishJobs());
        ceBug* bug = FindBug(hero);
        ASSERT_NE(nullptr, bug);
        ASSERT_TRUE(RunUntil([&] { return bug->IsClassReady(); }, 1.0f));
        const cVector3 from = bug->GetPhysicsPosition();
        headless.RunFrames(100, 0.02f);
        EXPECT_LT(bug->GetPhysicsPosition().y, from.y - 15.0f) << "two seconds along the lane toward -y";
        EXPECT_GT(bug->GetHealth(), 0.0f);
    }
}
