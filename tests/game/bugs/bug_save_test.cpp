// A bug's block in a saved world: its exact lines for a known bug (golden file), the missing
// waypoints and host, names that need their quotes, and a world saved, loaded and saved again that
// gives the same text but for the known differences (the next waypoint, which a loaded bug chooses
// again, and empty texts, which read back as "0").
#include "engine/core/Interpreter.h"
#include "game/bugs/Bug.h"
#include "game/entities/WayPoint.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LaneWorld.h"
#include "support/FileContents.h"
#include "game/support/BugSetters.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>

namespace
{

// Loads a small lane world and compares the text that bugs write into a save, either one bug's
// block or a whole saved file.
class BugSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        // The lane has to be written before the game starts and "LoadLevel lane" asks for it.
        lane_world::Write(headless);
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel lane");
        // Loading runs as jobs, so the world is ready for spawning only once they are finished.
        ASSERT_TRUE(headless.FinishJobs());
        ASSERT_TRUE(world->IsReady());
    }

    // A bug of that kind and side whose kind loaded at once, standing still.
    ceBug* Spawn(const char* name, const char* kind, int side)
    {
        auto* bug = static_cast<ceBug*>(world->SpawnEntity(name, "BUG"));
        bug->SetPlayerID(side);
        bug->SetBugClass(kind, false);
        return bug;
    }

    // The cast is unchecked, so the name must belong to a waypoint of the lane or one spawned by
    // the test.
    ceWayPoint* Waypoint(const char* name) { return static_cast<ceWayPoint*>(world->FindChild(name)); }

    // Members are built in the order they are declared, so the ticks are fixed before the game is
    // created and stay fixed until it has been destroyed.
    cFixedTicks ticks{1234};
    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(BugSaveTest, AKnownBugWritesItsGoldenBlock)
{
    ceBug* bug = Spawn("Saved", "wasp", 1);
    bug->SetPositionXYZ(5.0f, -90.0f, -60.0f);
    bug->SetWaypoints(Waypoint("w2"));
    cBugSetters::SetNextWaypoint(bug, Waypoint("w3"));
    // 0.25 and the health of 12.5 are exact in binary, so no rounding can creep into the text.
    cBugSetters::SetWaypointPercent(bug, 0.25f);
    bug->SetState(bs_walk);
    cBugSetters::SetHealth(bug, 12.5f);
    const std::string block = static_cast<const char*>(bug->GetScript("\t", true));
    // The whole block is compared, line ends included, so a property added, dropped or moved in
    // the save also needs a new golden file.
    EXPECT_EQ(ReadFile(std::string(ZARN_TEST_FIXTURES) + "/golden/bug_save_lines.zsc"), block);
}

TEST_F(BugSaveTest, MissingWaypointsAndHostAreNullAndEachLineEndsWithABlank)
{
    ceBug* host = Spawn("Host", "ant", 0);
    ceBug* rider = Spawn("Rider", "ant", 0);
    // A fresh bug has neither waypoints nor host. Missing ones are written as a bare null, while a
    // real name stands in quotes, as "Host" does below. Finding the text at position 0 also fixes
    // the order of the first three lines.
    const std::string alone = static_cast<const char*>(host->GetScript("\t", false));
    EXPECT_EQ(0u, alone.find("\tSetBugClass ant\r\n\tSave_SetWaypoints null null \r\n\tSave_RideOn null \r\n"))
        << alone.substr(0, 80);

    rider->RideOn(host);
    const std::string riding = static_cast<const char*>(rider->GetScript("\t", false));
    EXPECT_NE(std::string::npos, riding.find("\tSave_RideOn \"Host\" \r\n"));
    EXPECT_EQ(std::string::npos, riding.find("\t> ")) << "a bug's block never holds its children";
}

TEST_F(BugSaveTest, NamesWithBlanksAndCommasComeBackWhole)
{
    world->SpawnEntity("far point", "WAYPOINT");
    world->SpawnEntity("a,b", "WAYPOINT");
    ceBug* host = Spawn("Host", "ant", 0);
    ceBug* saved = Spawn("Saved", "ant", 0);
    // Without quotes the blank in this name would split it into two arguments.
    saved->SetWaypoints(Waypoint("far point"));
    cBugSetters::SetNextWaypoint(saved, Waypoint("a,b"));
    saved->RideOn(host);
    const std::string block = static_cast<const char*>(saved->GetScript("\t", false));
    EXPECT_NE(std::string::npos, block.find("\tSave_SetWaypoints \"far point\" \"a,b\" \r\n"));

    // The restored bug lives in the same world as the saved one, so the names must lead back to
    // the very same objects and pointers can be compared.
    ceBug* restored = static_cast<ceBug*>(world->SpawnEntity("Restored", "BUG"));
    std::istringstream lines(block);
    std::string line;
    // The first three lines hold the kind, the waypoints and the host. getline removes the line
    // feed but leaves the carriage return, so substr drops one character at each end, the tab and
    // the carriage return: a line of 21 characters gives the 19 from position 1.
    for (int i = 0; i < 3 && std::getline(lines, line); ++i)
        cModule::Execute(restored, line.substr(1, line.size() - 2).c_str());
    EXPECT_EQ(Waypoint("far point"), restored->GetCurrentWaypoint());
    EXPECT_EQ(Waypoint("a,b"), restored->GetNextWaypoint());
    EXPECT_EQ(host, restored->GetHost());
}

TEST_F(BugSaveTest, SaveLoadSaveGivesTheSameWorldButTheNextWaypoint)
{
    ceBug* walker = Spawn("Walker", "ant", 0);
    walker->SetPositionXYZ(0.0f, -70.0f, 0.0f);
    walker->SetWaypoints(Waypoint("w1"));
    cBugSetters::SetNextWaypoint(walker, Waypoint("w2"));
    cBugSetters::SetWaypointPercent(walker, 0.2f);
    walker->SetState(bs_walk);
    ceBug* enemy = Spawn("Enemy", "wasp", 1);
    enemy->SetWaypoints(Waypoint("w3"));
    enemy->SetState(bs_wait);
    ASSERT_TRUE(headless.Game().SaveWorld("round_a", true));
    headless.Game().LoadWorld("round_a", true, true);
    // Saving before the load has finished would write a world that is not complete yet.
    ASSERT_TRUE(headless.FinishJobs());
    ASSERT_TRUE(world->IsReady());
    ASSERT_TRUE(headless.Game().SaveWorld("round_b", true));

    const std::string first = ReadFile(headless.UserFolder() + "/round_a.zsc");
    const std::string second = ReadFile(headless.UserFolder() + "/round_b.zsc");
    // Makes sure the first save really names a next waypoint, or the replacement below would have
    // nothing to replace.
    EXPECT_NE(std::string::npos, first.find("Save_SetWaypoints \"w1\" \"w2\" "));
    // The known differences: a loaded bug chooses its next waypoint again, and an empty text reads
    // back as "0".
    const std::string expected = std::regex_replace(
        std::regex_replace(first, std::regex("(Save_SetWaypoints \\S+ )\\S+ "), "$1null "), std::regex("\"\""),
        "\"0\"");
    // The inner replacement turns "w1" "w2" into "w1" null, and the outer one then fills the empty
    // texts. Its pattern takes a name as one run without blanks, so the waypoints used here must
    // not contain any.
    EXPECT_EQ(expected, second);
    EXPECT_NE(std::string::npos, second.find("SetBugClass wasp\r\n")) << "the kind comes back without its script";
}
