// Bugs whose kind loads on the job thread while the main thread plays: until the frame has taken a
// bug's kind over, blasts, the level's weighing of the air and the count of gatherers at a launch
// leave it alone, so nothing the job writes (its class, health, radius) is read or written at the
// same time, and a bug caught by a blast in that window is not left dying with full health.
#include "engine/core/JobHandler.h"
#include "game/bugs/BugFieldFixture.h"
#include "support/BlockingWorker.h"


namespace
{

class BugKindThreadTest : public BugFieldTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        headless.WriteFile("Models/Bugs/probe.z3dt", "*BONE root\r\n*NEUTRALPOS 0 0 0\r\n*PARENT Scene_Root\r\n");
        const std::string look = "sp \"Model\" \"Bugs/probe\"\r\nsp \"Radius\" 2\r\n";
        // Side 1 sends a wasp every 0.1 s: each sending weighs the air over every bug.
        StartOnLane(LaneWorld(),
                    {{"ant", look + "sp \"CanGather\" 1\r\nsp \"InitialHealth\" 10\r\n"},
                     {"wasp", look + "sp \"CanFly\" 1\r\n"},
                     {"bigbangbug", look + "sp \"SpecialDamage\" 5\r\nsp \"AirDistance\" 1000\r\n"},
                     {"toxichero_tick", look + "sp \"InitialHealth\" 50\r\n"}},
                    "BugSetup 0 wasp 1\r\nSetLanes 0 0\r\nsetflow 0 0.1 1000 0\r\n");
        jobs = headless.Game().GetJobHandler();
    }

    // Both blasts go off where the bug stands: a "bigbangbug" of side 1 and a "toxichero_tick".
    void BlastAt(const ceBug* bug)
    {
        for (const char* blaster : {"bigbangbug", "toxichero_tick"})
        {
            ceBug* bomb = world->SpawnBug(blaster, 1, 0, false, true);
            ASSERT_NE(nullptr, bomb);
            bomb->SetPosition(bug->GetPhysicsPosition());
            bomb->Die(false);
        }
    }

    cJobHandler* jobs = nullptr;
};

} // namespace

TEST_F(BugKindThreadTest, ABugWhoseKindIsStillLoadingIsLeftOutOfBlasts)
{
    cBlockingWorker holder;
    jobs->AddJob(&holder, 0, "hold");
    ceBug* loading = world->SpawnBug("ant", 0, 0, false, false);
    ASSERT_NE(nullptr, loading);
    ASSERT_TRUE(loading->HasPendingJobs());
    BlastAt(loading);

    holder.released = true;
    ASSERT_TRUE(headless.FinishJobs());
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(10.0f, loading->GetHealth());
    EXPECT_NE(bs_dying, loading->GetState());

    // Once in play the same blast takes it.
    BlastAt(loading);
    EXPECT_EQ(bs_dying, loading->GetState());
}

TEST_F(BugKindThreadTest, KindsLoadOnTheJobThreadWhileBlastsFlowsAndLaunchesRunOnTheMainThread)
{
    for (int round = 0; round < 60; ++round)
    {
        // A launch of a gatherer counts the gatherers of side 0.
        ceBug* ant = world->SpawnBug("ant", 0, 0, false, false);
        ASSERT_NE(nullptr, ant);
        if (round % 5 == 4)
            BlastAt(ant);
        // The frame runs the flow, whose sendings weigh the air, and the bugs' searches.
        headless.RunFrames(1, 0.02f);
    }
    ASSERT_TRUE(headless.FinishJobs());
    headless.RunFrames(2, 0.02f);
    const cSearchList& members = g_interpreter->GetGroup("Bugs")->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        const auto* bug = dynamic_cast<const ceBug*>(static_cast<cModule*>(members.GetAt(i)));
        ASSERT_NE(nullptr, bug);
        EXPECT_FALSE(bug->GetState() == bs_dying && bug->GetHealth() > 0.0f) << bug->GetName();
    }
}
