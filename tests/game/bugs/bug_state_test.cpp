// The bug's state machine, movement, launching and damage in a headless game on one straight lane
// from side 0's start to side 1's: walking, queueing, the strike on the enemy start, a gatherer
// bringing nectar home, the frame's timers, freezing and poison, the damage, kill and death rules,
// the essence drop, the launch from a start gizmo and the keyboard player's keys, and the references
// that a deletion clears.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/bugs/Bug.h"
#include "game/entities/Essence.h"
#include "game/entities/GameGizmo.h"
#include "game/entities/Nectar.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/bugs/BugFieldFixture.h"
#include "game/support/WorldPointer.h"
#include "game/support/BugSetters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// S0 (0, 0) -> w1 -> w2 -> w3 -> S1 (0, -240), 60 apart along y; w2 stands 10 aside, so that a bug
// turning back there never faces exactly away from its way.
const char* const LaneWorld =
    "SpawnEntity \"S0\" \"START\"\r\nSpawnEntity \"S1\" \"START\"\r\n"
    "SpawnEntity \"w1\" \"WAYPOINT\"\r\nSpawnEntity \"w2\" \"WAYPOINT\"\r\nSpawnEntity \"w3\" \"WAYPOINT\"\r\n"
    "> \"S0\"\r\n\tConnectTo \"w1\"\r\n\tsp \"Direction\" 0 -1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 0 0\r\n"
    "\tsp \"SideID\" 0\r\n\t<\r\n"
    "> \"S1\"\r\n\tsp \"Direction\" 0 1 0\r\n\tsp \"Index\" 0\r\n\tsp \"Position\" 0 -240 0\r\n\tsp \"SideID\" 1\r\n\t<\r\n"
    "> \"w1\"\r\n\tConnectTo \"w2\"\r\n\tsp \"Position\" 0 -60 0\r\n\t<\r\n"
    "> \"w2\"\r\n\tConnectTo \"w3\"\r\n\tsp \"Position\" 10 -120 0\r\n\t<\r\n"
    "> \"w3\"\r\n\tConnectTo \"S1\"\r\n\tsp \"Position\" 0 -180 0\r\n\t<\r\n";

// Fixture that starts each test on the lane above with six small bug kinds. A kind's script sets
// only what the tests depend on and leaves the rest at the defaults, so the stinkbug, for example,
// starts with 100 health.
class BugStateTest : public BugLaneTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT leaves only the function it stands in, so a failed preparation ends
        // SetUp here, before a game without its files is started.
        ASSERT_TRUE(headless.Prepare());
        StartOnLane(LaneWorld,
                    {{"ant", "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"Speed\" 20\r\nsp \"InitialHealth\" 10\r\n"},
                     {"gatherer", "sp \"Mass\" 1\r\nsp \"Radius\" 2\r\nsp \"Speed\" 20\r\nsp \"CanGather\" 1\r\n"},
                     {"bigbangbug", "sp \"Radius\" 2\r\n"},
                     {"stinkbug", "sp \"Radius\" 2\r\n"},
                     {"bee", "sp \"Radius\" 2\r\nsp \"InitialHealth\" 10\r\nsp \"MeleeDamage\" 1\r\n"
                             "sp \"SpecialDamage\" 7\r\n"},
                     {"flyer", "sp \"Radius\" 2\r\nsp \"CanFly\" 1\r\n"}});
        // StartOnLane may record a fatal failure and still return here, so the world is looked at
        // only when none was recorded.
        if (!HasFatalFailure())
        {
            // Side 1's start is the strike target that later tests use without a null check.
            ASSERT_NE(nullptr, world->FindStart(1, 0));
        }
    }

    // Looks a bug up by name. Tests that wait for a deletion use this because the bug's pointer
    // dangles once the world has removed it.
    bool Exists(const char* name) { return world->FindChild(name) != nullptr; }
};

} // namespace

