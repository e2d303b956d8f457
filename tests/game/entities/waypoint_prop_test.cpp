// Waypoints and static props in a headless world: the water flag as script lines set it and as the
// waypoint writes it back, the groups and connections of lane nodes, and a prop's model loaded,
// replaced and cleared by its "Model" property; the inert AI class has no prototype.
#include "engine/render/AnimatedObject.h"
#include "game/entities/AI.h"
#include "game/entities/Static.h"
#include "game/entities/WayPoint.h"

#include "EntityWorldTest.h"

#include <sstream>

namespace
{

using WayPointTest = EntityWorldTest;
using StaticPropTest = EntityWorldTest;

// The script text's lines, without their CR LF.
std::vector<std::string> ScriptLines(cModule* module)
{
    std::vector<std::string> lines;
    // The stream takes its own copy of the script, so the lines don't depend on how long the
    // buffer from GetScript lives.
    std::istringstream text(static_cast<const char*>(module->GetScript("", false)));
    for (std::string line; std::getline(text, line);)
    {
        // getline splits at LF only, so each CR LF leaves a CR at the end of the line. A blank
        // script line arrives as a lone CR and is kept as an empty string. The empty check comes
        // first because back() on an empty string is undefined.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST_F(WayPointTest, WaterFollowsTheFirstValueOfItsPropertyLines)
{
    auto* waypoint = Spawn<ceWayPoint>("w1", "WAYPOINT");
    struct Case
    {
        const char* line;
        bool water;
    };
    // A line without a value takes the signature's default 0.
    const Case cases[] = {{"sp Water 1", true}, {"sp Water 0", false}, {"sp Water 0.5", true},
                          {"sp Water", false},  {"sp Water -2", true}, {"sp Water \"\"", false}};
    // All cases run on one waypoint, and the expected value flips from each line to the next, so
    // from the second case on, a line that is ignored leaves the old value behind and fails.
    for (const Case& c : cases)
    {
        Run(waypoint, c.line);
        EXPECT_EQ(c.water, waypoint->IsWater()) << c.line;
        // The property reads back as exactly 1 or 0, not as the number given: after "sp Water 0.5"
        // or "sp Water -2" it is 1.
        EXPECT_EQ(c.water ? 1.0f : 0.0f, waypoint->GetProperty("Water")) << c.line;
    }
}

TEST_F(WayPointTest, WaterRoundTripsThroughTheScriptLines)
{
    for (bool water : {true, false})
    {
        auto* saved = Spawn<ceWayPoint>("saved", "WAYPOINT");
        saved->SetWater(water);
        const std::vector<std::string> lines = ScriptLines(saved);
        const std::string expected = water ? "sp \"Water\" 1.0000000000" : "sp \"Water\" 0.0000000000";
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), expected)) << water;

        auto* loaded = Spawn<ceWayPoint>("loaded", "WAYPOINT");
        // Starting from the opposite value means only the replayed lines can bring the flag to the
        // expected one.
        loaded->SetWater(!water);
        for (const std::string& line : lines)
            Run(loaded, line);
        EXPECT_EQ(water, loaded->IsWater());
        // Both go before the next pass, which spawns the same two names again.
        world->DeleteEntity(saved);
        world->DeleteEntity(loaded);
    }
}

TEST_F(WayPointTest, LaneNodesJoinTheirGroupsAndConnectInTheirBlocks)
{
    auto* first = Spawn<ceWayPoint>("w1", "WAYPOINT");
    auto* second = Spawn<ceWayPoint>("w2", "WAYPOINT");
    EXPECT_TRUE(first->IsInGroup("WayPoints"));
    EXPECT_TRUE(first->IsInGroup("Nulls"));
    // Only the spawned waypoint is in the group; the prototype registered under the same type
    // stays out of it.
    EXPECT_FALSE(static_cast<cModule*>(world->GetPrototypes().Find("WAYPOINT"))->IsInGroup("WayPoints"));

    Run(first, "ConnectTo w2");
    ASSERT_EQ(1, first->GetOutgoingCount());
    EXPECT_EQ(second, first->GetOutgoing(0));
    // One ConnectTo on the first node is recorded at both ends, as outgoing here and as incoming
    // on the target.
    EXPECT_EQ(first, second->GetIncoming(0));
    EXPECT_NE(ScriptLines(first).end(),
              std::find(ScriptLines(first).begin(), ScriptLines(first).end(), "ConnectTo \"w2\""));
    Run(first, "DisconnectFrom w2");
    EXPECT_EQ(0, first->GetOutgoingCount());
}

