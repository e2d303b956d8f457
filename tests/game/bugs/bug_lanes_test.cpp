// A bug's targeting and lane following on lane networks built in a headless game with a level
// loaded: the target search's exclusions, elements, air reach and ties by name, the strongest enemy,
// the direction of travel, the neighbours on the lane, the rating of a way (water, bugs, nectar,
// forks) and the placing further along a lane, cyclic lanes included.
#include "engine/core/Interpreter.h"
#include "game/bugs/Bug.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/BugSetters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace
{

// Builds small lane networks by hand in a headless game and asks single bugs what they would
// target, follow or rate, comparing the answers by name. The fixture loads a bare level once per
// test, and the tests then spawn waypoints, bugs and nectar through its helpers. No frame is run
// between the steps, so positions, states and waypoints stay as the test set them until it changes
// them or calls a bug's method. Table-driven tests delete all entities before each case, so
// pointers from one case must not be used in the next. The last test checks the lane search
// against a plain walk over a random crowd.
struct cBugSpec
{
    // Only borrowed: the crowd test passes the c_str() of a local string, which is alive until
    // MakeBug has returned.
    const char* name;
    const char* kind;
    int side;
    cVector3 position;
    // With these defaults a spec of four values is a walking bug on the ground.
    int state = bs_walk;
    // Separate from the kind's CanFly: a "flyer" with false here is a flyer that has landed, which
    // the target search treats differently.
    bool flying = false;
};

class BugLanesTest : public testing::Test
{
protected:
    // The order matters: the scripts are written after Prepare and before the game starts, and the
    // level is checked only once the jobs behind LoadLevel are finished.
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        // The level names the world "empty", so a script of that name has to exist too, even with
        // nothing in it.
        headless.WriteFile("Scripts/Levels/lanes.zsc", "sp \"Type\" \"battle\"\r\nsp \"World\" \"empty\"\r\n");
        headless.WriteFile("Worlds/empty.zsc", "");
        // The scripts of the tick, the water beetle and the toxic hero are blank, so what the
        // tests expect of them in particular hangs on the kind's name, not on a property.
        const char* const kinds[][2] = {
            {"walker", "sp \"Radius\" 2\r\n"},
            {"heavy", "sp \"Radius\" 2\r\nsp \"InitialHealth\" 300\r\n"},
            {"gatherer", "sp \"Radius\" 2\r\nsp \"CanGather\" 1\r\n"},
            {"flyer", "sp \"Radius\" 2\r\nsp \"CanFly\" 1\r\n"},
            {"tick", ""},
            {"waterbeetle", ""},
            {"wasphero", "sp \"CanFly\" 1\r\n"},
            {"toxichero", ""},
        };
        // The pair's first string becomes the file name, for example Scripts/Bugs/walker.zsc, and
        // is the same string that MakeBug gives to SetBugClass.
        for (const auto& kind : kinds)
            headless.WriteFile(std::string("Scripts/Bugs/") + kind[0] + ".zsc", kind[1]);
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel lanes");
        ASSERT_TRUE(headless.FinishJobs());
        ASSERT_NE(nullptr, headless.Game().GetLevel());
        // Keep only what the tests make.
        world->DeleteAllEntities();
    }

    // Spawns a bug and applies the spec in a fixed order. State and flying come after the class,
    // so the spec has the last word over whatever the earlier calls set.
    ceBug* MakeBug(const cBugSpec& spec)
    {
        auto* bug = static_cast<ceBug*>(world->SpawnEntity(spec.name, "BUG"));
        bug->SetPlayerID(spec.side);
        bug->SetPosition(spec.position);
        bug->SetBugClass(spec.kind, false);
        bug->SetState(spec.state);
        cBugSetters::SetFlying(bug, spec.flying);
        return bug;
    }

    // Makes a lone point on the ground plane. It belongs to no lane until ConnectTo is called, and
    // the direction of that call is the order in which side 0 walks.
    ceWayPoint* Point(const char* name, float x, float y, bool water = false)
    {
        auto* point = static_cast<ceWayPoint*>(world->SpawnEntity(name, "WAYPOINT"));
        point->SetPosition({x, y, 0.0f});
        point->SetWater(water);
        return point;
    }

    // Points named "p0", "p1", ... along x, each connected to the next: side 0 walks them in order.
    std::vector<ceWayPoint*> Lane(int count)
    {
        std::vector<ceWayPoint*> points;
        for (int i = 0; i < count; ++i)
        {
            // Points lie 100 units apart: p0 at x = 0, p1 at x = 100 and so on. The temporary name
            // string lives until the call to Point is over.
            points.push_back(Point(("p" + std::to_string(i)).c_str(), 100.0f * i, 0.0f));
            if (i > 0)
                points[i - 1]->ConnectTo(points[i]);
        }
        return points;
    }

    // Returns a std::string so that the expectations compare text rather than pointers, and turns
    // a null result into "null" so that a table can expect "nothing found" like any other name.
    static std::string NameOf(const ceBug* bug)
    {
        return bug != nullptr ? static_cast<const char*>(bug->GetName()) : "null";
    }

    cHeadlessGame headless;
    // Points into the game held by headless, and is set only after Start.
    cGameWorld* world = nullptr;
};

} // namespace