// Follows one ant through its whole life. The lane is about 242 long, so at speed 20 the walk
// takes about 12 seconds, well inside the limit of 20.
TEST_F(BugStateTest, AnAntWalksItsLaneStrikesTheEnemyStartAndIsRemoved)
{
    cLevel* level = headless.Game().GetLevel();
    // The enemy's points are read before the walk, since the strike is checked as a difference:
    // the default HiveDamage of 1 takes exactly one point.
    const float base = level->GetEnemyBaseHP();
    ceBug* ant = Spawn("ant");
    ASSERT_NE(nullptr, ant);
    EXPECT_EQ(bs_new, ant->GetState());
    ASSERT_TRUE(RunUntil([&] { return ant->GetState() == bs_walk; }, 0.1f));
    // The current waypoint is the one the bug has last passed, so w2 shows up after about 121 of
    // the way, some 6 seconds at full speed.
    EXPECT_TRUE(RunUntil([&] { return ant->GetCurrentWaypoint() == world->FindChild("w2"); }, 10.0f));
    ASSERT_TRUE(RunUntil([&] { return !Exists("ant"); }, 20.0f)) << "the struck ant is deleted";
    EXPECT_FLOAT_EQ(base - 1.0f, level->GetEnemyBaseHP());
    EXPECT_TRUE(world->FindStart(1, 0)->IsBurning());
    EXPECT_EQ(1, world->GetPlayer(0)->bugsCreated);
}

// Sends three ants at the same enemy start and lets the last one's removal mark the end, by which
// time all three strikes must have been counted.
TEST_F(BugStateTest, TheThirdStrikeOnOneStartAwardsTheMedalOnce)
{
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i)
    {
        ceBug* ant = Spawn("ant");
        ASSERT_NE(nullptr, ant);
        // The name is copied into a string while the ant is alive, because a pointer into the bug
        // would not outlast its deletion after the strike.
        names.push_back(static_cast<const char*>(ant->GetName()));
        // 60 frames of 0.02 are 1.2 seconds, in which an ant at speed 20 gets about 24 ahead
        // before the next one is sent.
        headless.RunFrames(60, 0.02f);
    }
    ASSERT_TRUE(RunUntil([&] { return !Exists(names[2].c_str()); }, 30.0f));
    EXPECT_EQ(3, world->FindStart(1, 0)->GetStrikeCount());
    EXPECT_TRUE(world->GetInterface()->HasMedal(9));
}

// Checks the spacing rule between two bugs on one link without running the game: positions are set
// by hand and a single Update of the rear bug makes the decision.
TEST_F(BugStateTest, ARearBugSlowsFrom30AndQueuesWithin20)
{
    ceBug* front = Spawn("ant");
    ceBug* rear = Spawn("ant");
    front->SetPosition(cVector3(0.0f, -100.0f, 0.0f));
    // The freeze far outlasts the two short updates. The front bug itself is not updated here, so
    // it stays an obstacle at y -100.
    cBugSetters::SetFreezeTimer(front, 100.0f);
    for (ceBug* bug : {front, rear})
    {
        // Both bugs need the walking state and the same link, w1 to w2, for one to count as being
        // ahead of the other.
        bug->SetState(bs_walk);
        bug->SetWaypoints(static_cast<ceWayPoint*>(world->FindChild("w1")));
        cBugSetters::SetNextWaypoint(bug, static_cast<ceWayPoint*>(world->FindChild("w2")));
        bug->SetDirection(cVector3(0.0f, -1.0f, 0.0f));
    }
    // The lane order counts by the share of the link walked, which a frozen bug does not update.
    cBugSetters::SetWaypointPercent(front, 40.0f / 60.0f);
    // 25 behind the front bug, between the limits of 20 and 30. The target speed falls in a
    // straight line from 20 at distance 30 to 0 at 18, so here it is (25 - 18) * 20 / 12, about
    // 11.7.
    rear->SetPosition(cVector3(0.0f, -75.0f, 0.0f));
    rear->Update(0.01f, 0.02f);
    EXPECT_EQ(bs_walk, rear->GetState());
    // The distance is measured after the update, in which the rear bug may already have moved a
    // little, hence the tolerance of 0.5.
    EXPECT_NEAR((rear->DistanceTo(front) - 18.0f) * 20.0f / 12.0f, rear->GetTargetSpeed(), 0.5f);
    // Now only 15 apart, which is under the queueing distance of 20, so the bug stops walking and
    // waits instead of slowing further.
    rear->SetPosition(cVector3(0.0f, -85.0f, 0.0f));
    rear->Update(0.01f, 0.02f);
    EXPECT_EQ(bs_wait, rear->GetState());
    // Only the bounds of the wait are checked, not one exact length.
    EXPECT_GE(rear->GetWait(), 1.5f);
    EXPECT_LE(rear->GetWait(), 3.0f);
}

