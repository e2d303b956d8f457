// Walking, swimming and flying on a straight lane with a stretch of water, driven by whole game
// frames on the sample mite's animations: the walk (and the swim between two water waypoints) at
// the model's walking speed, a gatherer turning round at its lane's end, a flyer's first link,
// take-off, chase and melee, its hovering and landing, and the decisions a walker takes on its way.
#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "engine/render/AnimatedObject.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/players/Start.h"
#include "game/players/Player.h"
#include "game/bugs/BugFieldFixture.h"
#include "game/support/BugSetters.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{

// S0 (0, 0) -> w1 -> w2 -> w3 -> w4 -> S1 (0, -300), 60 apart along one straight line; w2 and w3
// lie in water.
const char* const WaterLane =
    "sp \"FlyHeight\" 40\r\nsp \"Width\" 400\r\nsp \"Height\" 600\r\nsp \"Offset\" 10 -150 0\r\n"
    "SpawnEntity \"S0\" \"START\"\r\nSpawnEntity \"S1\" \"START\"\r\n"
    "SpawnEntity \"w1\" \"WAYPOINT\"\r\nSpawnEntity \"w2\" \"WAYPOINT\"\r\nSpawnEntity \"w3\" \"WAYPOINT\"\r\n"
    "SpawnEntity \"w4\" \"WAYPOINT\"\r\n"
    "> \"S0\"\r\n\tConnectTo \"w1\"\r\n\tsp \"Direction\" 0 -1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 0 0\r\n"
    "\tsp \"SideID\" 0\r\n\t<\r\n"
    "> \"S1\"\r\n\tsp \"Direction\" 0 1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 -300 0\r\n\tsp \"SideID\" 1\r\n\t<\r\n"
    "> \"w1\"\r\n\tConnectTo \"w2\"\r\n\tsp \"Position\" 0 -60 0\r\n\t<\r\n"
    "> \"w2\"\r\n\tConnectTo \"w3\"\r\n\tsp \"Position\" 0 -120 0\r\n\tsp \"Water\" 1\r\n\t<\r\n"
    "> \"w3\"\r\n\tConnectTo \"w4\"\r\n\tsp \"Position\" 0 -180 0\r\n\tsp \"Water\" 1\r\n\t<\r\n"
    "> \"w4\"\r\n\tConnectTo \"S1\"\r\n\tsp \"Position\" 0 -240 0\r\n\t<\r\n";