// Runs one search per row from a bug at the origin. Pairs of rows differ in one thing, such as
// contact or sight, ahead or aside, landed or flying, so that a failing row points at a single
// rule.
TEST_F(BugLanesTest, FindTargetExcludesTiesByNameAndJudgesEachElement)
{
    struct Case
    {
        const char* what;
        const char* kind; // of the searching bug, side 0, at the origin, facing +y
        std::vector<cBugSpec> others;
        // Reach ignores where the bug faces: an enemy at (3,0,0) is found within 5 although it
        // stands to the side. Sight also needs the cosine to the enemy to be large enough: with
        // 0.5, (0,30,0) passes with cosine 1 and (30,0,0) fails with 0. Air reach is a distance of
        // its own, used for flyers and for the heroes' special cases.
        float reach, sight, minCosine, airReach;
        const char* expected;
    };
    // In the tie row both enemies are 3 away and B is made first, so finding A shows that the name
    // decides and not the order of creation. The wasp hero rows set reach against air reach: 50
    // against 1 finds nothing, 0 against 10 finds the walker.
    const std::vector<Case> cases = {
        {"no enemy", "walker", {{"Friend", "walker", 0, {3, 0, 0}}}, 5, 0, 0, 0, "null"},
        {"a trapped enemy never", "walker", {{"E", "walker", 1, {3, 0, 0}, bs_trapped}}, 5, 0, 0, 0, "null"},
        {"a tick never", "walker", {{"E", "tick", 1, {3, 0, 0}}}, 5, 0, 0, 0, "null"},
        {"a dying enemy in contact", "walker", {{"E", "walker", 1, {3, 0, 0}, bs_dying}}, 5, 0, 0, 0, "E"},
        {"a dying enemy in sight only", "walker", {{"E", "walker", 1, {0, 30, 0}, bs_dying}}, 1, 50, 0.5f, 0, "null"},
        {"in sight ahead", "walker", {{"E", "walker", 1, {0, 30, 0}}}, 1, 50, 0.5f, 0, "E"},
        {"in sight but aside", "walker", {{"E", "walker", 1, {30, 0, 0}}}, 1, 50, 0.5f, 0, "null"},
        {"equal distances: first by name", "walker",
         {{"B", "walker", 1, {0, 3, 0}}, {"A", "walker", 1, {3, 0, 0}}}, 5, 0, 0, 0, "A"},
        {"the nearer one", "walker", {{"A", "walker", 1, {4, 0, 0}}, {"B", "walker", 1, {0, 3, 0}}}, 5, 0, 0, 0, "B"},
        {"a landed flyer is no target", "walker", {{"E", "flyer", 1, {3, 0, 0}, bs_walk, false}}, 5, 0, 0, 50, "null"},
        {"a flyer without air reach", "walker", {{"E", "flyer", 1, {3, 0, 0}, bs_walk, true}}, 5, 0, 0, 0, "null"},
        {"a flyer within air reach", "walker", {{"E", "flyer", 1, {30, 0, 0}, bs_walk, true}}, 5, 0, 0, 50, "E"},
        {"the wasp hero judges walkers by air reach", "wasphero", {{"E", "walker", 1, {3, 0, 0}}}, 50, 0, 0, 1, "null"},
        {"the wasp hero within air reach", "wasphero", {{"E", "walker", 1, {3, 0, 0}}}, 0, 0, 0, 10, "E"},
        {"the toxic hero never takes a flyer", "toxichero", {{"E", "flyer", 1, {3, 0, 0}, bs_walk, true}}, 5, 0, 0, 50,
         "null"},
        {"the toxic hero judges walkers by air reach", "toxichero", {{"E", "walker", 1, {20, 0, 0}}}, 1, 0, 0, 30, "E"},
    };
    for (const Case& c : cases)
    {
        // Without this the enemies of earlier rows would still stand near the origin and be found.
        world->DeleteAllEntities();
        cBugSpec me{"Me", c.kind, 0, {0, 0, 0}};
        // The table has no flying column for the searcher; the wasp hero is the only one that
        // searches from the air.
        me.flying = std::string(c.kind) == "wasphero";
        ceBug* bug = MakeBug(me);
        // The cosine in the sight rows is measured against this direction.
        bug->SetDirection({0.0f, 1.0f, 0.0f});
        for (const cBugSpec& other : c.others)
            MakeBug(other);
        EXPECT_EQ(c.expected, NameOf(bug->FindTarget(c.reach, c.sight, c.minCosine, c.airReach))) << c.what;
    }
}