// Hands the gatherer its nectar in mid-lane, so that it has to turn round and walk back to its own
// start before anything is credited.
TEST_F(BugStateTest, AGathererBringsItsNectarHome)
{
    cePlayer* player = world->GetPlayer(0);
    ceBug* gatherer = Spawn("gatherer");
    ASSERT_TRUE(RunUntil([&] { return gatherer->GetCurrentWaypoint() == world->FindChild("w2"); }, 10.0f));
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("Nectar", "NECTAR"));
    nectar->GiveToBug(gatherer);
    // Counted after the nectar has been handed over, so that the rise of 3 can come only from what
    // happens on the way home and at the start.
    const int before = player->GetNectarCount();
    const bool home = RunUntil([&] { return player->GetNectarCount() == before + 3; }, 20.0f);
    ASSERT_TRUE(home);
    // The delivery must undo both halves of the errand, the carried nectar and the returning
    // state, and it leaves the gatherer alive.
    EXPECT_EQ(nullptr, gatherer->GetCarriedNectar());
    EXPECT_FALSE(gatherer->IsReturning());
}

// Steps one ant by hand through freezing, thawing and two poisonings. The second argument of
// Update is the time that the wait, freeze and poison timers and the poison's damage go by.
TEST_F(BugStateTest, AFrozenBugCountsItsTimersButNeitherDecidesNorMovesNorSuffersPoison)
{
    ceBug* ant = Spawn("ant");
    ceBug* poisoner = Spawn("ant", 1);
    // The arguments are damage, freeze time, poison time and the attacker: no direct damage,
    // frozen for 1 second, poisoned for 4.
    ant->ReceiveDamage(0.0f, 1.0f, 4.0f, poisoner);
    cBugSetters::SetWait(ant, 1.0f);
    // Copied before the update, so that a move by the frozen bug would show as a difference.
    const cVector3 at = ant->GetPhysicsPosition();
    ant->Update(0.01f, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, ant->GetWait());
    EXPECT_FLOAT_EQ(0.5f, ant->GetFreezeTimer());
    EXPECT_FLOAT_EQ(4.0f, ant->GetPoisonTimer()) << "poison waits while frozen";
    EXPECT_FLOAT_EQ(10.0f, ant->GetHealth());
    EXPECT_EQ(bs_new, ant->GetState());
    EXPECT_EQ(at.y, ant->GetPhysicsPosition().y);

    // This frame uses up the last 0.5 of the freeze but still counts as frozen: no poison is taken
    // in it, or the health after the next step would be 7 and not 8.
    ant->Update(0.01f, 0.5f); // thaws
    ant->Update(0.01f, 1.0f);
    EXPECT_NEAR(8.0f, ant->GetHealth(), 1e-4f) << "2 per second";
    // The first of these steps takes 2 * 2 and brings the health from 8 to 4, with 1 second of
    // poison left. The second step is longer than that rest, so the poison ends in it without
    // further damage.
    ant->Update(0.01f, 2.0f);
    ant->Update(0.01f, 2.0f);
    EXPECT_NEAR(4.0f, ant->GetHealth(), 1e-4f) << "the poison ran out";
    // The 4 health left last two steps of 1 second at 2 per second. The remaining three steps run
    // on a bug already dead and must neither credit the kill again nor disturb its state.
    ant->ReceiveDamage(0.0f, 0.0f, 5.0f, poisoner);
    for (int i = 0; i < 5; ++i)
        ant->Update(0.01f, 1.0f);
    // Without a hurt animation the death fall ends in the frame it starts.
    EXPECT_EQ(bs_dead, ant->GetState());
    EXPECT_EQ(1, poisoner->GetKills()) << "the poisoner is credited once";
    EXPECT_EQ(nullptr, ant->GetPoisoner());
}