// Adds a set of bug kinds to the lane fixture, with helpers that place a bug straight into a
// situation so that a test need not wait for it to walk there. Where movement over time matters,
// the tests run whole frames; where one decision matters, they call the bug's own Update once, so
// that nothing else in the world moves between the set-up and the check.
class BugMovementTest : public BugLaneTest
{
protected:
    void SetUp() override
    {
        // A fatal failure here also keeps the test's body from running, so the tests may use the
        // world without checking it again.
        ASSERT_TRUE(headless.Prepare());
        // Walking and standing idle name the same animation, so the tests tell them apart by slot
        // number. A kind's own lines follow these, and a property set twice has to keep the later
        // value: the hornet's "Speed" 0 must win over the 20 set here.
        const std::string body = "sp \"Model\" \"Bugs/mite\"\r\nsp \"AnimWalk\" \"Bugs/mite_walk\"\r\n"
                                 "sp \"AnimIdle\" \"Bugs/mite_walk\"\r\nsp \"AnimSpecialMove\" \"Bugs/mite_special\"\r\n"
                                 "sp \"AnimNormalAttack\" \"Bugs/mite_attack\"\r\nsp \"AnimHurt\" \"Bugs/mite_death\"\r\n"
                                 "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"Speed\" 20\r\n"
                                 "sp \"AnimRatio\" 0.1\r\nsp \"AnimBaseSpeed\" 0.5\r\n";
        const std::string flyer = body + "sp \"CanFly\" 1\r\n";
        // The kinds differ in the properties that decide a test. The strider names no
        // "AnimSpecialMove" and so has no swim to play, while the hornet, with no speed and 1000
        // health, is a target that outlasts many bites of 3.
        StartOnLane(WaterLane,
                    {{"ant", body + "sp \"CanGather\" 1\r\n"},
                     {"beetle", body + "sp \"BaseText\" \"GUI_WELCOME\"\r\n"},
                     {"rhinobeetle", body + "sp \"MeleeDamage\" 5\r\nsp \"MeleeDistance\" 2\r\nsp \"SpecialDamage\" 30\r\n"
                                            "sp \"RangedDistance\" 100\r\nsp \"RangedRange\" 0.5\r\n"},
                     {"bigbangbug", body + "sp \"MeleeDistance\" 2\r\nsp \"WinText\" \"GUI_WELCOME\"\r\n"},
                     {"bomberbee", flyer + "sp \"AirDistance\" 100\r\n"},
                     {"wasphero", flyer + "sp \"AirDistance\" 100\r\n"},
                     {"waterbeetle", body},
                     {"strider", "sp \"Model\" \"Bugs/mite\"\r\nsp \"AnimWalk\" \"Bugs/mite_walk\"\r\nsp \"Speed\" 20\r\n"},
                     {"giantwaterbeetle", body},
                     // Sees its enemies all round within 100, and bites once per attack.
                     {"wasp", flyer + "sp \"MeleeDamage\" 3\r\nsp \"MeleeDistance\" 2\r\nsp \"AttackHitFrame\" 0.3\r\n"
                                      "sp \"RangedDistance\" 100\r\nsp \"RangedRange\" -1\r\n"
                                      "sp \"AttackWaitMin\" 0.5\r\nsp \"AttackWaitMax\" 0.5\r\n"},
                     {"hornet", flyer + "sp \"Speed\" 0\r\nsp \"InitialHealth\" 1000\r\n"},
                     {"bee", flyer + "sp \"CanGather\" 1\r\n"}});
    }

    // The cast is unchecked, so the name must be that of a waypoint on the lane; a misspelt one
    // does not show up here but in the test that uses the result.
    ceWayPoint* Point(const char* name) const { return static_cast<ceWayPoint*>(world->FindChild(name)); }

    // Puts the bug walking the link from one waypoint to the next, at the given place, facing along it.
    static void PutOnLink(ceBug* bug, ceWayPoint* from, ceWayPoint* to, const cVector3& at)
    {
        // The two waypoints must lie apart, or there is no direction to normalize. For w2 to w3
        // the difference is (0, -60, 0), which gives the facing (0, -1, 0). The place is taken as
        // given and is not checked against the link, so the caller has to pick one between the two
        // points.
        bug->SetState(bs_walk);
        bug->SetWaypoints(from);
        cBugSetters::SetNextWaypoint(bug, to);
        bug->SetPosition(at);
        cVector3 along = to->GetPosition() - from->GetPosition();
        along.Normalize();
        bug->SetDirection(along);
    }

    // The model's animation time moved in one frame of 0.02 s, per second.
    float AnimationRate(ceBug* bug)
    {
        // Measuring runs a frame of the whole world, so every call also moves the bug on. If the
        // animation loops within that frame, its time jumps back and the result is negative; the
        // caller has to measure again.
        const float before = bug->GetModelObject()->GetAnimationTime();
        headless.RunFrames(1, 0.02f);
        return (bug->GetModelObject()->GetAnimationTime() - before) / 0.02f;
    }

    // A bug of the kind and side standing frozen at the place, off the lanes.
    ceBug* Obstacle(const char* kind, int side, const cVector3& at)
    {
        // Without waypoints and with a freeze far longer than a test runs, the bug stays where it
        // was put. A test that needs it on a link gives it its waypoints back afterwards.
        ceBug* bug = world->SpawnBug(kind, side, 0, false, true);
        bug->SetWaypoints(nullptr);
        bug->SetPosition(at);
        cBugSetters::SetFreezeTimer(bug, 1000.0f);
        return bug;
    }