// Searches before and after the sides are swapped, with no bug moving in between, so a search that
// relied on sides noted at the last move would still give the old answer.
TEST_F(BugLanesTest, ABugThatChangesSidesWhereItStandsIsATargetOfItsNewEnemiesOnly)
{
    ceBug* bug = MakeBug({"Me", "walker", 0, {0, 0, 0}});
    ceBug* near = MakeBug({"Near", "walker", 1, {3, 0, 0}});
    ceBug* far = MakeBug({"Far", "heavy", 0, {4, 0, 0}});
    EXPECT_EQ("Near", NameOf(bug->FindTarget(5, 0, 0, 0)));
    // Far has the greater health, but it is a friend at this point and must not count.
    EXPECT_EQ("Near", NameOf(bug->FindStrongestEnemy(10.0f)));
    near->SetPlayerID(0);
    far->SetPlayerID(1);
    EXPECT_EQ("Far", NameOf(bug->FindTarget(5, 0, 0, 0)));
    EXPECT_EQ("Far", NameOf(bug->FindStrongestEnemy(10.0f)));
    // Seen from Far at x = 4, Near is 1 away and the first bug is 4 away.
    EXPECT_EQ("Near", NameOf(far->FindTarget(5, 0, 0, 0))) << "the nearer of its new enemies";
}

TEST_F(BugLanesTest, AnEnemyIsSearchedForWhereItStandsNowAndWithTheRadiusItHasNow)
{
    // The grid's cells are 32 units on a side: the enemy comes from another cell into the far side of
    // the searcher's, then every move stays in that cell, where the search judges the enemy by its
    // place as last filed.
    ceBug* bug = MakeBug({"Me", "walker", 0, {1, 1, 0}});
    // x = 100 lies in another cell than the searcher at x = 1, whereas the steps at 30, 5 and 20
    // all fall in the cell from 0 to 32.
    ceBug* enemy = MakeBug({"E", "walker", 1, {100, 1, 0}});
    const struct
    {
        // The searcher is at x = 1 with radius 2, so the limit is 5 + 2 + 2 = 9 for an enemy of
        // radius 2. The distances 29, 4 and 19 give out, in and out. In the last step the enemy
        // stays 19 away, but radius 15 raises the limit to 22.
        const char* what;
        cVector3 place;
        float radius;
        const char* expected;
    } steps[] = {
        {"out of reach", {30, 1, 0}, 2.0f, "null"},
        {"moved into reach within its cell", {5, 1, 0}, 2.0f, "E"},
        {"moved out of reach again", {20, 1, 0}, 2.0f, "null"},
        {"grown into contact where it stands", {20, 1, 0}, 15.0f, "E"},
    };
    for (const auto& step : steps)
    {
        enemy->SetPosition(step.place);
        enemy->SetProperty("Radius", step.radius);
        EXPECT_EQ(step.expected, NameOf(bug->FindTarget(5, 0, 0, 0))) << step.what;
        // The reach passed here has both radii added, so that the two searches should agree at
        // each step.
        EXPECT_EQ(step.expected, NameOf(bug->FindStrongestEnemy(5.0f + 2.0f + step.radius))) << step.what;
    }
}

// Health outranks distance, but only among enemies on the ground and within reach: 50 takes in
// Heavy at 40, 20 leaves only Light at 10, and 4 leaves nobody.
TEST_F(BugLanesTest, TheStrongestEnemyWalkerInReachWinsOverANearerOne)
{
    ceBug* bug = MakeBug({"Me", "walker", 0, {0, 0, 0}});
    MakeBug({"Heavy", "heavy", 1, {40, 0, 0}});
    MakeBug({"Light", "walker", 1, {10, 0, 0}});
    MakeBug({"Air", "flyer", 1, {5, 0, 0}, bs_walk, true});
    EXPECT_EQ("Heavy", NameOf(bug->FindStrongestEnemy(50.0f)));
    // Neither Air nor Light has a health of its own in its script, and Air is both nearer and
    // earlier by name, so finding Light shows that the flyer is passed over.
    EXPECT_EQ("Light", NameOf(bug->FindStrongestEnemy(20.0f)));
    EXPECT_EQ("null", NameOf(bug->FindStrongestEnemy(4.0f)));
}

TEST_F(BugLanesTest, TheStrongestEnemyOnEqualHealthIsTheFirstByNameWhereverItStands)
{
    // Bugs cells apart in the grid of bugs, the later name nearer: name order decides the tie.
    ceBug* bug = MakeBug({"Me", "walker", 0, {0, 0, 0}});
    MakeBug({"B", "heavy", 1, {-70, 0, 0}});
    MakeBug({"A", "heavy", 1, {90, 0, 0}});
    MakeBug({"C", "heavy", 1, {0, 130, 0}});
    // The distances are 70 for B, 90 for A and 130 for C, all of equal health. A reach of 100
    // holds A and B, so A wins by name; 80 holds only B; 200 holds all three and A wins again.
    EXPECT_EQ("A", NameOf(bug->FindStrongestEnemy(100.0f)));
    EXPECT_EQ("B", NameOf(bug->FindStrongestEnemy(80.0f)));
    EXPECT_EQ("A", NameOf(bug->FindStrongestEnemy(200.0f)));
    // A reach without end spans every cell of the grid.
    EXPECT_EQ("A", NameOf(bug->FindStrongestEnemy(std::numeric_limits<float>::infinity())));
}

