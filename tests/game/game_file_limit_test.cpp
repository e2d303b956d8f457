// The game under a file-size limit, as `ulimit -f` sets one: a child process (this test program again)
// starts the game with a limit of 0 bytes and a saved mission waiting, then saves the mission under
// a limit of 64 bytes. The child never touches the signal the system sends for such writes; the
// game's own start must make them fail like a full disk, so that the child lives, the start goes on
// and the save reports its failure and keeps the old files.
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LaneWorld.h"
#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

const char ChildVariable[] = "ZARN_FILE_LIMIT_CHILD";

void SetFileSizeLimit(rlim_t bytes)
{
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The child's part. Nothing is checked while a limit holds: the checks' own output would not fit.
void StartAndSaveUnderLimits()
{
    rlimit unlimited;
    getrlimit(RLIMIT_FSIZE, &unlimited);
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Prepare());
    lane_world::Write(headless);
    headless.WriteFile("@profile0.zsc", "MissionInProgress 1\r\nUnlockBug \"ant\"\r\n\r\n");
    headless.WriteFile("@profile0_level.zsc", "old level\r\n");
    headless.WriteFile("@profile0_world.zsc", "old world\r\n");
    headless.WriteFile("@config.zsc", "LastProfile profile0\r\n");

    SetFileSizeLimit(0);
    const bool started = headless.Start();
    SetFileSizeLimit(unlimited.rlim_cur);
    ASSERT_TRUE(started);
    cGame& game = headless.Game();
    ASSERT_NE(nullptr, game.GetProfile(0)) << "the configuration's profile was loaded";
    EXPECT_TRUE(game.GetProfile(0)->IsMissionInProgress());

    cModule::Execute(&game, "LoadLevel lane");
    ASSERT_TRUE(headless.ReachGameScreen());
    game.GetWorld()->GetInterface()->SetState(cGameInterface::hs_playing);
    headless.RunFrames(1, 0.02f);
    static_cast<ceBug*>(game.GetWorld()->SpawnEntity("Ant", "BUG"))->SetBugClass("ant", false);
    ASSERT_TRUE(game.GetLevel()->IsMissionStarted());

    SetFileSizeLimit(64);
    game.SaveGame();
    SetFileSizeLimit(unlimited.rlim_cur);
    const std::vector<std::string> logged = headless.Logged();
    EXPECT_TRUE(Has(logged, "Warning: Cannot save game. The profile could not be written. The saved mission stays "
                            "as it was."));
    EXPECT_FALSE(Has(logged, "Game saved."));
    EXPECT_EQ("old level\r\n", ReadFile(headless.UserFolder() + "/profile0_level.zsc"));
    EXPECT_EQ("old world\r\n", ReadFile(headless.UserFolder() + "/profile0_world.zsc"));
    EXPECT_EQ(0u, ReadFile(headless.UserFolder() + "/profile0.zsc").find("MissionInProgress 1\r\n"));
    EXPECT_TRUE(game.GetProfile(0)->IsMissionInProgress());
}

} // namespace

TEST(GameFileLimitTest, TheGameStartsAndSavesUnderAFileSizeLimitWithoutDying)
{
    if (std::getenv(ChildVariable) != nullptr)
    {
        StartAndSaveUnderLimits();
        return;
    }
    cTempFolder scratch;
    ASSERT_TRUE(scratch.Make("zarn-file-limit-"));
    setenv(ChildVariable, "1", 1);
    const pid_t child = SpawnInFolder({"/proc/self/exe", "--gtest_filter=GameFileLimitTest.*"}, scratch.Path(),
                                      scratch.Path() + "/child.log");
    unsetenv(ChildVariable);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    const std::string log = ReadFile(scratch.Path() + "/child.log");
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << "; its output:\n" << log;
    EXPECT_EQ(0, WEXITSTATUS(status)) << log;
}
