// The states a bug does not choose: the death fall of walkers and flyers, lying dead and sinking,
// the rescue of a trapped bug, and the tick riding the hero chain: its jumps from dying hosts, its
// landing on the ground that starts the credits, and its jump to the ground when its host goes
// away without dying first.
#include "engine/core/Group.h"
#include "engine/gui/Button.h"
#include "engine/gui/Text.h"
#include "engine/render/AnimatedObject.h"
#include "game/entities/WayPoint.h"
#include "game/screens/MenuInterface.h"
#include "game/bugs/BugFieldFixture.h"
#include "game/players/Player.h"
#include "game/support/BugSetters.h"
#include "game/support/MenuAccess.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class BugDyingTest : public BugFieldTest
{
protected:
    // Where a rider of the host sits: its model's "Tick" node.
    static cVector3 SeatOf(ceBug* host)
    {
        auto* node = dynamic_cast<cBody*>(host->GetModelObject()->FindDescendant("Tick"));
        // Without a "Tick" node the seat is reported a million units off, so the ExpectNear that
        // uses it fails with readable numbers instead of dereferencing null.
        return node != nullptr ? node->GetWorldPosition() : cVector3(0.0f, 0.0f, 1e6f);
    }

    static void ExpectNear(const cVector3& expected, const cVector3& actual, float tolerance)
    {
        EXPECT_NEAR(expected.x, actual.x, tolerance);
        EXPECT_NEAR(expected.y, actual.y, tolerance);
        EXPECT_NEAR(expected.z, actual.z, tolerance);
    }

    // A tick riding a fresh host of the class, one frame into its ride.
    ceBug* RidingTick(const char* hostClass, ceBug** host)
    {
        *host = Spawn(hostClass);
        (*host)->SetPosition(cVector3(-40.0f, -60.0f, 0.0f));
        // The host must exist and be placed before RideOn; the single frame afterwards lets the
        // tick act on the ride once before a test looks at it.
        ceBug* tick = Spawn("tick");
        tick->RideOn(*host);
        headless.RunFrames(1, 0.02f);
        return tick;
    }

    // Seconds of frames until the rider is riding again (or on the ground, or the time is out).
    float JumpSeconds(ceBug* tick, float limit)
    {
        float t = 0.0f;
        // The limit keeps a jump that never ends from hanging the test: the result is then about
        // the limit, which fails the caller's comparison. A tick that is not jumping gives 0. The
        // result is a whole number of frames, so callers allow 0.05 s, a little over two frames.
        while (tick->GetState() == bs_jumping && t < limit)
        {
            headless.RunFrames(1, 0.02f);
            t += 0.02f;
        }
        return t;
    }

    bool SaveQuitDisabled() { return !cMenuAccess::GetSaveQuitButton(headless.Game().GetMenu())->GetEnabled(); }
};

} // namespace

TEST_F(BugDyingTest, ADyingWalkerLiesUntilItsHurtAnimationEndsThenSinksAndIsRemoved)
{
    ceBug* ant = Spawn("ant");
    cBugSetters::SetFreezeTimer(ant, 0.0f);
    ant->ReceiveDamage(100.0f, 0.0f, 0.0f, nullptr);
    ASSERT_EQ(bs_dying, ant->GetState());
    // The hurt animation of 1 s plays at speed 1.5.
    headless.RunFrames(30, 0.02f);
    // 30 frames are 0.6 s, while the animation needs 1 / 1.5 = 0.67 s, so the ant must still be
    // dying here and turn dead within the next few frames.
    EXPECT_EQ(bs_dying, ant->GetState());
    EXPECT_EQ(5.0f, ant->GetHitHighlightTime()) << "the marker stays shown";
    EXPECT_GT(ant->GetSmokeEmitter().GetRate(), 0.0f);
    ASSERT_TRUE(RunUntil([&] { return ant->GetState() == bs_dead; }, 0.5f));
    EXPECT_FLOAT_EQ(2.0f, ant->GetWait());
    const float z = ant->GetPhysicsPosition().z;
    // 50 frames are 1 s of the 2 s wait. Positive z points down, so sinking adds to z; about 1 s
    // is then left before the removal, which the limit of 1.1 s below just covers.
    headless.RunFrames(50, 0.02f);
    EXPECT_NEAR(z + 10.0f, ant->GetPhysicsPosition().z, 0.5f) << "10 units a second";
    EXPECT_TRUE(RunUntil([&] { return world->FindChild("ant") == nullptr; }, 1.1f)) << "removed after 2 s";
}