// Side 1 goes forward and side 0 does not; returning with nectar turns a bug round, and so does a
// reversed level. Forward runs against the direction in which the points were connected.
TEST_F(BugLanesTest, TheDirectionOfTravelTurnsWithTheSideTheNectarAndTheLevel)
{
    ceBug* zero = MakeBug({"Zero", "walker", 0, {0, 0, 0}});
    ceBug* one = MakeBug({"One", "walker", 1, {0, 0, 0}});
    EXPECT_FALSE(zero->IsGoingForward());
    EXPECT_TRUE(one->IsGoingForward());
    zero->SetReturning(true);
    EXPECT_TRUE(zero->IsGoingForward());
    // Undone before the level is reversed, since two turns at once would cancel out and side 0
    // would again not go forward.
    zero->SetReturning(false);
    headless.Game().GetLevel()->SetProperty("IsReversed", 1.0f);
    EXPECT_TRUE(zero->IsGoingForward());
    EXPECT_FALSE(one->IsGoingForward());
}

// Checks the nearest bug of the same side going the same way (ahead) and the nearest coming
// towards the searcher (oncoming), and where the walk along the lane has to end.
TEST_F(BugLanesTest, LaneNeighboursAreCountedInWaypointStepsUpToAForkOrACycle)
{
    struct Case
    {
        const char* what;
        bool fork;   // p1 gets a second way out
        bool cyclic; // p3 leads back to p0
        const char* ahead;
        const char* oncoming;
    };
    // The fork row expects nothing at all: the walk stops before p1, so Near at p1 and the bugs at
    // p2 are not reached. In the cyclic row p3 leads back to p0, and the search must still end
    // with the same answers as on the straight lane.
    const Case cases[] = {
        {"a straight lane", false, false, "Near", "Back"},
        {"a fork at p1 ends the walk before it", true, false, "null", "null"},
        {"a cyclic lane still ends", false, true, "Near", "Back"},
    };
    for (const Case& c : cases)
    {
        world->DeleteAllEntities();
        std::vector<ceWayPoint*> lane = Lane(4);
        if (c.fork)
            lane[1]->ConnectTo(Point("side", 100.0f, 100.0f));
        if (c.cyclic)
            lane[3]->ConnectTo(lane[0]);
        ceBug* me = MakeBug({"Me", "walker", 0, {0, 0, 0}});
        me->SetWaypoints(lane[0]);
        // Gaps are counted in points. Going the same way, the gap is steps + percent - 0.2, so Far
        // has 2 + 0.5 - 0.2 = 2.3. Coming towards the searcher, it is steps - percent - 0.2, so
        // Back has 2 - 0.3 - 0.2 = 1.5.
        cBugSetters::SetWaypointPercent(me, 0.2f);
        auto place = [&](const cBugSpec& spec, int point, float percent, bool returning) {
            ceBug* bug = MakeBug(spec);
            bug->SetWaypoints(lane[point]);
            cBugSetters::SetWaypointPercent(bug, percent);
            bug->SetReturning(returning);
        };
        place({"Far", "walker", 0, {}}, 2, 0.5f, false);   // gap 2.3
        place({"Near", "walker", 0, {}}, 1, 0.1f, false);  // gap 0.9
        place({"Behind", "walker", 0, {}}, 0, 0.1f, false); // gap -0.1: not ahead
        place({"Back", "walker", 0, {}}, 2, 0.3f, true);   // oncoming gap 1.5
        // Side 1 travels the other way, so if sides were ignored this bug would be oncoming with a
        // gap of 1 - 0.5 - 0.2 = 0.3 and beat Back.
        place({"Enemy", "walker", 1, {}}, 1, 0.5f, false);
        // Both start as the searcher itself, so the fork row passes only if the call writes null
        // when it finds no one.
        ceBug* ahead = me;
        ceBug* oncoming = me;
        me->FindLaneNeighbours(&ahead, &oncoming);
        EXPECT_EQ(c.ahead, NameOf(ahead)) << c.what;
        EXPECT_EQ(c.oncoming, NameOf(oncoming)) << c.what;
        // A caller may leave out either result; here even both are null, and the call has to cope.
        me->FindLaneNeighbours(nullptr, nullptr);
    }
}

TEST_F(BugLanesTest, EqualLaneGapsGoToTheEarlierPointThenTheFirstName)
{
    std::vector<ceWayPoint*> lane = Lane(4);
    ceBug* me = MakeBug({"Me", "walker", 0, {0, 0, 0}});
    me->SetWaypoints(lane[0]);
    // All three 1.5 ahead; made in the order that a search by creation would get wrong.
    for (const auto& [name, point, percent] : {std::tuple<const char*, int, float>{"Zed", 1, 0.5f},
                                               {"Abe", 2, -0.5f}, {"Amy", 1, 0.5f}})
    {
        ceBug* bug = MakeBug({name, "walker", 0, {}});
        // Zed and Amy are filed at p1, Abe at p2. Abe's gap is 2 - 0.5 = 1.5 like the others, but
        // p1 comes first on the walk, so Abe loses although it is first by name; between Amy and
        // Zed the name decides.
        bug->SetWaypoints(lane[point]);
        // Halves are exact in floating point, so the three gaps are truly equal and not merely
        // close.
        cBugSetters::SetWaypointPercent(bug, percent);
    }
    ceBug* ahead = nullptr;
    me->FindLaneNeighbours(&ahead, nullptr);
    EXPECT_EQ("Amy", NameOf(ahead));
}