    // A flyer in free flight at the place, its special attack ready.
    ceBug* InFlight(const char* kind, const cVector3& at)
    {
        // A fresh flyer would first walk a link, so the flying flag is set, path following is
        // switched off and the waypoints are taken away by hand. All three are needed to match the
        // state that a real take-off leaves behind.
        ceBug* bug = Spawn(kind);
        cBugSetters::SetFlying(bug, true);
        bug->SetProperty("Save_FollowPathOn", 0.0f);
        bug->SetWaypoints(nullptr);
        bug->SetPosition(at);
        bug->SetReloadTimer(0.0f);
        bug->SetState(bs_walk);
        return bug;
    }

    // Searches the names recorded so far, so a test that cares when a sound was played has to
    // clear the record first.
    bool Heard(const char* sound)
    {
        const std::vector<std::string> names = headless.Sounds().SoundNames();
        return std::find(names.begin(), names.end(), sound) != names.end();
    }

    // The slot is the number of the animation being played, to be compared with the AnimSlot
    // constants.
    static int Slot(const ceBug* bug) { return bug->GetModelObject()->GetAnimation(); }
    static float Speed(const ceBug* bug) { return bug->GetVelocity().Length(); }
};

} // namespace

TEST_F(BugMovementTest, AWalkerPlaysItsWalkAtTheModelsWalkingSpeedAndSwimsOnlyBetweenWaterWaypoints)
{
    ceBug* beetle = Spawn("beetle");
    // Waiting for more than 19 of its speed of 20 leaves the run-up behind, so the animation rate
    // is measured on a steady walk.
    ASSERT_TRUE(RunUntil([&] { return beetle->GetCurrentWaypoint() == Point("w1") && Speed(beetle) > 19.0f; }, 10.0f));
    EXPECT_EQ(ceBug::AnimSlotWalk, Slot(beetle));
    // Walking speed = velocity x "AnimRatio" + "AnimBaseSpeed" = 20 x 0.1 + 0.5 (in a frame off the
    // loop's wrap).
    float rate = AnimationRate(beetle);
    // One more reading is enough: at about 2.5 per second a frame moves the animation by only
    // 0.05, so two frames in a row do not both hit the wrap unless the loop is shorter than that.
    if (rate < 0.0f)
        rate = AnimationRate(beetle);
    // The speed is read after the measured frame. The tolerance leaves room for a small change of
    // pace, since one unit of speed shifts the expected rate by only 0.1.
    EXPECT_NEAR(Speed(beetle) * 0.1f + 0.5f, rate, 0.15f);

    // Between the two water waypoints it swims: slot 5, at the same pace and, for an ordinary
    // beetle, at its own speed.
    ASSERT_TRUE(RunUntil([&] { return beetle->GetCurrentWaypoint() == Point("w2"); }, 10.0f));
    // Half a second covers about 10 of the link's 60 units, so the beetle is well into the water
    // and still far from w3.
    headless.RunFrames(25, 0.02f);
    EXPECT_EQ(ceBug::AnimSlotSpecialMove, Slot(beetle));
    EXPECT_FLOAT_EQ(20.0f, beetle->GetTargetSpeed());
    ASSERT_TRUE(RunUntil([&] { return beetle->GetCurrentWaypoint() == Point("w3"); }, 10.0f));
    headless.RunFrames(2, 0.02f);
    EXPECT_EQ(ceBug::AnimSlotWalk, Slot(beetle)) << "out of the water it walks again";

    // A kind without a swim walks on through the water.
    ceBug* strider = Spawn("strider");
    // Placed 5 units past w2. In 0.1 s it covers 2 units at most, so it is still on the water link
    // when its slot is read.
    PutOnLink(strider, Point("w2"), Point("w3"), cVector3(0.0f, -125.0f, 0.0f));
    headless.RunFrames(5, 0.02f);
    EXPECT_EQ(ceBug::AnimSlotWalk, Slot(strider));
}