TEST_F(BugDyingTest, ADyingFlyerFallsAndDiesNearTheGround)
{
    ceBug* flyer = Spawn("flyer");
    cBugSetters::SetFlying(flyer, true);
    // Negative z is up: the flyer starts 60 above the ground, and dying no higher than 5 above it
    // shows that it fell first.
    flyer->SetPosition(cVector3(0.0f, -60.0f, -60.0f));
    flyer->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr);
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(bs_dying, flyer->GetState());
    ASSERT_TRUE(RunUntil([&] { return flyer->GetState() == bs_dead; }, 5.0f));
    EXPECT_GT(flyer->GetPhysicsPosition().z, -5.0f);
    EXPECT_FLOAT_EQ(0.1f, flyer->GetWait()) << "a flyer lies dead for 0.1 s";
}

TEST_F(BugDyingTest, ABugDyingWithHealthLeftWaitsAsAfterAnAttack)
{
    ceBug* ant = Spawn("ant");
    // Setting the state directly deals no damage, so the ant plays its dying state with its full
    // health of 10 and must come out of it alive.
    ant->SetState(bs_dying);
    ASSERT_TRUE(RunUntil([&] { return ant->GetState() != bs_dying; }, 2.0f));
    EXPECT_EQ(bs_wait, ant->GetState());
    EXPECT_FLOAT_EQ(10.0f, ant->GetHealth());
    // The tolerance is just over one frame of 0.02 s, as the wait may already have begun to run
    // down.
    EXPECT_NEAR(0.1f, ant->GetWait(), 0.021f);
}

TEST_F(BugDyingTest, ATrappedBugIsRescuedByABugOfSideZeroWithinReach)
{
    ceBug* trapped = world->SpawnBug("ant", 1, 0, true, true);
    ASSERT_NE(nullptr, trapped);
    ASSERT_EQ(bs_trapped, trapped->GetState());
    // It was spawned for side 1, yet while trapped it counts as side 0's.
    EXPECT_EQ(0, trapped->GetPlayerID());
    const cVector3 at = trapped->GetPhysicsPosition();
    // Reach: 1.5 x (2 + 2 + 5) = 13.5.
    ceBug* enemy = Spawn("ant", 1);
    cBugSetters::SetFreezeTimer(enemy, 100.0f);
    // The enemy stands 5 away, well within reach, so only its side can keep it from freeing the
    // trapped bug.
    enemy->SetPosition(at + cVector3(5.0f, 0.0f, 0.0f));
    ceBug* friendly = Spawn("ant");
    cBugSetters::SetFreezeTimer(friendly, 100.0f);
    // 13.6 is just outside the reach of 13.5; the later 13.4 is just inside, so the two checks pin
    // the reach to within 0.1.
    friendly->SetPosition(at + cVector3(13.6f, 0.0f, 0.0f));
    headless.RunFrames(10, 0.02f);
    EXPECT_EQ(bs_trapped, trapped->GetState()) << "an enemy and a friend out of reach free no one";
    EXPECT_GE(trapped->GetWarningTime(), 3.0f);
    EXPECT_EQ(0x00C0FFu, trapped->GetWarningColour());
    EXPECT_EQ(cInterpreter::GetText("GUI_WELCOME"), trapped->GetWarningText()->GetText()) << "the objective hint";
    // 400 frames are 8 s, far longer than the 3 s that must still be left on the hint afterwards.
    headless.RunFrames(400, 0.02f);
    EXPECT_GE(trapped->GetWarningTime(), 3.0f) << "the hint stays while trapped";

    // A dying rescuer frees it too.
    friendly->ReceiveDamage(100.0f, 0.0f, 0.0f, nullptr);
    // The friend is dealt its fatal damage before it is moved into reach, so it is no longer
    // healthy at any moment when it could free the bug.
    friendly->SetPosition(at + cVector3(13.4f, 0.0f, 0.0f));
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(bs_walk, trapped->GetState());
    EXPECT_EQ(cGameInterface::hs_end, world->GetInterface()->GetState());
    EXPECT_TRUE(world->GetInterface()->IsWon());
    EXPECT_EQ(cInterpreter::GetText("GUI_RESCUED"), world->GetInterface()->GetEndReasonText()->GetText());
    EXPECT_EQ(cInterpreter::GetText("GUI_RESCUED"), trapped->GetWarningText()->GetText());
    EXPECT_EQ(0x00FF00u, trapped->GetWarningColour());
    EXPECT_EQ(nullptr, trapped->GetNextWaypoint());
}