TEST_F(BugLanesTest, ABugThatMovesAlongItsLinkOrTurnsAfterASearchIsFoundByTheNext)
{
    // The first search finds Near and no one oncoming, and passes by the points behind Near; then
    // a bug behind moves up past Near, or turns round, without changing its waypoint.
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(ceBug* mover);
        const char* ahead;
        const char* oncoming;
    };
    // A percent of -1.5 puts the mover ahead of Near while it still belongs to p2, so the search
    // may not stop at p1 just because it found a bug there. Each change is made twice, by the
    // setter and by the saved property, and both ways must be noticed by the next search.
    const Case cases[] = {
        {"moved up on its link", [](ceBug* mover) { cBugSetters::SetWaypointPercent(mover, -1.5f); }, "Mover",
         "null"},
        {"moved up by a saved place", [](ceBug* mover) { mover->SetProperty("Save_WaypointPercent", -1.5f); },
         "Mover", "null"},
        {"turned round", [](ceBug* mover) { mover->SetReturning(true); }, "Near", "Mover"},
        {"turned round by a saved flag", [](ceBug* mover) { mover->SetProperty("Save_Returning", 1.0f); }, "Near",
         "Mover"},
    };
    for (const Case& c : cases)
    {
        world->DeleteAllEntities();
        std::vector<ceWayPoint*> lane = Lane(4);
        ceBug* me = MakeBug({"Me", "walker", 0, {0, 0, 0}});
        me->SetWaypoints(lane[0]);
        cBugSetters::SetWaypointPercent(me, 0.2f);
        auto place = [&](const char* name, int point, float percent) {
            ceBug* bug = MakeBug({name, "walker", 0, {}});
            bug->SetWaypoints(lane[point]);
            cBugSetters::SetWaypointPercent(bug, percent);
            return bug;
        };
        place("Near", 1, 0.5f);                  // gap 1.3
        ceBug* mover = place("Mover", 2, 0.5f); // gap 2.3; 0.3 once moved up, 1.3 oncoming once turned
        ceBug* ahead = nullptr;
        ceBug* oncoming = nullptr;
        me->FindLaneNeighbours(&ahead, &oncoming);
        ASSERT_EQ("Near", NameOf(ahead)) << c.what;
        ASSERT_EQ("null", NameOf(oncoming)) << c.what;
        c.change(mover);
        me->FindLaneNeighbours(&ahead, &oncoming);
        EXPECT_EQ(c.ahead, NameOf(ahead)) << c.what;
        EXPECT_EQ(c.oncoming, NameOf(oncoming)) << c.what;
    }
}

TEST_F(BugLanesTest, ABugThatChangesSidesOnALaneIsANeighbourOfItsNewSideOnly)
{
    std::vector<ceWayPoint*> lane = Lane(4);
    ceBug* me = MakeBug({"Me", "walker", 0, {0, 0, 0}});
    me->SetWaypoints(lane[0]);
    auto place = [&](const char* name, int side, int point) {
        ceBug* bug = MakeBug({name, "walker", side, {}});
        bug->SetWaypoints(lane[point]);
        cBugSetters::SetWaypointPercent(bug, 0.5f);
        return bug;
    };
    // Turncoat is nearer, at p1, but begins as an enemy, so Deserter at p2 is the first answer;
    // after the swap the answers trade places, and the swap back checks that the change works in
    // both directions.
    ceBug* turncoat = place("Turncoat", 1, 1);
    ceBug* deserter = place("Deserter", 0, 2);
    ceBug* ahead = nullptr;
    me->FindLaneNeighbours(&ahead, nullptr);
    EXPECT_EQ("Deserter", NameOf(ahead)) << "before the change";

    // Both change sides where they stand, without moving on.
    turncoat->SetPlayerID(0);
    deserter->SetPlayerID(1);
    me->FindLaneNeighbours(&ahead, nullptr);
    EXPECT_EQ("Turncoat", NameOf(ahead));
    deserter->SetPlayerID(0);
    turncoat->SetPlayerID(1);
    me->FindLaneNeighbours(&ahead, nullptr);
    EXPECT_EQ("Deserter", NameOf(ahead)) << "and back";
}

