// The mission preparation on a loaded field: a rescue level's flows read as placements (weights as
// counts, the trapped bug, bonus nectar two links from side 1's start, bugs sent ahead along their
// lanes, moved on past other bugs and removed after five overlapping tests), travel distances
// below 3 taking 3 steps without a draw, the nectar spread over the lanes, a lane network without a
// waypoint to carry it, and a resumed mission that only gets its light.
#include "engine/core/Interpreter.h"
#include "game/entities/Light.h"
#include "game/entities/Nectar.h"
#include "game/entities/WayPoint.h"
#include "game/level/LevelField.h"
#include "game/support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

class MissionPreparationTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(field.Start()); }

    // Loads the script and prepares the world for it, without nectar from an earlier case.
    cLevel* Prepare(const std::string& script)
    {
        for (cBody* nectar : field.Children("NECTAR"))
            field.world->DeleteEntity(nectar);
        cLevel* level = field.Reload("prepared", script);
        level->SetupWorld();
        return level;
    }

    std::vector<ceBug*> BugsOfSide(int side) const
    {
        std::vector<ceBug*> bugs;
        for (cBody* body : field.Children("BUG"))
        {
            if (static_cast<ceBug*>(body)->GetPlayerID() == side)
                bugs.push_back(static_cast<ceBug*>(body));
        }
        return bugs;
    }

    std::string WaypointOf(const ceBug* bug) const
    {
        return bug->GetCurrentWaypoint() != nullptr ? static_cast<const char*>(bug->GetCurrentWaypoint()->GetName())
                                                    : "";
    }

    // Side 1 walks lane 0 from its start at the far end: k steps end on waypoint 21 - k.
    static std::string StepsAlongLongLane(int steps)
    {
        return cLevelField::Waypoint(cLevelField::LongLane, cLevelField::LongLaneWaypoints + 1 - steps);
    }

    cLevelField field;
};

TEST_F(MissionPreparationTest, ARescueLevelsFlowsArePlacedByWeight)
{
    Prepare("sp \"Type\" \"rescue\"\r\nsp \"RescueBug\" \"littlebeetle\"\r\n"
            "BugSetup 0 ant 1.2\r\nSetLanes 0 0\r\n"
            "BugSetup 1 trapped 1\r\nSetLanes 1 1\r\n"
            "BugSetup 2 nectarbonus 3\r\nSetLanes 2 2\r\n"
            "BugSetup 3 stinkbug 0\r\nBugSetup 3 stinkbug -2\r\nSetLanes 3 2\r\n"
            "BugSetup 4 wasp 1\r\n");
    const std::vector<ceBug*> enemies = BugsOfSide(1);
    ASSERT_EQ(2u, enemies.size()) << "1.2 places two; weights of 0 or less and a flow without lanes none";
    for (const ceBug* bug : enemies)
        EXPECT_STREQ("ant", bug->GetBugClass());
    const std::vector<ceBug*> trapped = BugsOfSide(0);
    ASSERT_EQ(1u, trapped.size());
    EXPECT_STREQ("littlebeetle", trapped[0]->GetBugClass());
    EXPECT_EQ(bs_trapped, trapped[0]->GetState());
    EXPECT_NEAR(0.0f, trapped[0]->GetPosition().x, 0.01f) << "on lane 1";

    // Bonus nectar around the waypoint two links from side 1's start of lane 2, 2.5 above it.
    const cVector3 anchor = field.world->FindChild(cLevelField::Waypoint(2, 3).c_str())->GetPosition();
    const std::vector<cBody*> nectars = field.Children("NECTAR");
    ASSERT_EQ(3u, nectars.size());
    for (const cBody* nectar : nectars)
    {
        const cVector3 offset = nectar->GetPosition() - anchor;
        EXPECT_LE(std::fabs(offset.x), 10.0f);
        EXPECT_LE(std::fabs(offset.y), 3.0f);
        EXPECT_FLOAT_EQ(-2.5f, offset.z);
    }
}

TEST_F(MissionPreparationTest, TravelDistancesBelowThreeTakeThreeStepsWithoutADraw)
{
    struct sCase
    {
        float distance;
        std::uint32_t seed;
    };
    const sCase cases[] = {{15, 1}, {15, 77}, {15, 123456}, {15, 0xFFFFFFF0u}, {3, 9}, {2.9f, 9}, {2, 9}, {0, 9}, {-4, 9}};
    for (const sCase& c : cases)
    {
        cFixedTicks ticks(c.seed);
        cLevel* level = Prepare("sp \"Type\" \"rescue\"\r\nsp \"TravelDistance\" " + std::to_string(c.distance) +
                                "\r\nBugSetup 0 ant 1\r\nSetLanes 0 0\r\n");
        const std::vector<ceBug*> enemies = BugsOfSide(1);
        ASSERT_EQ(1u, enemies.size()) << c.distance;
        int steps = 3;
        std::uint32_t state = c.seed;
        const int n = static_cast<int>(c.distance);
        if (n > 3)
        {
            state = state * 69069u + 1u;
            steps = 3 + static_cast<int>(state % static_cast<std::uint32_t>(n - 2));
        }
        EXPECT_EQ(StepsAlongLongLane(steps), WaypointOf(enemies[0])) << c.distance << " seed " << c.seed;
        EXPECT_EQ(state, level->GetRandom()->GetState()) << c.distance;
    }
}