TEST_F(BugDyingTest, ARescuedFlyerTakesOffAtOnce)
{
    ceBug* trapped = world->SpawnBug("flyer", 1, 0, true, true);
    ceBug* rescuer = Spawn("ant");
    cBugSetters::SetFreezeTimer(rescuer, 100.0f);
    // The rescuer is put on the very spot of the trapped bug, so the first frame is enough for the
    // rescue.
    rescuer->SetPosition(trapped->GetPhysicsPosition());
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(bs_walk, trapped->GetState());
    EXPECT_TRUE(trapped->IsFlying());
    EXPECT_FALSE(trapped->IsFollowingPath());
    EXPECT_FALSE(trapped->IsReturning());
    // The target height is negated because up is negative z.
    EXPECT_FLOAT_EQ(-world->GetFlyHeight(), trapped->GetTargetPosition().z);
}

TEST_F(BugDyingTest, TheHerosTickIsSentFromTheSecondStartLikeAnyLaunchedBug)
{
    cePlayer* player = world->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    ceBug* hero = Spawn("wasphero_tick");
    ASSERT_NE(nullptr, hero);
    // Read after the hero has been spawned, so that the hero itself is not in the difference and
    // the tick alone accounts for the 1.
    const int created = player->bugsCreated;
    // The hero's own spawning may leave sounds in the record; clearing it makes the start sound
    // found below belong to the frame that sent the tick.
    headless.Sounds().Clear();
    headless.RunFrames(1, 0.02f); // the hero's first frame sends its rider
    auto* tick = dynamic_cast<ceBug*>(world->FindChild("tick"));
    ASSERT_NE(nullptr, tick);
    EXPECT_EQ(bs_riding, tick->GetState());
    EXPECT_EQ(created + 1, player->bugsCreated) << "the side counts the tick";
    EXPECT_TRUE(world->FindStart(0, 1)->IsWaiting()) << "the second start cools down after it";
    const std::vector<std::string> sounds = headless.Sounds().SoundNames();
    EXPECT_NE(sounds.end(), std::find(sounds.begin(), sounds.end(), "sfx/bugstart_01"));
}