// Compares ratings with sums worked out by hand. Water at the first point counts 500 in full, for
// or against; an enemy counts 2 and a nectar 10, both scaled down by how far along the way they
// are met.
TEST_F(BugLanesTest, RatingAWayCountsWaterBugsAndNectarAndForksForGatherers)
{
    // About 0.833 and 0.714, the scale factors used in the expected ratings.
    const float f1 = 1.0f / 1.2f;
    const float f2 = 1.0f / 1.4f;
    struct Case
    {
        const char* what;
        const char* kind;
        float expected;
    };
    // p0 (water) -> p1 -> fork p2 -> {p3, p4}; an enemy at p1, a nectar at p4.
    const Case cases[] = {
        {"a walker shuns water and likes enemies", "walker", -500.0f + 2.0f * f2},
        {"a water beetle likes water", "waterbeetle", 500.0f + 2.0f * f2},
    };
    for (const Case& c : cases)
    {
        world->DeleteAllEntities();
        std::vector<ceWayPoint*> lane = Lane(3);
        lane[0]->SetWater(true);
        lane[2]->ConnectTo(Point("p3", 300.0f, 100.0f));
        lane[2]->ConnectTo(Point("p4", 300.0f, -100.0f));
        ceBug* me = MakeBug({"Me", c.kind, 0, {}});
        // The spec gives no position; it is the waypoint that ties the enemy to p1 for the rating.
        MakeBug({"Enemy", "walker", 1, {}})->SetWaypoints(lane[1]);
        auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("nectar", "NECTAR"));
        nectar->SetWaypoint(static_cast<ceWayPoint*>(world->FindChild("p4")));
        EXPECT_NEAR(c.expected, me->RateWaypoint(lane[0]), 1e-4f) << c.what;
    }

    // A gatherer that has found nothing by a fork rates each way beyond it afresh.
    world->DeleteAllEntities();
    std::vector<ceWayPoint*> lane = Lane(2);
    lane[1]->ConnectTo(Point("q", 200.0f, 100.0f));
    lane[1]->ConnectTo(Point("r", 200.0f, -100.0f));
    ceBug* gatherer = MakeBug({"Me", "gatherer", 0, {}});
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("nectar", "NECTAR"));
    nectar->SetWaypoint(static_cast<ceWayPoint*>(world->FindChild("r")));
    // The nectar lies one step past the fork at p1, on the way to r. The gatherer's rating is 10 /
    // 1.2 = 8.333, so the better way counts and the empty one to q takes nothing away.
    EXPECT_NEAR(10.0f * f1, gatherer->RateWaypoint(lane[0]), 1e-4f);
    ceBug* walker = MakeBug({"Walker", "walker", 0, {}});
    EXPECT_NEAR(0.0f, walker->RateWaypoint(lane[0]), 1e-4f) << "a walker stops at the fork";
    gatherer->SetWaypoints(nullptr);

    // A cyclic lane ends.
    lane[1]->ConnectTo(lane[0]);
    // Now p1, q and r all lead back to p0. The rating must stay 8.333: going round the loop may
    // neither run on without end nor count the nectar again.
    static_cast<cBody*>(world->FindChild("q"))->ConnectTo(lane[0]);
    static_cast<cBody*>(world->FindChild("r"))->ConnectTo(lane[0]);
    EXPECT_NEAR(10.0f * f1, gatherer->RateWaypoint(lane[0]), 1e-4f);
}

// Moves bugs along a lane in one call, first on a straight lane where only the count and the
// lane's end matter, then at a fork where the rating picks the way.
TEST_F(BugLanesTest, AdvancingStopsBeforeTheLastTwoPointsAndChoosesForksByRating)
{
    struct Case
    {
        const char* what;
        int from;
        int count;
        const char* current;
        const char* next;
    };
    // The lane is p0 to p4, so p3 and p4 are never stepped onto. When the count runs out first,
    // the next point is left null. When the end stops the bug at p2, the next point p3 is already
    // chosen but not entered.
    const Case cases[] = {
        {"two along", 0, 2, "p2", "null"},
        {"from the third-last point it stays", 2, 2, "p2", "p3"},
        {"no count, no move", 0, 0, "p0", "null"},
        {"many stop before the end", 0, 100, "p2", "p3"},
    };
    for (const Case& c : cases)
    {
        world->DeleteAllEntities();
        std::vector<ceWayPoint*> lane = Lane(5);
        ceBug* bug = MakeBug({"Me", "walker", 0, {}});
        bug->SetWaypoints(lane[c.from]);
        bug->AdvanceWaypoints(c.count);
        EXPECT_EQ(c.current, std::string(bug->GetCurrentWaypoint()->GetName())) << c.what;
        EXPECT_EQ(c.next, bug->GetNextWaypoint() != nullptr ? std::string(bug->GetNextWaypoint()->GetName()) : "null")
            << c.what;
        // With a count of 0 the bug is not placed, so its position says nothing about its
        // waypoint.
        if (c.count > 0)
        {
            EXPECT_EQ(bug->GetCurrentWaypoint()->GetPosition().x, bug->GetPhysicsPosition().x) << c.what;
        }
    }

    // A fork: the way with nectar wins; the bug turns along it.
    world->DeleteAllEntities();
    std::vector<ceWayPoint*> lane = Lane(1);
    ceWayPoint* b = Point("b", 100.0f, 0.0f);
    ceWayPoint* c = Point("c", 0.0f, 100.0f);
    lane[0]->ConnectTo(b);
    lane[0]->ConnectTo(c);
    // Gives both ways two further points. Without them b and c would be among the last two points
    // of their way and the bug would not step onto either.
    for (ceWayPoint* end : {b, c})
    {
        ceWayPoint* second = Point((std::string(end->GetName()) + "2").c_str(), 0, 0);
        ceWayPoint* third = Point((std::string(end->GetName()) + "3").c_str(), 0, 0);
        end->ConnectTo(second);
        second->ConnectTo(third);
    }
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("nectar", "NECTAR"));
    nectar->SetWaypoint(c);
    ceBug* gatherer = MakeBug({"Me", "gatherer", 0, {}});
    gatherer->SetWaypoints(lane[0]);
    gatherer->AdvanceWaypoints(1);
    EXPECT_EQ(c, gatherer->GetCurrentWaypoint());
    // The way from p0 at the origin to c at (0,100) points along +y; the way to b would give a y
    // of 0.
    EXPECT_NEAR(1.0f, gatherer->GetDirection().y, 1e-5f);

    // A flyer takes to the air where it is placed; a cyclic lane ends.
    b->ConnectTo(lane[0]);
    // Starts in bs_new on the ground, so that both the walking state and the flight checked below
    // must come from the advance.
    ceBug* flyer = MakeBug({"Flyer", "flyer", 0, {}, bs_new, false});
    flyer->SetWaypoints(lane[0]);
    // A count of -1 sets no number of points to stop at, so the call itself has to come to an end
    // although b now leads back to p0.
    flyer->AdvanceWaypoints(-1);
    EXPECT_EQ(bs_walk, flyer->GetState());
    EXPECT_TRUE(flyer->IsFlying());
    EXPECT_FALSE(flyer->IsFollowingPath());
    // Up is negative z, so a bug in the air aims for minus the fly height.
    EXPECT_EQ(-world->GetFlyHeight(), flyer->GetTargetPosition().z);
}