TEST_F(BugMovementTest, AGiantWaterBeetleSwimsOneAndAHalfTimesAsFast)
{
    struct Case
    {
        const char* kind;
        float speed;
    };
    // The order matters, as the ratio at the end divides the first distance by the second.
    const Case cases[] = {{"giantwaterbeetle", 30.0f}, {"waterbeetle", 20.0f}};
    std::vector<float> covered;
    for (const Case& c : cases)
    {
        ceBug* swimmer = Spawn(c.kind);
        PutOnLink(swimmer, Point("w2"), Point("w3"), cVector3(0.0f, -122.0f, 0.0f));
        // These frames are the run-up and stay out of the measured stretch. The half second after
        // them should cover about 15 units at speed 30 and 10 at speed 20; even the faster
        // swimmer, from y = -122, ends near -143, short of w3 at -180.
        headless.RunFrames(10, 0.02f);
        const float from = swimmer->GetPhysicsPosition().y;
        headless.RunFrames(25, 0.02f);
        // The lane runs towards negative y, so the start minus the end gives a positive distance.
        covered.push_back(from - swimmer->GetPhysicsPosition().y);
        EXPECT_EQ(ceBug::AnimSlotSpecialMove, Slot(swimmer)) << c.kind;
        EXPECT_FLOAT_EQ(c.speed, swimmer->GetTargetSpeed()) << c.kind;
        // Both swimmers start from the same place, so the first is removed and a frame run before
        // the next one is put there; otherwise they could get in each other's way.
        world->DeleteEntity(swimmer);
        headless.RunFrames(1, 0.02f);
    }
    EXPECT_NEAR(1.5f, covered[0] / covered[1], 0.05f);
}

TEST_F(BugMovementTest, AGathererTurnsRoundAtItsStraightLanesEndAndBringsItsNectarHome)
{
    cePlayer* player = world->GetPlayer(0);
    ceBug* ant = Spawn("ant");
    ASSERT_TRUE(RunUntil([&] { return ant->GetCurrentWaypoint() == Point("w1"); }, 10.0f));
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("Nectar", "NECTAR"));
    const int before = player->GetNectarCount();
    // The nectar is handed over only after the ant has turned, because taking nectar can itself
    // send a gatherer home and would hide whether the lane's end did.
    ASSERT_TRUE(RunUntil([&] { return ant->IsReturning(); }, 20.0f)) << "turned back at the last waypoint";
    // Beyond -200 it is past w3 at -180 and on the stretch towards w4 at -240, so it did not turn
    // early.
    EXPECT_LT(ant->GetPhysicsPosition().y, -200.0f);
    nectar->GiveToBug(ant);
    // One nectar brought home counts as 3 for the player.
    ASSERT_TRUE(RunUntil([&] { return player->GetNectarCount() == before + 3; }, 30.0f)) << "home with its nectar";
    EXPECT_GT(ant->GetPhysicsPosition().y, -30.0f);
    EXPECT_FALSE(ant->IsReturning());
    // Turned about, it faces down its lane from the frame it got home on, without a swing aside.
    float widest = 0.0f;
    // The facing is read before each frame is run, so the first reading belongs to the very frame
    // in which the ant got home.
    for (int frame = 0; frame < 10; ++frame)
    {
        cVector3 facing = ant->GetDirection();
        facing.z = 0.0f;
        facing.Normalize();
        // The lane points along (0, -1, 0), so -facing.y is the cosine of the angle between the
        // two: straight down the lane gives 0 degrees, a facing of (1, 0, 0) gives 90. The minimum
        // keeps a cosine rounded just above 1 from turning acos into NaN. The factor converts
        // radians to degrees.
        widest = std::max(widest, std::acos(std::min(1.0f, -facing.y)) * 57.29578f);
        headless.RunFrames(1, 0.02f);
    }
    EXPECT_LT(widest, 2.0f) << "degrees off the lane";
    // Home again, it sets off along its lane once more.
    headless.RunFrames(140, 0.02f);
    EXPECT_LT(ant->GetPhysicsPosition().y, -30.0f);
}

