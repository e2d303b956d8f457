// Hive starts on the headless game: the cool-down after a launch and its glow, burning with its burst
// and its falling smoke, strike counts across renewed burning, timers that count only frame time,
// starts without links, and the sides a reversed level swaps.
#include "engine/render/ParticleDynamic.h"
#include "game/Game.h"
#include "game/players/Start.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

namespace
{

// Drives one linked start by calling its Update by hand and reads back its timers, strike count
// and emission rates. SetUp builds a fresh game and world for each test and lends the fixture's
// own particle systems to the start's two effects, so that tests can count particles as well as
// read rates. TearDown takes them back while the world still lives.
class StartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        world->CreatePrototypes();
        start = static_cast<ceStart*>(world->SpawnEntity("S0_0", "START"));
        cBody* lane = world->SpawnEntity("w0_1", "WAYPOINT");
        start->SetPositionXYZ(0.0f, 40.0f, 0.0f);
        lane->SetPositionXYZ(0.0f, 0.0f, 0.0f);
        start->ConnectTo(lane);
        for (cpsDynamic* system : {&smoke, &glow})
        {
            system->SetParticleCount(500);
            system->SetLife(100.0f);
        }
        start->GetBurnEffect()->Attach(&smoke);
        start->GetLaunchEffect()->Attach(&glow);
    }

    void TearDown() override
    {
        // Members are destroyed in reverse order, the two systems before the headless game, so the
        // effects must let go of them here or be left pointing at destroyed objects.
        start->GetBurnEffect()->ClearSystems();
        start->GetLaunchEffect()->ClearSystems();
    }

    // Frames of dt, each passing the frame time as the world's first step does.
    void Run(float seconds, float dt = 0.02f)
    {
        // The margin absorbs the rounding of the summed t: 1 s in steps of 0.02 s gives 50 frames,
        // not 51.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            start->Update(0.01f, dt);
    }

    static int Live(cpsDynamic& system)
    {
        system.Rebuild();
        return system.GetLiveCount();
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    ceStart* start = nullptr;
    cpsDynamic smoke;
    cpsDynamic glow;
};

} // namespace

TEST_F(StartTest, LaunchCoolsTheStartDownForTwoSecondsWithAFallingGlow)
{
    start->OnBugLaunched();
    EXPECT_TRUE(start->IsWaiting());
    start->Update(0.01f, 0.02f);
    // The rate falls evenly with the time left of the 2 s: 1.98 s left gives 99, and 0.98 s left
    // after the next run gives 49.
    EXPECT_NEAR(99.0f, start->GetLaunchEffect()->GetRate(), 0.01f);
    Run(1.0f);
    EXPECT_NEAR(49.0f, start->GetLaunchEffect()->GetRate(), 0.5f);
    EXPECT_TRUE(start->IsWaiting());
    Run(1.0f);
    EXPECT_FALSE(start->IsWaiting());
    EXPECT_EQ(0.0f, start->GetLaunchEffect()->GetRate());
    EXPECT_GT(Live(glow), 0);
}

TEST_F(StartTest, BurningGivesABurstThenFallingSmokeAndEnds)
{
    start->StartBurning();
    EXPECT_TRUE(start->IsBurning());
    EXPECT_EQ(100, Live(smoke));
    start->AddStrike();
    Run(4.0f);
    // With 6 s left the rate stands at 50, with 3 s left it is down to 30, and at 10 s the burning
    // ends and clears the strikes.
    EXPECT_EQ(50.0f, start->GetBurnEffect()->GetRate());
    Run(3.0f);
    EXPECT_NEAR(30.0f, start->GetBurnEffect()->GetRate(), 0.5f);
    Run(3.0f);
    EXPECT_FALSE(start->IsBurning());
    EXPECT_EQ(0, start->GetStrikeCount());
    EXPECT_EQ(0.0f, start->GetBurnEffect()->GetRate());
}

TEST_F(StartTest, ASecondStrikeRenewsTheBurningAndKeepsCounting)
{
    start->StartBurning();
    start->AddStrike();
    Run(6.0f);
    start->StartBurning();
    start->AddStrike();
    // Without the renewal the first 10 s would run out 4 s into this run and take the strike count
    // with them.
    Run(9.9f);
    EXPECT_TRUE(start->IsBurning());
    EXPECT_EQ(2, start->GetStrikeCount());
    Run(0.2f);
    EXPECT_FALSE(start->IsBurning());
}

TEST_F(StartTest, TimersCountOnlyFrameTime)
{
    start->OnBugLaunched();
    start->StartBurning();
    // The first argument adds up to 5 s over these calls, enough to end the 2 s cool-down if the
    // timers followed it.
    for (int i = 0; i < 500; ++i)
        start->Update(0.01f, 0.0f);
    EXPECT_FLOAT_EQ(ceStart::CooldownSeconds, start->GetLaunchCooldown());
    EXPECT_FLOAT_EQ(ceStart::BurnSeconds, start->GetBurnTimer());
}

TEST_F(StartTest, StartWithoutLinksNeverWaitsNorBurns)
{
    auto* lonely = static_cast<ceStart*>(world->SpawnEntity("S1_0", "START"));
    lonely->OnBugLaunched();
    lonely->StartBurning();
    EXPECT_FALSE(lonely->IsWaiting());
    EXPECT_FALSE(lonely->IsBurning());
}

TEST_F(StartTest, SideAndIndexComeFromTheWorldFileAndJoinTheStarts)
{
    cModule::Execute(start, "sp \"SideID\" 1");
    // The fraction is cut off, not rounded: 2.7 becomes 2.
    cModule::Execute(start, "sp \"Index\" 2.7");
    EXPECT_EQ(1, start->GetSideId());
    EXPECT_EQ(2, start->GetIndex());
    EXPECT_TRUE(start->IsInGroup("Starts"));
    EXPECT_EQ(start, world->FindStart(1, 2));
}