TEST_F(BugDyingTest, TheTickJumpsAlongTheHeroChainAndItsLandingStartsTheCredits)
{
    ceBug* wasphero = Spawn("wasphero_tick");
    ASSERT_NE(nullptr, wasphero);
    headless.RunFrames(1, 0.02f); // the hero's first frame spawns its rider
    // The tick's kind has to be loaded and its class ready before its seat can be compared, and
    // two more frames let it take its place on the host.
    ASSERT_TRUE(headless.FinishJobs());
    ceBug* tick = FindBug("tick");
    ASSERT_NE(nullptr, tick);
    ASSERT_TRUE(RunUntil([&] { return tick->IsClassReady(); }, 1.0f));
    headless.RunFrames(2, 0.02f);
    ASSERT_EQ(bs_riding, tick->GetState());
    EXPECT_EQ(wasphero, tick->GetHost());
    ExpectNear(SeatOf(wasphero), tick->GetPhysicsPosition(), 0.01f);

    // The button must be enabled at the outset, or finding it disabled during the last jump would
    // prove nothing.
    ASSERT_FALSE(SaveQuitDisabled());
    struct Leg
    {
        const char* from;
        const char* to;
        float seconds;
    };
    // Each leg's target is the next leg's source. The third hero has no leg of its own: its death
    // is handled after the loop, where the tick goes to the ground.
    const Leg chain[] = {{"wasphero_tick", "beetlehero_tick", 5.0f}, {"beetlehero_tick", "toxichero_tick", 5.0f}};
    ceBug* host = wasphero;
    for (const Leg& leg : chain)
    {
        SCOPED_TRACE(leg.from);
        host->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr);
        headless.RunFrames(1, 0.02f);
        ASSERT_EQ(bs_jumping, tick->GetState());
        ceBug* next = tick->GetHost();
        ASSERT_NE(nullptr, next);
        // The new host is made only when the old one dies, and is looked at one frame later, while
        // it still stands at the start's x.
        EXPECT_EQ(world->FindStart(0, 1)->GetPosition().x, next->GetPhysicsPosition().x) << "at the second start";
        EXPECT_FLOAT_EQ(leg.seconds, tick->GetFlyTime());
        EXPECT_FLOAT_EQ(6.0f, tick->GetTextDuration()) << "the jump's remark";
        EXPECT_EQ(0xC0A0B0u, tick->GetWarningColour());
        EXPECT_EQ(cString(" "), tick->GetWarningText()->GetText());
        ASSERT_TRUE(headless.FinishJobs()) << "the new host's kind loads in the background";
        EXPECT_EQ(leg.to, std::string(next->GetBugClass()));
        // Halfway the arc stands 100 above the straight line.
        const cVector3 start = tick->GetJumpStart();
        // With the frame already run, 124 frames reach about 125 x 0.02 = 2.5 s, half of the 5 s
        // jump.
        headless.RunFrames(124, 0.02f);
        const float f = tick->GetFlyCurrentTime() / tick->GetFlyTime();
        const cVector3 landing = SeatOf(next);
        // The height is the straight line from start to seat, less 400 f (1 - f), which lifts the
        // tick since up is negative. The lift is 0 at both ends, 75 at f = 0.25 and 100 at f =
        // 0.5. The fraction is read from the tick rather than assumed, because loading may have
        // run extra frames.
        EXPECT_NEAR(start.z * (1.0f - f) + landing.z * f - 400.0f * f * (1.0f - f), tick->GetPhysicsPosition().z,
                    0.5f);
        // The frames that loaded the host's kind count too, however many the machine needed.
        const float flown = tick->GetFlyCurrentTime();
        EXPECT_NEAR(leg.seconds, flown + JumpSeconds(tick, 6.0f), 0.05f);
        ASSERT_EQ(bs_riding, tick->GetState());
        headless.RunFrames(1, 0.02f);
        ExpectNear(SeatOf(next), tick->GetPhysicsPosition(), 0.01f);
        // The host just landed on is the next to die, which is how one tick is carried down the
        // whole chain.
        host = next;
    }

    // The last hero leaves its rider to the ground, at the waypoint nearest to it.
    host->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr);
    headless.RunFrames(1, 0.02f);
    ASSERT_EQ(bs_jumping, tick->GetState());
    EXPECT_EQ(nullptr, tick->GetHost());
    EXPECT_FLOAT_EQ(3.5f, tick->GetFlyTime());
    // Saving is already shut off while the tick is in the air, but the credits must wait for the
    // landing, hence the two opposite checks before and after JumpSeconds.
    EXPECT_TRUE(SaveQuitDisabled());
    EXPECT_EQ(world->FindChild("S0b"), tick->GetCurrentWaypoint());
    EXPECT_FALSE(headless.Game().GetLevel()->IsCreditsRunning());
    EXPECT_NEAR(3.5f, JumpSeconds(tick, 4.0f), 0.05f);
    EXPECT_EQ(bs_walk, tick->GetState());
    ExpectNear(world->FindChild("S0b")->GetPosition(), tick->GetPhysicsPosition(), 0.5f);
    EXPECT_TRUE(tick->IsReturning());
    EXPECT_EQ(tick, world->GetSelectedEntity());
    EXPECT_FLOAT_EQ(25.0f, tick->GetTextDuration()) << "the closing remark";
    EXPECT_TRUE(headless.Game().GetLevel()->IsCreditsRunning());
}