// Table of single hits on a walking bug. Each row gives the three inputs of ReceiveDamage and then
// what the bug must show afterwards.
TEST_F(BugStateTest, DamageCases)
{
    struct Case
    {
        const char* what;
        const char* kind;
        float damage, freeze, poison;
        // Damage above 0 sets the alert time to 6 and the highlight to 5, while a hit of 0 leaves
        // them at 2 and 0.
        float health, poisonTimer, freezeTimer, alertTime, highlight;
        int state;
    };
    // Health stops at 0: a hit of 30 on 10 health does not give -20. The stinkbug goes from its
    // default 100 to 99 and takes the freeze of 3, but its poison timer stays at 0.
    const Case cases[] = {
        {"a hit of 0", "ant", 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 2.0f, 0.0f, bs_walk},
        {"a hit", "ant", 3.0f, 0.0f, 0.0f, 7.0f, 0.0f, 0.0f, 6.0f, 5.0f, bs_walk},
        {"a killing hit", "ant", 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 6.0f, 5.0f, bs_dying},
        {"a bigbangbug dies of anything", "bigbangbug", 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f, 0.0f, bs_dying},
        {"a stinkbug is immune to poison, not to freezing", "stinkbug", 1.0f, 3.0f, 10.0f, 99.0f, 0.0f, 3.0f, 6.0f,
         5.0f, bs_walk},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ceBug* bug = Spawn(c.kind);
        // Set to walking so that a surviving bug can be told from one that the hit has put into
        // bs_dying.
        bug->SetState(bs_walk);
        // The attacker may be null: damage, freezing and death must all work without anyone to
        // credit.
        bug->ReceiveDamage(c.damage, c.freeze, c.poison, nullptr);
        EXPECT_FLOAT_EQ(c.health, bug->GetHealth());
        EXPECT_EQ(c.poisonTimer, bug->GetPoisonTimer());
        EXPECT_EQ(c.freezeTimer, bug->GetFreezeTimer());
        EXPECT_EQ(c.alertTime, bug->GetAlertTime());
        EXPECT_EQ(c.highlight, bug->GetHitHighlightTime());
        EXPECT_EQ(c.state, bug->GetState());
        // Holds for every row, so even a hit of 0 counts as a conflict.
        EXPECT_TRUE(bug->HadConflict());
        // Removed so that the next row does not share the lane with the bug of this one.
        world->DeleteEntity(bug);
    }
}