TEST_F(BugMovementTest, AFlyerWalksItsFirstLinkAtEightyPercentThenTakesOffAtTheFlyHeight)
{
    ceBug* bee = Spawn("bee");
    ASSERT_TRUE(RunUntil([&] { return bee->GetState() == bs_walk; }, 0.1f));
    // In 0.6 s at 16 it covers less than 10 of the 60 units to w1, so the checks below still see
    // it on its first link. Its target speed there is 0.8 x 20 = 16.
    headless.RunFrames(30, 0.02f);
    EXPECT_TRUE(bee->IsFollowingPath());
    EXPECT_FLOAT_EQ(16.0f, bee->GetTargetSpeed());
    EXPECT_EQ(ceBug::AnimSlotWalk, Slot(bee));
    ASSERT_TRUE(RunUntil([&] { return bee->IsFlying(); }, 10.0f));
    EXPECT_EQ(Point("w1"), bee->GetCurrentWaypoint()) << "takes off at the lane's second waypoint";
    EXPECT_FALSE(bee->IsFollowingPath());
    // Height counts towards negative z, so a "FlyHeight" of 40 is z = -40.
    EXPECT_FLOAT_EQ(-40.0f, bee->GetTargetPosition().z);
}

TEST_F(BugMovementTest, AFlyingMeleeBugHitsInEveryAttack)
{
    ceBug* wasp = Spawn("wasp");
    ceBug* hornet = world->SpawnBug("hornet", 1, 0, false, true);
    for (ceBug* bug : {wasp, hornet})
    {
        // Neither bug has walked its first link, so both are put into free flight by hand, as a
        // real take-off would leave them.
        cBugSetters::SetFlying(bug, true);
        bug->SetProperty("Save_FollowPathOn", 0.0f);
        bug->SetWaypoints(nullptr);
    }
    // They start 60 apart at the same height: within the wasp's sight of 100 but far outside its
    // bite, so it has to fly there first.
    wasp->SetPosition(cVector3(0.0f, -100.0f, -40.0f));
    hornet->SetPosition(cVector3(0.0f, -160.0f, -40.0f));
    cBugSetters::SetFreezeTimer(hornet, 1000.0f);
    // It chases the hornet into melee ...
    wasp->SetState(bs_walk);
    // The loop below relies on starting inside an attack, with the hornet not yet bitten or its
    // health read after the bite.
    ASSERT_TRUE(RunUntil([&] { return wasp->GetState() == bs_melee; }, 10.0f));
    // ... and every attack that follows lands its one hit frame.
    int attacks = 0;
    float health = hornet->GetHealth();
    std::vector<float> hits;
    // The wasp is already in its first attack, so that one is not counted as a new start; this is
    // why attacks + 1 is expected below.
    bool attacking = true;
    for (int frame = 0; frame < 1000; ++frame)
    {
        headless.RunFrames(1, 0.02f);
        const bool nowAttacking = wasp->GetState() == bs_melee;
        // Counts the change into melee, not the frames spent in it, so a long attack still counts
        // once.
        if (nowAttacking && !attacking)
            ++attacks;
        attacking = nowAttacking;
        // A change of health within one frame is recorded as one hit. Two bites in the same frame
        // would appear as a single 6 and fail the check for 3 at the end.
        if (hornet->GetHealth() != health)
        {
            hits.push_back(health - hornet->GetHealth());
            health = hornet->GetHealth();
        }
    }
    // Guards against a run with hardly any attacks, in which the comparison below would say
    // little.
    ASSERT_GE(attacks, 4);
    // The tolerance of one covers the ends of the run: the last attack may be cut off before its
    // hit frame, and the first may have bitten before the counting began.
    EXPECT_NEAR(attacks + 1, static_cast<int>(hits.size()), 1) << "one hit per attack";
    for (float hit : hits)
        EXPECT_FLOAT_EQ(3.0f, hit);
}