TEST_F(BugDyingTest, AHostGoneWithoutDyingSendsItsRiderToTheGround)
{
    struct Case
    {
        const char* what;
        const char* hostClass;
        // A plain function pointer holds no captures, so the world is handed in as an argument for
        // the case that deletes the host.
        void (*end)(cGameWorld* world, ceBug* host);
    };
    const Case cases[] = {
        {"struck", "beetlehero_tick", [](cGameWorld*, ceBug* host) { host->Die(true); }},
        {"killed", "beetlehero_tick", [](cGameWorld*, ceBug* host) { host->Kill(); }},
        {"deleted", "beetlehero_tick", [](cGameWorld* w, ceBug* host) { w->DeleteEntity(host); }},
        {"dead, of a class outside the chain", "stag",
         [](cGameWorld*, ceBug* host) { host->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ceBug* host = nullptr;
        ceBug* tick = RidingTick(c.hostClass, &host);
        ASSERT_EQ(bs_riding, tick->GetState());
        // Counted while the host is still there. The host may or may not have left the group by
        // the time of the check, so the count may fall but must not rise.
        const int bugs = g_interpreter->GetGroup("Bugs")->GetMembers().GetCount();
        c.end(world, host);
        // Not every ending need release the rider in the first frame, so up to 2 s are allowed.
        ASSERT_TRUE(RunUntil([&] { return tick->GetState() == bs_jumping; }, 2.0f));
        EXPECT_EQ(nullptr, tick->GetHost());
        EXPECT_FLOAT_EQ(3.5f, tick->GetFlyTime());
        EXPECT_GE(bugs, g_interpreter->GetGroup("Bugs")->GetMembers().GetCount()) << "no new host";
        headless.RunFrames(10, 0.02f); // reads no deleted host (sanitizer build)
        // The tick outlives its host in every case; it is removed so that the next case starts
        // without it.
        world->DeleteEntity(tick);
    }
}

TEST_F(BugDyingTest, ALandingHostDeletedInMidJumpLeavesTheRiderToLandOnTheGround)
{
    ceBug* host = nullptr;
    ceBug* tick = RidingTick("beetlehero_tick", &host);
    host->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr);
    headless.RunFrames(1, 0.02f);
    ceBug* landingHost = tick->GetHost();
    ASSERT_NE(nullptr, landingHost);
    ASSERT_TRUE(headless.FinishJobs());
    // One second into the 5 s jump, so the tick is well off the ground and far from its target
    // when the landing host is deleted.
    headless.RunFrames(50, 0.02f);
    world->DeleteEntity(landingHost);
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(bs_jumping, tick->GetState());
    EXPECT_EQ(nullptr, tick->GetHost());
    // The jump starts over with the full 3.5 s of a jump to the ground; it does not use up the 4 s
    // left of the old one.
    EXPECT_FLOAT_EQ(3.5f, tick->GetFlyTime()) << "a jump to the ground from where it is";
    ASSERT_NE(nullptr, tick->GetCurrentWaypoint());
    EXPECT_NEAR(3.5f, JumpSeconds(tick, 4.0f), 0.05f);
    EXPECT_EQ(bs_walk, tick->GetState());
    ExpectNear(tick->GetCurrentWaypoint()->GetPosition(), tick->GetPhysicsPosition(), 0.5f);
    EXPECT_TRUE(headless.Game().GetLevel()->IsCreditsRunning());
}

TEST_F(BugDyingTest, WhenTheNextHostCannotComeOutOfItsBurningStartTheTickJumpsToTheGround)
{
    ceBug* host = nullptr;
    ceBug* tick = RidingTick("wasphero_tick", &host);
    // The next host would come out of side 0's second start, so setting that start on fire
    // beforehand blocks it.
    world->FindStart(0, 1)->StartBurning();
    const int bugs = g_interpreter->GetGroup("Bugs")->GetMembers().GetCount();
    host->ReceiveDamage(1000.0f, 0.0f, 0.0f, nullptr);
    headless.RunFrames(1, 0.02f);
    ASSERT_EQ(bs_jumping, tick->GetState());
    EXPECT_EQ(nullptr, tick->GetHost());
    // Exactly equal here: the dying hero is still in the group after one frame, and no new host
    // has joined it.
    EXPECT_EQ(bugs, g_interpreter->GetGroup("Bugs")->GetMembers().GetCount());
    // The jump keeps the 5 s and the 6 s remark of a jump along the chain, although it ends on the
    // ground; compare the 3.5 s when a host is lost in other ways.
    EXPECT_FLOAT_EQ(5.0f, tick->GetFlyTime());
    EXPECT_FLOAT_EQ(6.0f, tick->GetTextDuration());
    EXPECT_NEAR(5.0f, JumpSeconds(tick, 6.0f), 0.05f);
    EXPECT_EQ(bs_walk, tick->GetState());
    EXPECT_TRUE(headless.Game().GetLevel()->IsCreditsRunning());
}