// Collects three smaller damage rules: states that ignore damage, the bee that changes its melee
// damage when weak, and which of two poisons counts.
TEST_F(BugStateTest, DyingDeadAndTrappedBugsTakeNoDamageAndAWeakBeeStings)
{
    // Each ant has 10 health, so a hit of 5 would show at once if one of these states let it
    // through.
    for (int state : {bs_dying, bs_dead, bs_trapped})
    {
        ceBug* bug = Spawn("ant");
        bug->SetState(state);
        bug->ReceiveDamage(5.0f, 0.0f, 0.0f, nullptr);
        EXPECT_EQ(10.0f, bug->GetHealth()) << state;
    }
    ceBug* bee = Spawn("bee");
    // Leaves 5.1 of the bee's 10 health. The next hit of 0.1 brings it to 5, where the melee
    // damage changes from MeleeDamage, 1, to SpecialDamage, 7.
    bee->ReceiveDamage(4.9f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(1.0f, bee->GetMeleeDamage()) << "at 5.1 it does not";
    bee->ReceiveDamage(0.1f, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(7.0f, bee->GetMeleeDamage());
    // A second, shorter poison changes neither time nor poisoner.
    ceBug* first = Spawn("ant", 1);
    ceBug* second = Spawn("ant", 1);
    ceBug* victim = Spawn("ant");
    victim->ReceiveDamage(0.0f, 0.0f, 5.0f, first);
    victim->ReceiveDamage(0.0f, 0.0f, 3.0f, second);
    EXPECT_EQ(5.0f, victim->GetPoisonTimer());
    EXPECT_EQ(first, victim->GetPoisoner());
}

// Presets one counter per row so that a single kill brings it to the medal's count: 24 battles won
// become 25, or 4 wins in a row become 5.
TEST_F(BugStateTest, KillMedalThresholds)
{
    struct Case
    {
        const char* killer;
        const char* victim;
        int battles, winsInRow, airBattles, bombed, kills;
        int medal;
    };
    // The kinds matter as well as the counters: the air battle row needs two flyers, and the
    // bombing row a flyer that kills a walking ant.
    const Case cases[] = {
        {"ant", "ant", 24, 0, 0, 0, 0, 3},    {"ant", "ant", 0, 4, 0, 0, 0, 6},
        {"flyer", "flyer", 0, 0, 2, 0, 0, 4}, {"flyer", "ant", 0, 0, 0, 4, 0, 5},
        {"ant", "ant", 0, 0, 0, 0, 4, 7},
    };
    cGameInterface* ui = world->GetInterface();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.medal);
        // Takes back the medals of the row before, without which a medal already held could hide a
        // kill that awards nothing.
        ui->Reset();
        ui->SetState(cGameInterface::hs_playing);
        cePlayer* player = world->GetPlayer(0);
        // All four counters are written for every row because the player outlives the row, and the
        // kill of one row would otherwise count towards the next.
        player->totalBattlesWon = c.battles;
        player->winsInRow = c.winsInRow;
        player->airBattlesWon = c.airBattles;
        player->bombed = c.bombed;
        ceBug* killer = Spawn(c.killer);
        ceBug* victim = Spawn(c.victim, 1);
        // Kills are counted on the bug itself and not on the player, so this value goes in through
        // the killer's saved property.
        killer->SetProperty("Save_Kills", static_cast<float>(c.kills));
        EXPECT_FALSE(ui->HasMedal(c.medal));
        killer->OnKilledEnemy(victim);
        EXPECT_TRUE(ui->HasMedal(c.medal));
    }
    // Medal 8: a third bug of side 0 that strikes without a battle.
    ui->Reset();
    ui->SetState(cGameInterface::hs_playing);
    world->GetPlayer(0)->reachedWithoutBattle = 2;
    Spawn("ant")->Die(true);
    EXPECT_TRUE(ui->HasMedal(8));
}

// Kills one enemy in place and checks what side 0 gains from it, then lets a second enemy die by
// striking, which must yield nothing.
TEST_F(BugStateTest, AKilledEnemyFansOutItsEssence)
{
    ceBug* enemy = Spawn("ant", 1);
    // A HiveDamage of 2.5 yields 3 essences: the fraction is not dropped.
    enemy->SetProperty("HiveDamage", 2.5f);
    enemy->SetPosition(cVector3(10.0f, -50.0f, 0.0f));
    enemy->SetDirection(cVector3(1.0f, 0.0f, 0.0f));
    const int before = world->GetPlayer(0)->GetEssenceCount();
    const int lost = world->GetPlayer(0)->bugsLost;
    enemy->Die(false);
    // The count goes up within Die itself; no frame runs between the death and this check.
    EXPECT_EQ(before + 3, world->GetPlayer(0)->GetEssenceCount());
    EXPECT_EQ(lost, world->GetPlayer(0)->bugsLost) << "an enemy's loss counts for no player here";
    std::vector<float> xs;
    for (const char* name : {"Essence", "Essence1", "Essence2"})
    {
        // The cast gives null both for a missing name and for an entity of another type, so one
        // check covers both. Further essences get a number after the name.
        auto* essence = dynamic_cast<ceEssence*>(world->FindChild(name));
        ASSERT_NE(nullptr, essence) << name;
    }
    // A struck enemy leaves nothing.
    ceBug* striker = Spawn("ant", 1);
    striker->Die(true);
    EXPECT_EQ(before + 3, world->GetPlayer(0)->GetEssenceCount());
}