TEST_F(BugMovementTest, AHoveringFlyerPicksItsNextFlightTargetOverTheField)
{
    // The variable is called bee, but the kind is the hornet.
    ceBug* bee = world->SpawnBug("hornet", 0, 0, false, true);
    cBugSetters::SetFlying(bee, true);
    bee->SetPosition(cVector3(0.0f, -100.0f, -40.0f));
    for (int i = 0; i < 50; ++i)
    {
        // The update leaves the bug walking to its new target, so each round puts it back into
        // waiting with no time left. One update then ends the wait and picks again; 50 rounds give
        // the limits below a fair number of targets to hold for.
        bee->SetState(bs_wait);
        cBugSetters::SetWait(bee, 0.0f);
        bee->Update(0.01f, 0.02f);
        ASSERT_EQ(bs_walk, bee->GetState());
        const cVector3 target = bee->GetTargetPosition();
        // x in Ox - 0.2 W .. Ox + 0.15 W, y in Oy - 0.3 H .. Oy + 0.3 H, at the fly height.
        EXPECT_GE(target.x, 10.0f - 80.0f);
        // With "Offset" 10 -150, "Width" 400 and "Height" 600 the targets lie in x from -70 to 70
        // and y from -330 to 30, the upper ends excluded.
        EXPECT_LT(target.x, 10.0f + 60.0f);
        EXPECT_GE(target.y, -150.0f - 180.0f);
        EXPECT_LT(target.y, -150.0f + 180.0f);
        EXPECT_FLOAT_EQ(-40.0f, target.z);
    }
}

TEST_F(BugMovementTest, AReturningFlyerFliesBackToItsLaneAndLandsThere)
{
    ceBug* bee = Spawn("bee");
    ASSERT_TRUE(RunUntil([&] { return bee->IsFlying(); }, 10.0f));
    // A second of free flight takes the bee away from the lane, so there is a way back to fly.
    headless.RunFrames(50, 0.02f);
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("Nectar", "NECTAR"));
    nectar->GiveToBug(bee);
    ASSERT_TRUE(bee->IsReturning());
    // Following its path again is the sign of landing, since taking off ended it.
    ASSERT_TRUE(RunUntil([&] { return bee->IsFollowingPath(); }, 30.0f)) << "landed on its lane";
    EXPECT_FALSE(bee->IsFlying());
    const ceWayPoint* landing = bee->GetCurrentWaypoint();
    ASSERT_NE(nullptr, landing);
    // The test does not fix which waypoint the bee lands at, only that its flight target was close
    // to the one it then stands for.
    EXPECT_LT((bee->GetTargetPosition() - landing->GetPosition()).Length(), 5.0f);
}

TEST_F(BugMovementTest, AnEnemyWalkerRaisesTheHiveAlarmShowsItsBaseTextAndStrikes)
{
    cePlayer* player = world->GetPlayer(0);
    const float hive = player->GetHiveHealth();
    // Side 1 starts at S1 and walks the lane backwards, by w4, w3, w2 and w1 to S0.
    ceBug* beetle = world->SpawnBug("beetle", 1, 0, false, true);
    // Clearing the record after the spawn makes sure the alarm sound found below was played on the
    // way.
    headless.Sounds().Clear();
    // Choosing the second-last waypoint, w1, at w2.
    ASSERT_TRUE(RunUntil([&] { return beetle->GetWarningTime() > 0.0f; }, 20.0f));
    EXPECT_EQ(Point("w2"), beetle->GetCurrentWaypoint());
    EXPECT_EQ(cInterpreter::GetText("GUI_DANGER"), beetle->GetWarningText()->GetText());
    EXPECT_EQ(0xFF0000u, beetle->GetWarningColour());
    EXPECT_TRUE(Heard("sfx/danger_02"));
    // Choosing the last, the start S0, at w1.
    ASSERT_TRUE(RunUntil([&] { return beetle->GetTextDuration() > 0.0f; }, 10.0f));
    EXPECT_EQ(Point("w1"), beetle->GetCurrentWaypoint());
    EXPECT_FLOAT_EQ(7.0f, beetle->GetTextDuration());
    EXPECT_EQ(cInterpreter::GetText("GUI_WELCOME"), beetle->GetFloatingText()->GetText());
    // The strike uses up the beetle: it dies on reaching S0, and the hive loses one point.
    ASSERT_TRUE(RunUntil([&] { return beetle->GetState() == bs_dead; }, 10.0f));
    EXPECT_FLOAT_EQ(hive - 1.0f, player->GetHiveHealth());
    EXPECT_TRUE(world->FindStart(0, 0)->IsBurning());
}