TEST_F(BugLanesTest, PickingUpNectarTurnsTheBugHome)
{
    std::vector<ceWayPoint*> lane = Lane(3);
    auto* nectar = static_cast<ceNectar*>(world->SpawnEntity("nectar", "NECTAR"));

    ceBug* dead = MakeBug({"Dead", "gatherer", 0, {}});
    // Set before the pickup: a bug without health must neither take the nectar nor turn round.
    cBugSetters::SetHealth(dead, 0.0f);
    dead->PickUpNectar(nectar);
    EXPECT_EQ(nullptr, dead->GetCarriedNectar());
    EXPECT_FALSE(dead->IsReturning());

    ceBug* walker = MakeBug({"Walker", "gatherer", 0, {}});
    walker->SetWaypoints(lane[0]);
    // Puts the walker on its way from p0 to p1, so that the pickup has a heading to start from.
    // Afterwards p1 is its current point and the next is open.
    cBugSetters::SetNextWaypoint(walker, lane[1]);
    walker->PickUpNectar(nectar);
    EXPECT_EQ(nectar, walker->GetCarriedNectar());
    EXPECT_TRUE(walker->IsReturning());
    EXPECT_EQ(lane[1], walker->GetCurrentWaypoint()) << "home is chosen afresh from where it was heading";
    EXPECT_EQ(nullptr, walker->GetNextWaypoint());

    // A flyer far from every start of its side keeps its way.
    ceBug* flyer = MakeBug({"Flyer", "flyer", 0, {5000, 0, 0}, bs_walk, true});
    // Given no next point, so staying at p2 shows that the pickup left its waypoint alone.
    flyer->SetWaypoints(lane[2]);
    flyer->PickUpNectar(nectar);
    EXPECT_TRUE(flyer->IsReturning());
    EXPECT_EQ(lane[2], flyer->GetCurrentWaypoint());
}