// Covers the ways a launch can be refused. What they have in common is that nectar is paid and a
// bug counted only when one has really been made.
TEST_F(BugStateTest, ALaunchAtABurningOrWaitingStartOnlySoundsWrongAndAFailedSpawnCostsNothing)
{
    cePlayer* player = world->GetPlayer(0);
    ceBugInfo* card = player->FindCard("ant");
    ceStart* start = world->FindStart(0, 0);
    ASSERT_NE(nullptr, start);
    for (bool burning : {true, false})
    {
        // Emptied for each pass so that the count of one below refers to this launch alone.
        headless.Sounds().Clear();
        if (burning)
            start->StartBurning();
        else
            start->OnBugLaunched();
        ASSERT_NE(nullptr, card);
        player->SetSelectedBugInfo(card);
        const int nectar = player->GetNectarCount();
        world->LaunchBug(player, 0, start);
        ASSERT_EQ(1u, headless.Sounds().sounds.size());
        EXPECT_EQ("sfx/menu_wrong_01", headless.Sounds().sounds[0].name);
        EXPECT_EQ(nectar, player->GetNectarCount());
    }
    // Side 0 has a start of index 0 only, so index 7 finds none and the spawn returns null.
    EXPECT_EQ(nullptr, world->SpawnBug("ant", 0, 7, false, true)) << "no such start";
    EXPECT_EQ(0, player->bugsCreated);

    // A launch whose spawn makes no bug (here: the start the spawn finds burns) costs nothing.
    ceStart* other = world->FindStart(1, 0);
    // The launch is handed this new start, which does not refuse it, while the spawn comes upon
    // the burning one. That gets past the early refusal to the case where the spawn itself fails.
    ceStart* fresh = static_cast<ceStart*>(world->SpawnEntity("S0b", "START"));
    other->StartBurning();
    player->SetSelectedBugInfo(card);
    const int nectar = player->GetNectarCount();
    world->LaunchBug(player, 1, fresh);
    EXPECT_EQ(nectar, player->GetNectarCount());
    // The price, the card's reload and the clearing of the choice must all wait for a bug that
    // exists; here the card stays chosen and ready.
    EXPECT_TRUE(card->IsReloaded()) << "no reload started";
    EXPECT_EQ(card, player->GetSelectedBugInfo());
}

// Plays a launch through the mouse: the pointer has to rest on a gizmo first, and the click then
// acts on the gizmo pointed at.
TEST_F(BugStateTest, AClickOnAStartGizmoWithAChosenCardLaunches)
{
    cePlayer* player = world->GetPlayer(0);
    ceBugInfo* card = player->FindCard("ant");
    ASSERT_NE(nullptr, card);
    ceGameGizmo* own = nullptr;
    ceGameGizmo* enemy = nullptr;
    const cSearchList& gizmos = g_interpreter->GetGroup("GameGizmos")->GetMembers();
    // The gizmos are told apart by the side of the start they point to, since their order in the
    // group is not relied on.
    for (int i = 0; i < gizmos.GetCount(); ++i)
    {
        auto* gizmo = static_cast<ceGameGizmo*>(static_cast<cModule*>(gizmos.GetAt(i)));
        (gizmo->GetTarget()->GetSideId() == 0 ? own : enemy) = gizmo;
    }
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, enemy);
    player->SetSelectedBugInfo(card);
    // The enemy's start shows no gizmo to point at in a one-player game: a click there launches nothing.
    EXPECT_FALSE(HoverOver(*world, enemy, 0.02f));
    world->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(0, player->bugsCreated) << "the enemy's start";
    // The hover must succeed before the click, or the launch below would have no start to go to.
    ASSERT_TRUE(HoverOver(*world, own, 0.02f));
    const int nectar = player->GetNectarCount();
    world->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
    EXPECT_EQ(1, player->bugsCreated);
    // A launch uses up the choice. The zoom check further down relies on this, as it needs a
    // player with no card chosen.
    EXPECT_EQ(nullptr, player->GetSelectedBugInfo());
    // Price is read as a float property but nectar is counted in whole numbers, hence the cast.
    EXPECT_EQ(nectar - static_cast<int>(card->GetProperty("Price")), player->GetNectarCount());
    // The right button zooms while no card is chosen.
    world->OnEvent(nullptr, 3, 0, 2.0f, 0.0f, nullptr);
    EXPECT_TRUE(world->IsZoomHeld());
    world->OnEvent(nullptr, 4, 0, 2.0f, 0.0f, nullptr);
    EXPECT_FALSE(world->IsZoomHeld());
}