TEST_F(BugMovementTest, AStrikeDuringTheCreditsOnlyRemovesTheBug)
{
    cLevel* level = headless.Game().GetLevel();
    const float base = level->GetEnemyBaseHP();
    ceBug* beetle = Spawn("beetle");
    // Set down 30 units before S1, about 1.5 s of walking, so the credits are already running when
    // it strikes.
    PutOnLink(beetle, Point("w4"), static_cast<ceWayPoint*>(world->FindStart(1, 0)), cVector3(0.0f, -270.0f, 0.0f));
    // The name is kept because the bug is gone after the strike and its pointer must not be used
    // then; the wait looks it up by name instead.
    const cString name = beetle->GetName();
    level->StartCredits();
    ASSERT_TRUE(RunUntil([&] { return world->FindChild(name) == nullptr; }, 10.0f));
    EXPECT_EQ(base, level->GetEnemyBaseHP());
    EXPECT_FALSE(world->FindStart(1, 0)->IsBurning());
}

TEST_F(BugMovementTest, ARhinoBeetleChargesAtAWalkerOutOfReach)
{
    ceBug* rhino = Spawn("rhinobeetle");
    // The beetle stands 40 units straight ahead: too far for the melee distance of 2, well within
    // the ranged distance of 100.
    PutOnLink(rhino, Point("w1"), Point("w2"), cVector3(0.0f, -70.0f, 0.0f));
    Obstacle("beetle", 1, cVector3(0.0f, -110.0f, 0.0f));
    rhino->Update(0.01f, 0.02f);
    EXPECT_TRUE(rhino->IsCharging());
    EXPECT_FLOAT_EQ(4.0f, rhino->GetTextDuration());
    EXPECT_EQ(cInterpreter::GetText("GUI_CHARGE"), rhino->GetFloatingText()->GetText());
    // The first update starts the charge; the second is the one that sets the speed, 4 x 20 = 80.
    rhino->Update(0.01f, 0.02f);
    EXPECT_FLOAT_EQ(80.0f, rhino->GetTargetSpeed()) << "four times its speed";
    EXPECT_FLOAT_EQ(4.0f, rhino->GetTextDuration()) << "shown once";
}

TEST_F(BugMovementTest, ABigBangBugBlowsItselfUpAtAWalkerButNotAtAFlyer)
{
    struct Case
    {
        const char* enemy;
        bool flying;
        int state;
    };
    const Case cases[] = {{"beetle", false, bs_dying}, {"hornet", true, bs_walk}};
    for (const Case& c : cases)
    {
        ceBug* bomb = Spawn("bigbangbug");
        PutOnLink(bomb, Point("w1"), Point("w2"), cVector3(0.0f, -70.0f, 0.0f));
        // At 4 units apart the two bugs, each of radius 2, just touch. The hornet is put on the
        // ground as well, so it is the flying flag and not its height that spares it.
        ceBug* enemy = Obstacle(c.enemy, 1, cVector3(0.0f, -74.0f, 0.0f));
        cBugSetters::SetFlying(enemy, c.flying);
        bomb->Update(0.01f, 0.02f);
        EXPECT_EQ(c.state, bomb->GetState()) << c.enemy;
        EXPECT_FLOAT_EQ(c.flying ? 0.0f : 8.0f, bomb->GetTextDuration()) << c.enemy;
        world->DeleteEntity(bomb);
        world->DeleteEntity(enemy);
        headless.RunFrames(1, 0.02f);
    }
}