// Compares the lane search with a slow reference that looks at the whole crowd at each point, over
// four rounds with random changes in between.
TEST_F(BugLanesTest, ACrowdOnALaneFindsTheNeighboursThatAWalkOfEveryBugFinds)
{
    // Bugs of three sides crowd a lane, many at the same places and some a rounding apart, and move
    // along their links, turn and change sides between the searches. Every bug's neighbours must be
    // those of a walk over every bug: the nearest gap, on equal gaps the earlier point, then the first
    // by name.
    std::vector<ceWayPoint*> lane = Lane(6);
    // 0.1 and the next float above it give gaps that differ by a rounding or not at all, which
    // tests whether the search treats ties exactly as the reference does.
    const float places[] = {0.0f, 0.25f, 0.5f, 0.75f, 0.1f, std::nextafter(0.1f, 1.0f), -0.25f, 0.9f};
    cRandom random;
    // A fixed state gives the same crowd and the same changes on each run, so a failure can be
    // repeated.
    random.SetState(77u);
    std::vector<ceBug*> crowd;
    for (int i = 0; i < 150; ++i)
    {
        // Made in an order that is not the order of their names.
        const std::string name = "b" + std::to_string((i * 37) % 150 + 1000);
        // 37 shares no factor with 150, so the names b1000 to b1149 each occur once, in mixed
        // order: b1000, b1037, b1074. Unique names matter because results are compared by name,
        // and the equal number of digits keeps text order and number order the same. About one bug
        // in five is of side 2.
        ceBug* bug = MakeBug({name.c_str(), "walker", random.Int(5) == 0 ? 2 : random.Int(2), {}});
        bug->SetWaypoints(lane[random.Int(4)]);
        cBugSetters::SetWaypointPercent(bug, places[random.Int(8)]);
        bug->SetReturning(random.Int(3) == 0);
        crowd.push_back(bug);
    }
    // The reference: walks the lane point by point from the searcher's own and, at each, takes the
    // nearest bug of its side for each direction. It must not use the search under test.
    auto walkOfEveryBug = [&](const ceBug* me, ceBug** ahead, ceBug** oncoming) {
        *ahead = *oncoming = nullptr;
        float bestAhead = 1000.0f;
        float bestOncoming = 1000.0f;
        // Follows the same rule as IsGoingForward in a level that is not reversed; true means
        // walking down towards p0.
        const bool heading = me->GetPlayerID() != 0 ? !me->IsReturning() : me->IsReturning();
        // Side 0 walks the lane up from p0, side 1 down from the last point; neither reaches the end.
        const int way = heading ? -1 : 1;
        // The final point in the direction of travel is left out: p1 is the last one looked at
        // going down, p4 going up.
        const int last = heading ? 1 : static_cast<int>(lane.size()) - 2;
        const int from = static_cast<int>(std::find(lane.begin(), lane.end(), me->GetCurrentWaypoint()) - lane.begin());
        // Multiplying by the direction lets one condition serve both ways. Going down from p3, -3,
        // -2 and -1 pass against -1 and p0 ends the loop. A bug at p0 going down looks at no point
        // at all, not even its own.
        for (int at = from, step = 0; at * way <= last * way; at += way, ++step)
        {
            const ceWayPoint* point = lane[at];
            ceBug* nearestAhead = nullptr;
            ceBug* nearestOncoming = nullptr;
            // Starts from the best gap of the earlier points, so a bug at a later point must be
            // strictly nearer to win; that is how equal gaps go to the earlier point.
            float aheadGap = bestAhead;
            float oncomingGap = bestOncoming;
            for (ceBug* other : crowd)
            {
                if (other == me || other->GetCurrentWaypoint() != point || other->GetPlayerID() != me->GetPlayerID())
                    continue;
                const bool otherHeading = other->GetPlayerID() != 0 ? !other->IsReturning() : other->IsReturning();
                const float p = other->GetWaypointPercent();
                const float gap = otherHeading == heading ? p + step - me->GetWaypointPercent()
                                                          : step - p - me->GetWaypointPercent();
                ceBug*& nearest = otherHeading == heading ? nearestAhead : nearestOncoming;
                float& best = otherHeading == heading ? aheadGap : oncomingGap;
                // Names count only among bugs at the same point, because nearest is null again at
                // the start of each point.
                const bool tie = nearest != nullptr && gap == best && NameOf(other) < NameOf(nearest);
                // A gap of 0 or less is a bug at the same place or behind, and is no neighbour.
                if (gap > 0.0f && (gap < best || tie))
                {
                    nearest = other;
                    best = gap;
                }
            }
            if (nearestAhead != nullptr)
            {
                *ahead = nearestAhead;
                bestAhead = aheadGap;
            }
            if (nearestOncoming != nullptr)
            {
                *oncoming = nearestOncoming;
                bestOncoming = oncomingGap;
            }
        }
    };
    // Each round searches for the whole crowd before anything changes, so whatever a search
    // remembers is in place when the changes come and must be right again in the next round.
    for (int round = 0; round < 4; ++round)
    {
        for (ceBug* me : crowd)
        {
            ceBug* ahead = nullptr;
            ceBug* oncoming = nullptr;
            me->FindLaneNeighbours(&ahead, &oncoming);
            ceBug* expectedAhead = nullptr;
            ceBug* expectedOncoming = nullptr;
            walkOfEveryBug(me, &expectedAhead, &expectedOncoming);
            ASSERT_EQ(NameOf(expectedAhead), NameOf(ahead)) << "round " << round << ", " << NameOf(me);
            ASSERT_EQ(NameOf(expectedOncoming), NameOf(oncoming)) << "round " << round << ", " << NameOf(me);
        }
        for (ceBug* bug : crowd)
        {
            // Five of the six draws change one thing about the bug, and the sixth leaves it as it
            // is. A bug may draw the side or point it already has, so changes without effect are
            // covered too.
            switch (random.Int(6))
            {
            case 0: cBugSetters::SetWaypointPercent(bug, places[random.Int(8)]); break;
            // A small drift that may carry the percent below 0 or past 1, so a bug can lie beyond
            // the neighbouring point while still belonging to its own.
            case 1: cBugSetters::SetWaypointPercent(bug, bug->GetWaypointPercent() + random.Range(-0.2f, 0.2f)); break;
            case 2: bug->SetReturning(!bug->IsReturning()); break;
            case 3: bug->SetPlayerID(random.Int(3)); break;
            case 4: bug->SetWaypoints(lane[random.Int(4)]); break;
            default: break;
            }
        }
    }
}