// Bugs and nectar point at each other, and a poisoned bug at its poisoner. Deleting either end
// must set the other's pointer to null, which is checked here from both ends.
TEST_F(BugStateTest, DeletingABugClearsThePoisonerAndTheNectarsCarrier)
{
    ceBug* victim = Spawn("ant");
    ceBug* poisoner = Spawn("ant", 1);
    ceBug* carrier = Spawn("gatherer");
    victim->ReceiveDamage(0.0f, 0.0f, 5.0f, poisoner);
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("Nectar", "NECTAR"));
    nectar->GiveToBug(carrier);
    world->DeleteEntity(poisoner);
    world->DeleteEntity(carrier);
    EXPECT_EQ(nullptr, victim->GetPoisoner());
    EXPECT_EQ(nullptr, nectar->GetCarrier());
    // The poison is still running at this point, so the update has to deal with it although there
    // is no poisoner any more.
    victim->Update(0.01f, 0.5f); // reads no freed bug (sanitizer build)
    ceBug* holder = Spawn("gatherer");
    auto* held = static_cast<ceNectar*>(world->SpawnEntity("Nectar2", "NECTAR"));
    held->GiveToBug(holder);
    world->DeleteEntity(held);
    EXPECT_EQ(nullptr, holder->GetCarriedNectar());
}

// In a two-player game a typed letter picks the start by index: a means 0, in either case. The
// other letters tried name no start of side 0, so nothing is launched.
TEST_F(BugStateTest, TheKeyboardPlayersLettersChooseStartIndices)
{
    headless.Game().SetTwoPlayer(true);
    cePlayer* player = world->GetPlayer(0);
    ceBugInfo* card = player->FindCard("ant");
    ASSERT_NE(nullptr, card);
    struct Case
    {
        int character;
        int created; // side 0 has one start, index 0
    };
    const Case cases[] = {{'a', 1}, {'A', 1}, {'b', 0}, {'D', 0}, {'e', 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.character);
        // The launch of an earlier row leaves the start waiting, and a waiting start refuses the
        // next one, so frames are run until it is free.
        while (world->FindStart(0, 0)->IsWaiting())
            headless.RunFrames(1, 0.02f);
        // The card's reload from the row before is ended by hand, and the card is chosen again
        // because a successful launch clears the choice.
        card->SetReloadTimer(0.0f);
        player->SetSelectedBugInfo(card);
        const int before = player->bugsCreated;
        // The character code travels in the event's float argument.
        world->OnEvent(nullptr, 13, 0, static_cast<float>(c.character), 0.0f, nullptr);
        EXPECT_EQ(before + c.created, player->bugsCreated);
    }
    player->SetSelectedBugInfo(card);
    world->OnEvent(nullptr, 13, 0, 32.0f, 0.0f, nullptr);
    EXPECT_EQ(nullptr, player->GetSelectedBugInfo()) << "space cancels the choice";
}
