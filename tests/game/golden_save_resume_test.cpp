// The golden mission saved and resumed: the sample data's "golden_battle", loaded the way the game
// loads a level and played in frames of 0.02 s under the virtual clock at a fixed seed, is saved 10 s
// into its play.
// The profile and the two halves must equal the stored files byte for byte; the resumed mission
// must come back with its bugs, waypoints, states, health, nectar, enemy points, hints and flows as
// saved, and play on from there. After a change that alters the mission or the files on purpose,
// run once with ZARN_REGENERATE_GOLDEN=1 to rewrite the stored files, and review their diff.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "game/bugs/Bug.h"
#include "game/entities/WayPoint.h"
#include "game/level/Flow.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LogLines.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

namespace
{

constexpr float FrameSeconds = 0.02f;
constexpr int FramesPerSecond = 50;
constexpr std::uint32_t Seed = 20261219u;
const char* const SavedFiles[] = {"profile0.zsc", "profile0_level.zsc", "profile0_world.zsc"};

// What a saved bug must come back with.
struct sSavedBug
{
    std::string bugClass;
    int side = 0;
    int state = 0;
    std::string waypoint;
    float health = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
};

std::string GoldenPath(const std::string& file)
{
    return std::string(ZARN_TEST_FIXTURES) + "/golden/golden_save_resume_" + file;
}

class GoldenSaveResumeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        headless.WriteFile("@profile0.zsc", "UnlockBug \"ant\"\r\n");
        ASSERT_TRUE(headless.Start());
        Game().SetProfile(0, "profile0");
        world = Game().GetWorld();
    }

    cGame& Game() { return headless.Game(); }
    cLevel* Level() { return Game().GetLevel(); }

    // One frame, then the kind jobs it queued are waited for (they never wait for frames).
    void Frame()
    {
        headless.RunFrames(1, FrameSeconds);
        while (Game().GetJobHandler()->GetJobCount() > 0)
            platform::Sleep(1);
    }

    // Frames until the game screen shows and the in-game interface plays.
    bool ReachPlaying()
    {
        if (!headless.FinishJobs())
            return false;
        for (int i = 0; i < 1000 && (Game().GetFadeState() != cGame::fs_game ||
                                     world->GetInterface()->GetState() != cGameInterface::hs_playing);
             ++i)
            Frame();
        return world->GetInterface()->GetState() == cGameInterface::hs_playing;
    }

    std::map<std::string, sSavedBug> Bugs() const
    {
        std::map<std::string, sSavedBug> bugs;
        const cSearchList& members = g_interpreter->GetGroup("Bugs")->GetMembers();
        for (int i = 0; i < members.GetCount(); ++i)
        {
            const ceBug* bug = cLevel::BugAt(members, i);
            if (bug == nullptr || bug->GetState() == bs_dead)
                continue;
            sSavedBug& saved = bugs[static_cast<const char*>(bug->GetName())];
            saved.bugClass = static_cast<const char*>(bug->GetBugClass());
            saved.side = bug->GetPlayerID();
            saved.state = bug->GetState();
            saved.waypoint = bug->GetCurrentWaypoint() != nullptr
                                 ? static_cast<const char*>(bug->GetCurrentWaypoint()->GetName())
                                 : "-";
            saved.health = bug->GetHealth();
            saved.x = bug->GetPosition().x;
            saved.y = bug->GetPosition().y;
        }
        return bugs;
    }

    cVirtualClock clock{Seed};
    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(GoldenSaveResumeTest, SavedAtTenSecondsTheFilesAreStoredAndTheResumedMissionPlaysOn)
{
    cModule::Execute(&Game(), "LoadLevel golden_battle");
    ASSERT_TRUE(ReachPlaying());
    for (int frame = 0; frame < 10 * FramesPerSecond; ++frame)
        Frame();
    Game().SaveGame();
    ASSERT_EQ(1, CountLines(headless.Logged(), "Game saved."));

    // The three files, byte for byte.
    const bool regenerate = std::getenv("ZARN_REGENERATE_GOLDEN") != nullptr;
    for (const char* file : SavedFiles)
    {
        SCOPED_TRACE(file);
        const std::string saved = ReadFile(headless.UserFolder() + "/" + file);
        if (regenerate)
            WriteFile(GoldenPath(file), saved);
        EXPECT_EQ(ReadFile(GoldenPath(file)), saved);
    }
    EXPECT_EQ(0u, ReadFile(headless.UserFolder() + "/profile0.zsc").find("MissionInProgress 1\r\n"));

    // What must come back.
    const std::map<std::string, sSavedBug> bugs = Bugs();
    ASSERT_FALSE(bugs.empty());
    const cePlayer* player = world->GetPlayer(0);
    const int nectar = player->GetNectarCount();
    const int essence = player->GetEssenceCount();
    const int created = player->bugsCreated;
    const float enemyPoints = Level()->GetEnemyBaseHP();
    const float clock = Level()->GetMissionClock();
    const int hints = Level()->GetHints().GetCount();
    const int flows = Level()->GetFlows().GetCount();
    const int pending = Level()->GetScriptLines().GetCount();

    // The player leaves for the menu and resumes.
    world->GetInterface()->SetState(cGameInterface::hs_hidden);
    Game().LoadSavedGame();
    ASSERT_TRUE(headless.FinishJobs());
    ASSERT_TRUE(Level()->IsFromSave());
    EXPECT_STREQ("golden_battle", Level()->GetName());
    const std::map<std::string, sSavedBug> restored = Bugs();
    ASSERT_EQ(bugs.size(), restored.size());
    for (const auto& [name, bug] : bugs)
    {
        SCOPED_TRACE(name);
        ASSERT_EQ(1u, restored.count(name));
        const sSavedBug& back = restored.at(name);
        EXPECT_EQ(bug.bugClass, back.bugClass);
        EXPECT_EQ(bug.side, back.side);
        EXPECT_EQ(bug.state, back.state);
        EXPECT_EQ(bug.waypoint, back.waypoint);
        EXPECT_FLOAT_EQ(bug.health, back.health);
        EXPECT_NEAR(bug.x, back.x, 1e-4f);
        EXPECT_NEAR(bug.y, back.y, 1e-4f);
    }
    player = world->GetPlayer(0);
    EXPECT_EQ(nectar, player->GetNectarCount()) << "the saved nectar, not the level's initial nectar";
    EXPECT_EQ(essence, player->GetEssenceCount());
    EXPECT_EQ(created, player->bugsCreated);
    EXPECT_FLOAT_EQ(enemyPoints, Level()->GetEnemyBaseHP());
    EXPECT_FLOAT_EQ(clock + 0.5f, Level()->GetMissionClock());
    EXPECT_EQ(hints, Level()->GetHints().GetCount());
    EXPECT_EQ(flows, Level()->GetFlows().GetCount());
    EXPECT_GE(Level()->GetScriptLines().GetCount(), pending) << "the running wait comes back as a line";

    // Played on, the resumed mission goes on where it stood: its sendings and strikes follow, up to the
    // victory.
    ASSERT_TRUE(ReachPlaying());
    for (int frame = 0; frame < 120 * FramesPerSecond && Level()->GetEnemyBaseHP() > 0.0f; ++frame)
        Frame();
    EXPECT_LT(Level()->GetEnemyBaseHP(), enemyPoints);
    EXPECT_GT(world->GetPlayer(0)->bugsCreated, created);
    EXPECT_EQ(0.0f, Level()->GetEnemyBaseHP());
    for (int frame = 0; frame < FramesPerSecond && world->GetInterface()->GetState() == cGameInterface::hs_playing;
         ++frame)
        Frame();
    EXPECT_EQ(cGameInterface::hs_end, world->GetInterface()->GetState());
    EXPECT_TRUE(world->GetInterface()->IsWon());
}