TEST_F(WayPointTest, WaypointsAndHiveStartsAreFoundAsWaypointsAndNothingElseIs)
{
    auto* waypoint = Spawn<ceWayPoint>("w1", "WAYPOINT");
    cBody* start = Spawn<cBody>("s1", "START");
    cBody* prop = Spawn<cBody>("p1", "STATIC");
    cBody* bug = Spawn<cBody>("b1", "BUG");
    EXPECT_EQ(waypoint, ceWayPoint::FromBody(static_cast<cBody*>(waypoint)));
    EXPECT_EQ(dynamic_cast<ceWayPoint*>(start), ceWayPoint::FromBody(start));
    // The comparison above would also hold if both sides were null, so this line proves that a
    // START body really is a waypoint.
    EXPECT_NE(nullptr, ceWayPoint::FromBody(start));
    EXPECT_EQ(nullptr, ceWayPoint::FromBody(prop));
    EXPECT_EQ(nullptr, ceWayPoint::FromBody(bug));
    EXPECT_EQ(nullptr, ceWayPoint::FromBody(static_cast<cBody*>(nullptr)));
}

TEST_F(StaticPropTest, ModelLinesLoadReplaceAndClearTheShownModel)
{
    auto* prop = Spawn<ceStatic>("Stone", "STATIC");
    // The pointer is fetched once and read after every case, so a "Model" line has to change this
    // object in place, not swap it for a new one.
    cAnimatedObject* model = prop->GetModelObject();
    ASSERT_NE(nullptr, model);
    EXPECT_EQ(prop, model->GetParent());
    // The object exists before any model is set. Having no bones is what the cases below take as
    // showing nothing.
    EXPECT_EQ(0, model->GetBoneCount());

    struct Case
    {
        const char* line;
        bool shows;
        const char* readBack;
    };
    // The same name twice loads it again in place of the first load.
    const Case cases[] = {
        {"sp Model Props/rock_01", true, "Props/rock_01"},     {"sp Model Props/rock_01", true, "Props/rock_01"},
        {"sp Model 0", false, "0"},                              {"sp Model Props/mushroom_01", true, "Props/mushroom_01"},
        {"sp Model \"\"", false, "0"},                           {"sp Model Props/nothing_here", false, "Props/nothing_here"},
    };
    std::vector<int> rockBones;
    // The cases build on each other: the second loads over a shown model, the third clears it, and
    // the fourth loads into the emptied object.
    for (const Case& c : cases)
    {
        Run(prop, c.line);
        EXPECT_EQ(c.shows, model->GetBoneCount() > 0) << c.line;
        // Both "0" and an empty name read back as "0", while a name that cannot be found is still
        // kept as given, although nothing is shown.
        EXPECT_EQ(c.readBack, std::string(static_cast<const char*>(prop->GetStringProperty("Model")))) << c.line;
        if (std::string(c.readBack) == "Props/rock_01")
            rockBones.push_back(model->GetBoneCount());
    }
    // The first two cases fill this list, and both indexes below need it to hold two entries.
    ASSERT_EQ(2u, rockBones.size());
    EXPECT_EQ(rockBones[0], rockBones[1]) << "a reload replaces the first load";
    EXPECT_EQ(1, CountLogged("Cannot find model 'Props/nothing_here'."));
    // After six lines the prop still has a single child, so no load left an extra object behind.
    EXPECT_EQ(1, prop->GetChildren().GetCount());
}

TEST_F(StaticPropTest, APropJoinsNothingAndRefusesConnections)
{
    auto* prop = Spawn<ceStatic>("Rock", "STATIC");
    Spawn<ceWayPoint>("w1", "WAYPOINT");
    for (const char* group : {"PhysicsEntities", "Nulls", "WayPoints", "Helpers"})
        EXPECT_FALSE(prop->IsInGroup(group)) << group;
    // The target w1 exists, so the refusal comes from the prop's own type and not from a missing
    // name.
    Run(prop, "ConnectTo w1");
    EXPECT_EQ(0, prop->GetOutgoingCount());
    EXPECT_EQ(1, CountLogged("Command 'ConnectTo' is not available in module 'Rock' [STATIC]."));

    // The inert AI entity has no prototype, so nothing spawns it.
    EXPECT_EQ(nullptr, world->SpawnEntity("brain", "AI"));
    EXPECT_EQ(1, CountLogged("Cannot spawn entity. Body class 'AI' not found."));
    ceAI inert;
    cBody* spawned = inert.Spawn("thinker");
    EXPECT_STREQ("AI", spawned->GetType());
    EXPECT_STREQ("thinker", spawned->GetName());
    // This body was made by calling Spawn on a local object, not through the world, so the test
    // deletes it itself.
    delete spawned;
}
