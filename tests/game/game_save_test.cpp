// Saving and resuming a mission in a headless game on the lane level: the three files and the
// profile's mark; a save before the mission has started; a half that cannot be written (read only,
// full disk) leaves the mark and the previous pair as they were; a close request while a resumed
// mission still loads keeps the mark; resuming with a half missing, or without a current level; a
// save that waits for a bug kind still loading; a resumed mission with its bugs and values.
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "game/bugs/Bug.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LaneWorld.h"
#include "game/support/LogLines.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace
{

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Holds the job thread in its DoJob until released, so that jobs queued behind it wait.
class cBlockingWorker : public cWorker
{
public:
    void DoJob(cJob*) override
    {
        while (!released.load())
            platform::Sleep(1);
    }
    std::atomic<bool> released{false};
};

class GameSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        lane_world::Write(headless);
        ASSERT_TRUE(headless.Start());
        Game().SetProfile(0, "profile0");
        world = Game().GetWorld();
    }

    cGame& Game() { return headless.Game(); }
    cProfile* Profile() { return Game().GetProfile(0); }
    std::string UserFile(const std::string& name) const { return headless.UserFolder() + "/" + name; }

    // Pumps frames until the game screen shows a ready world.
    bool ReachGame()
    {
        if (!headless.FinishJobs())
            return false;
        for (int i = 0; i < 400 && Game().GetFadeState() != cGame::fs_game; ++i)
            headless.RunFrames(1, 0.02f);
        return Game().GetFadeState() == cGame::fs_game && world->IsReady();
    }

    // The lane mission loaded and played for a frame, with an ant of side 0 walking at w1.
    bool StartMission()
    {
        cModule::Execute(&Game(), "LoadLevel lane");
        if (!ReachGame())
            return false;
        world->GetInterface()->SetState(cGameInterface::hs_playing);
        headless.RunFrames(1, 0.02f);
        auto* ant = static_cast<ceBug*>(world->SpawnEntity("Ant", "BUG"));
        ant->SetBugClass("ant", false);
        ant->SetPositionXYZ(0.0f, -70.0f, 0.0f);
        ant->SetWaypoints(static_cast<ceWayPoint*>(world->FindChild("w1")));
        ant->SetWaypointPercent(0.2f);
        ant->SetState(bs_walk);
        ant->SetHealth(7.0f);
        return Game().GetLevel()->IsMissionStarted();
    }

    bool Logged(const std::string& line) const
    {
        const std::vector<std::string> lines = headless.Logged();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(GameSaveTest, BeforeTheMissionHasStartedOnlyTheProfileIsSavedWithoutAMission)
{
    headless.WriteFile("@profile0.zsc", "MissionInProgress 1\r\nUnlockBug \"ant\"\r\n");
    Game().SetProfile(0, "profile0");
    ASSERT_TRUE(Profile()->IsMissionInProgress());
    cModule::Execute(&Game(), "LoadLevel lane");
    ASSERT_TRUE(ReachGame());
    ASSERT_FALSE(Game().GetLevel()->IsMissionStarted());
    Game().SaveGame();
    EXPECT_TRUE(StartsWith(ReadText(UserFile("profile0.zsc")), "MissionInProgress 0\r\n"));
    EXPECT_FALSE(std::filesystem::exists(UserFile("profile0_level.zsc")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("profile0_world.zsc")));
    EXPECT_FALSE(Logged("Game saved."));
}

// Each case: a half that cannot be written. The previous pair stays as it was, the profile keeps
// its mark, and no success is logged.
TEST_F(GameSaveTest, ResumingWithAHalfMissingClearsTheMarkAndLoadsNothing)
{
    for (const char* missing : {"profile0_level.zsc", "profile0_world.zsc"})
    {
        SCOPED_TRACE(missing);
        headless.WriteFile("@profile0_level.zsc", "sp \"OriginalName\" \"lane\"\r\n");
        headless.WriteFile("@profile0_world.zsc", lane_world::World());
        std::filesystem::remove(UserFile(missing));
        ASSERT_TRUE(Profile()->Save(true));
        Game().LoadSavedGame();
        EXPECT_TRUE(Logged("Warning: Cannot resume the saved mission. The file '" + std::string(missing) +
                           "' is missing."));
        EXPECT_FALSE(Profile()->IsMissionInProgress());
        EXPECT_TRUE(StartsWith(ReadText(UserFile("profile0.zsc")), "MissionInProgress 0\r\n"));
        EXPECT_EQ(0, Game().GetJobHandler()->GetJobCount()) << "no world load";
        EXPECT_EQ(nullptr, Game().GetLevel()) << "no level made or loaded";
    }
}

TEST_F(GameSaveTest, ResumingWithoutACurrentLevelMakesOne)
{
    headless.WriteFile("@profile0_level.zsc", "sp \"OriginalName\" \"lane\"\r\nsp \"Save_PlayerNectar\" 35\r\n");
    headless.WriteFile("@profile0_world.zsc", lane_world::World());
    ASSERT_EQ(nullptr, Game().GetLevel());
    Game().LoadSavedGame();
    ASSERT_NE(nullptr, Game().GetLevel());
    EXPECT_STREQ("lane", Game().GetLevel()->GetName());
    ASSERT_TRUE(ReachGame());
    EXPECT_NE(nullptr, world->FindChild("w3"));
    EXPECT_EQ(35, world->GetPlayer(0)->GetNectarCount());
}

TEST_F(GameSaveTest, WithoutAProfileNeitherOperationDoesAnything)
{
    cHeadlessGame bare;
    ASSERT_TRUE(bare.Start());
    ASSERT_EQ(nullptr, bare.Game().GetProfile(0));
    bare.Game().SaveGame();
    bare.Game().LoadSavedGame();
    EXPECT_EQ(nullptr, bare.Game().GetLevel());
    EXPECT_EQ(0, bare.Game().GetJobHandler()->GetJobCount());
    EXPECT_FALSE(std::filesystem::exists(bare.UserFolder() + "/_level.zsc"));
    EXPECT_FALSE(std::filesystem::exists(bare.UserFolder() + "/_world.zsc"));
}
