// A mission save killed half-way: a child process (this test program again, in its saving mode)
// plays the lane mission and saves it over and over, changing the mission between saves; it is
// killed with SIGKILL at random moments, and every file of the saved mission must then be whole,
// the old one or the new one, never cut off.
#include "engine/core/Interpreter.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LaneWorld.h"
#include "support/ChildProcess.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace
{

const char ReadyVariable[] = "ZARN_SAVE_LOOP_READY";

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The saving mode: the mission started, saved once, the game's folder told to the parent through
// the ready file; then saves without end, each after a change to the bug's place and the nectar.
void SaveForever(const std::string& readyPath)
{
    cHeadlessGame headless;
    if (!headless.Prepare())
        std::_Exit(2);
    lane_world::Write(headless);
    if (!headless.Start())
        std::_Exit(3);
    cGame& game = headless.Game();
    game.SetProfile(0, "profile0");
    cModule::Execute(&game, "LoadLevel lane");
    headless.FinishJobs();
    for (int i = 0; i < 400 && game.GetFadeState() != cGame::fs_game; ++i)
        headless.RunFrames(1, 0.02f);
    game.GetWorld()->GetInterface()->SetState(cGameInterface::hs_playing);
    headless.RunFrames(1, 0.02f);
    auto* ant = static_cast<ceBug*>(game.GetWorld()->SpawnEntity("Ant", "BUG"));
    ant->SetBugClass("ant", false);
    game.SaveGame();
    {
        std::ofstream(readyPath + ".part") << headless.Folder() << "\n";
    }
    std::filesystem::rename(readyPath + ".part", readyPath);
    for (int n = 0;; ++n)
    {
        ant->SetPositionXYZ(static_cast<float>(n % 100), -70.0f, 0.0f);
        game.GetWorld()->GetPlayer(0)->AddNectar(1);
        game.SaveGame();
    }
}

// The game folder the child reported, or "" when it did not report within the time.
std::string WaitForReady(const std::string& readyPath)
{
    if (!Await(60.0, [&] { return std::filesystem::exists(readyPath); }))
        return "";
    const std::string folder = ReadFile(readyPath);
    return folder.substr(0, folder.find('\n'));
}

} // namespace

TEST(GameSaveKillTest, AKillDuringASaveLeavesEveryFileWhole)
{
    if (const char* readyPath = std::getenv(ReadyVariable))
    {
        SaveForever(readyPath);
        return;
    }
    cTempFolder scratch;
    ASSERT_TRUE(scratch.Make("zarn-kill-"));
    std::mt19937 random(20261219u);
    std::uniform_int_distribution<int> delayMs(20, 400);
    for (int round = 0; round < 6; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string readyPath = scratch.Path() + "/ready" + std::to_string(round);
        setenv(ReadyVariable, readyPath.c_str(), 1);
        const pid_t saver = SpawnInFolder({"/proc/self/exe", "--gtest_filter=GameSaveKillTest.*"}, scratch.Path(),
                                          scratch.Path() + "/saver.log");
        unsetenv(ReadyVariable);
        ASSERT_GT(saver, 0);
        const std::string folder = WaitForReady(readyPath);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(saver, SIGKILL);
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_FALSE(folder.empty()) << "the saving child never got ready; its output:\n"
                                     << ReadFile(scratch.Path() + "/saver.log");
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own";

        const std::string user = folder + "/user/TovinGames/Moltara/";
        const std::string profile = ReadFile(user + "profile0.zsc");
        EXPECT_EQ(0u, profile.find("MissionInProgress 1\r\n"));
        EXPECT_NE(std::string::npos, profile.find("sp \"PlayerName\""));
        EXPECT_TRUE(EndsWith(profile, "\r\n\r\n"));
        const std::string level = ReadFile(user + "profile0_level.zsc");
        EXPECT_EQ(0u, level.find("setlight 0 "));
        EXPECT_TRUE(EndsWith(level, "sp \"World\" \"lane\"\r\n\r\n"));
        const std::string world = ReadFile(user + "profile0_world.zsc");
        EXPECT_NE(std::string::npos, world.find("> \"Ant\"\r\n\tSetBugClass ant\r\n"));
        EXPECT_TRUE(EndsWith(world, "\t<\r\n\r\n"));
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}