TEST_F(MissionPreparationTest, ABugSentAheadMovesOnPastOthersAndIsRemovedAfterFiveOverlaps)
{
    struct sCase
    {
        int blockers; // side-0 bugs standing on the waypoints from 3 steps on
        std::string waypoint;
    };
    const sCase cases[] = {
        {0, StepsAlongLongLane(3)},
        {1, StepsAlongLongLane(4)},
        {4, StepsAlongLongLane(7)},
        {5, ""},
    };
    for (const sCase& c : cases)
    {
        cLevel* level = field.Reload("crowded", "sp \"Type\" \"rescue\"\r\nsp \"TravelDistance\" 3\r\n"
                                                "BugSetup 0 ant 1\r\nSetLanes 0 0\r\n");
        for (int i = 0; i < c.blockers; ++i)
        {
            ceBug* blocker = field.world->SpawnBug("ant", 0, 1, false, true);
            ASSERT_NE(nullptr, blocker);
            blocker->SetPosition(field.world->FindChild(StepsAlongLongLane(3 + i).c_str())->GetPosition());
        }
        level->SetupWorld();
        const std::vector<ceBug*> enemies = BugsOfSide(1);
        if (c.waypoint.empty())
        {
            EXPECT_TRUE(enemies.empty()) << c.blockers;
            continue;
        }
        ASSERT_EQ(1u, enemies.size()) << c.blockers;
        EXPECT_EQ(c.waypoint, WaypointOf(enemies[0])) << c.blockers;
    }
}

TEST_F(MissionPreparationTest, NectarOnThePathsLiesOnTheLanesNearItsWaypoint)
{
    struct sCase
    {
        float drops;
        size_t placed;
    };
    // A count no script means is held at a thousand, so that a slip cannot hold the load for good.
    for (const sCase& c : {sCase{0.0f, 0u}, sCase{2.5f, 3u}, sCase{3.0f, 3u}, sCase{1e9f, 1000u}, sCase{200.0f, 200u}})
    {
        cFixedTicks ticks(31);
        Prepare("sp \"NectarOnPaths\" " + std::to_string(c.drops) + "\r\n");
        EXPECT_EQ(c.placed, field.Children("NECTAR").size()) << c.drops;
    }

    // The 200 drops of the last case: on a lane, 1.5 above it, at most half a link from their
    // waypoint; those next to the water waypoint of lane 1 lie exactly on their own waypoint.
    int besideWater = 0;
    for (cBody* body : field.Children("NECTAR"))
    {
        auto* nectar = static_cast<ceNectar*>(body);
        const cVector3 at = nectar->GetPosition();
        EXPECT_FLOAT_EQ(-1.5f, at.z);
        const float lane = (at.x + 80.0f) / 80.0f;
        EXPECT_NEAR(std::round(lane), lane, 1e-4f) << at.x;
        ASSERT_NE(nullptr, nectar->GetWaypoint());
        EXPECT_FALSE(nectar->GetWaypoint()->IsWater());
        const cVector3 home = nectar->GetWaypoint()->GetPosition();
        EXPECT_LE(std::fabs(at.y - home.y), 10.0f + 1e-3f);
        if (at.x == 0.0f && at.y == home.y &&
            (nectar->GetWaypoint()->GetName() == "w1_1" || nectar->GetWaypoint()->GetName() == "w1_3"))
            ++besideWater;
    }
    EXPECT_GT(besideWater, 0);
}

TEST_F(MissionPreparationTest, ALaneNetworkWithoutADryInnerWaypointPlacesNoNectarAndGoesOn)
{
    const cSearchList& waypoints = g_interpreter->GetGroup("WayPoints")->GetMembers();
    std::vector<ceWayPoint*> dry;
    for (int i = 0; i < waypoints.GetCount(); ++i)
    {
        auto* waypoint = dynamic_cast<ceWayPoint*>(static_cast<cModule*>(waypoints.GetAt(i)));
        if (waypoint != nullptr && !waypoint->IsWater())
        {
            waypoint->SetWater(true);
            dry.push_back(waypoint);
        }
    }
    Prepare("sp \"NectarOnPaths\" 3\r\n");
    EXPECT_TRUE(field.Children("NECTAR").empty());
    EXPECT_EQ(1, CountLines(field.headless.Logged(), "Warning: Cannot place nectar on the paths."));
    for (ceWayPoint* waypoint : dry)
        waypoint->SetWater(false);
}

TEST_F(MissionPreparationTest, AResumedMissionOnlyGetsItsLight)
{
    field.headless.WriteFile("@resumed.zsc", "sp \"Type\" \"rescue\"\r\nsp \"NectarOnPaths\" 3\r\n"
                                             "BugSetup 0 ant 2\r\nSetLanes 0 0\r\n"
                                             "setlight 0 ff000000 80808080 ff00ff00 1 60 0 30 0\r\n");
    field.DeleteBugs();
    cLevel* level = field.level;
    level->Load("resumed", true);
    level->SetupWorld();
    EXPECT_TRUE(field.Children("BUG").empty());
    EXPECT_TRUE(field.Children("NECTAR").empty());
    auto* sun = dynamic_cast<ceLight*>(field.world->FindChild("Light"));
    ASSERT_NE(nullptr, sun);
    EXPECT_EQ(0xFF00FF00u, sun->GetLightRecord()->color);
}

} // namespace