TEST_F(BugMovementTest, InARescueLevelEnemiesOnTheGroundGuardTheirPlace)
{
    cModule::Execute(headless.Game().GetLevel(), "sp \"Type\" \"rescue\"");
    // A walker on its lane stops without a target in sight.
    ceBug* guard = world->SpawnBug("beetle", 1, 0, false, true);
    // Side 1 walks towards S0, so its link runs from w3 to w2.
    PutOnLink(guard, Point("w3"), Point("w2"), cVector3(0.0f, -170.0f, 0.0f));
    guard->Update(0.01f, 0.02f);
    EXPECT_EQ(bs_wait, guard->GetState());
    // A flyer that has not taken off waits as a guard too, with its short wait.
    ceBug* flyer = world->SpawnBug("bee", 1, 0, false, true);
    flyer->SetState(bs_wait);
    cBugSetters::SetWait(flyer, 0.0f);
    flyer->Update(0.01f, 0.02f);
    EXPECT_EQ(bs_wait, flyer->GetState());
    EXPECT_FLOAT_EQ(0.1f, flyer->GetWait());
    // A guard that was attacked moves on.
    cBugSetters::SetAlertTime(guard, 6.0f);
    cBugSetters::SetWait(guard, 0.0f);
    guard->SetState(bs_walk);
    guard->Update(0.01f, 0.02f);
    EXPECT_EQ(bs_walk, guard->GetState());
}

TEST_F(BugMovementTest, AReturningBugStepsAsideForOneOfItsSideComingTheOtherWay)
{
    ceBug* ant = Spawn("ant");
    PutOnLink(ant, Point("w3"), Point("w2"), cVector3(0.0f, -170.0f, 0.0f));
    ant->SetReturning(true);
    // The beetle is 32 units ahead of the ant and on the same link in the other direction. Its
    // place and its share of the link are set separately and must agree: w2 at -120 less 0.3 x 60
    // gives -138.
    ceBug* beetle = Obstacle("beetle", 0, cVector3(0.0f, -138.0f, 0.0f));
    beetle->SetWaypoints(Point("w2"));
    cBugSetters::SetNextWaypoint(beetle, Point("w3"));
    cBugSetters::SetWaypointPercent(beetle, 0.3f);
    ant->Update(0.01f, 0.02f);
    // The ant walks towards positive y, so it keeps going forward while swerving to positive x;
    // normalized this is about (0.573, 0.819).
    cVector3 aside(0.7f, 1.0f, 0.0f);
    aside.Normalize();
    EXPECT_NEAR(aside.x, ant->GetTargetDirection().x, 1e-4f);
    EXPECT_NEAR(aside.y, ant->GetTargetDirection().y, 1e-4f);
}

TEST_F(BugMovementTest, FlyersEnterTheirSpecialAttackFromFreeFlight)
{
    struct Case
    {
        const char* flyer;
        const char* enemy;
        int state;
    };
    const Case cases[] = {
        {"bomberbee", "beetle", bs_special},
        {"bomberbee", "ant", bs_walk}, // a gatherer is never bombed
        {"wasphero", "beetle", bs_special},
    };
    for (const Case& c : cases)
    {
        // The enemy is 20 units ahead and 40 below, about 45 away and so well inside the
        // "AirDistance" of 100. Only the kinds of flyer and enemy differ between the cases.
        ceBug* flyer = InFlight(c.flyer, cVector3(0.0f, -100.0f, -40.0f));
        ceBug* enemy = Obstacle(c.enemy, 1, cVector3(0.0f, -120.0f, 0.0f));
        flyer->Update(0.01f, 0.02f);
        EXPECT_EQ(c.state, flyer->GetState()) << c.flyer << " over " << c.enemy;
        world->DeleteEntity(flyer);
        world->DeleteEntity(enemy);
        headless.RunFrames(1, 0.02f);
    }
}

TEST_F(BugMovementTest, AGathererTakingNectarSaysSoUnlessItIsTalkingAlready)
{
    ceBug* ant = Spawn("ant");
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("Nectar", "NECTAR"));
    nectar->GiveToBug(ant);
    EXPECT_FLOAT_EQ(4.0f, ant->GetTextDuration());
    EXPECT_EQ(cInterpreter::GetText("GUI_YUMMIE"), ant->GetFloatingText()->GetText());

    ceBug* talker = Spawn("ant");
    // The 9 differs from the 4 a nectar text gets, so the duration alone shows which of the two
    // texts is still up.
    talker->ShowText("x", 9.0f, 0.0f, 0.0f);
    auto* another = static_cast<ceNectar*>(world->SpawnEntity("Nectar", "NECTAR"));
    another->GiveToBug(talker);
    EXPECT_FLOAT_EQ(9.0f, talker->GetTextDuration());
}
