// A mission save killed half-way: a child process (this test program again, in its saving mode)
// plays the lane mission and saves it over and over, changing both halves between saves (the bug's
// place in the world half, the player's nectar in the level half, both from one count); it is
// killed with SIGKILL at random moments. Every file of the saved mission must then be whole, the old
// one or the new one, never cut off, and a pair the profile offers must come from one save. A last
// child is killed at the one moment that matters most every time: by the system itself, as its
// second save writes the world half (a file-size limit above the level half and below the world
// half, with the signal of that limit at its default, which ends the process).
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
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace
{

const char ReadyVariable[] = "ZARN_SAVE_LOOP_READY";
// Set for the child that is ended by the system while it writes its second world half.
const char AtWorldHalfVariable[] = "ZARN_SAVE_KILLED_AT_WORLD_HALF";
const int StartNectar = 1000;

int SaveCountNectar(int n)
{
    return StartNectar + n;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// After the first save: no file of the process may grow past the level half (and a little more),
// and a file that would is the end of the process, as a kill in the middle of that write.
void EndAtTheWorldHalf(const std::string& user)
{
    const std::uintmax_t level = std::filesystem::file_size(user + "profile0_level.zsc");
    const std::uintmax_t world = std::filesystem::file_size(user + "profile0_world.zsc");
    const std::uintmax_t limit = level + 256;
    if (world <= limit)
        std::_Exit(4);
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    const rlimit small = {static_cast<rlim_t>(limit), RLIM_INFINITY};
    std::signal(SIGXFSZ, SIG_DFL);
    setrlimit(RLIMIT_FSIZE, &small);
}

// The saving mode: the mission started, saved once, the game's folder told to the parent through
// the ready file; then saves without end, each after a change to the bug's place and the nectar.
void SaveForever(const std::string& readyPath, bool endAtWorldHalf)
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
    cePlayer* player = game.GetWorld()->GetPlayer(0);
    // Save n puts the ant at x = n % 100 with StartNectar + n nectar.
    player->AddNectar(SaveCountNectar(0) - player->GetNectarCount());
    for (int n = 0;; ++n)
    {
        ant->SetPositionXYZ(static_cast<float>(n % 100), -70.0f, 0.0f);
        if (n > 0)
            player->AddNectar(1);
        game.SaveGame();
        if (n == 0)
        {
            std::ofstream(readyPath + ".part") << headless.Folder() << "\n";
            std::filesystem::rename(readyPath + ".part", readyPath);
            if (endAtWorldHalf)
                EndAtTheWorldHalf(headless.UserFolder() + "/");
        }
        else if (endAtWorldHalf)
        {
            // The second save should have ended the process.
            std::_Exit(5);
        }
    }
}

// The number in the line that begins with `prefix` (up to the next blank), or -1 without one.
double NumberAfter(const std::string& text, const std::string& prefix)
{
    const std::size_t at = text.find(prefix);
    if (at == std::string::npos)
        return -1.0;
    return std::atof(text.c_str() + at + prefix.size());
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
        SaveForever(readyPath, std::getenv(AtWorldHalfVariable) != nullptr);
        return;
    }
    cTempFolder scratch;
    ASSERT_TRUE(scratch.Make("zarn-kill-"));
    std::mt19937 random(20261219u);
    std::uniform_int_distribution<int> delayMs(20, 400);
    const int KilledAtWorldHalf = 6;
    for (int round = 0; round <= KilledAtWorldHalf; ++round)
    {
        const bool atWorldHalf = round == KilledAtWorldHalf;
        SCOPED_TRACE(atWorldHalf ? "ended while writing the world half" : "round " + std::to_string(round));
        const std::string readyPath = scratch.Path() + "/ready" + std::to_string(round);
        setenv(ReadyVariable, readyPath.c_str(), 1);
        if (atWorldHalf)
            setenv(AtWorldHalfVariable, "1", 1);
        const pid_t saver = SpawnInFolder({"/proc/self/exe", "--gtest_filter=GameSaveKillTest.*"}, scratch.Path(),
                                          scratch.Path() + "/saver.log");
        unsetenv(ReadyVariable);
        unsetenv(AtWorldHalfVariable);
        ASSERT_GT(saver, 0);
        const std::string folder = WaitForReady(readyPath);
        if (!atWorldHalf)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
            kill(saver, SIGKILL);
        }
        int status = 0;
        waitpid(saver, &status, 0);
        ASSERT_FALSE(folder.empty()) << "the saving child never got ready; its output:\n"
                                     << ReadFile(scratch.Path() + "/saver.log");
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << WEXITSTATUS(status)
                                         << "; its output:\n" << ReadFile(scratch.Path() + "/saver.log");
        if (atWorldHalf)
        {
            EXPECT_EQ(SIGXFSZ, WTERMSIG(status));
        }

        const std::string user = folder + "/user/TovinGames/Moltara/";
        const std::string profile = ReadFile(user + "profile0.zsc");
        const bool offered = profile.find("MissionInProgress 1\r\n") == 0;
        EXPECT_TRUE(offered || profile.find("MissionInProgress 0\r\n") == 0) << profile.substr(0, 40);
        EXPECT_NE(std::string::npos, profile.find("sp \"PlayerName\""));
        EXPECT_TRUE(EndsWith(profile, "\r\n\r\n"));
        const std::string level = ReadFile(user + "profile0_level.zsc");
        EXPECT_EQ(0u, level.find("setlight 0 "));
        const std::size_t levelClosing = level.rfind("sp \"World\" \"lane\"\r\n\r\nsp \"Save_Number\" ");
        EXPECT_NE(std::string::npos, levelClosing);
        EXPECT_TRUE(EndsWith(level, "\r\n"));
        const std::string world = ReadFile(user + "profile0_world.zsc");
        const std::size_t ant = world.find("> \"Ant\"\r\n\tSetBugClass ant\r\n");
        EXPECT_NE(std::string::npos, ant);
        EXPECT_NE(std::string::npos, world.rfind("\t<\r\n\r\nsp \"Save_Number\" "));
        EXPECT_TRUE(EndsWith(world, "\r\n"));
        if (atWorldHalf)
        {
            // The second save's level half beside the first save's world half.
            EXPECT_EQ(SaveCountNectar(1), static_cast<int>(NumberAfter(level, "sp \"Save_PlayerNectar\" ")));
            EXPECT_EQ(0, static_cast<int>(NumberAfter(world.substr(ant), "\tsp \"Position\" ")));
        }
        if (offered && ant != std::string::npos)
        {
            // Both halves of the offered pair were written by the same save n.
            const int n = static_cast<int>(NumberAfter(level, "sp \"Save_PlayerNectar\" ")) - SaveCountNectar(0);
            const int x = static_cast<int>(NumberAfter(world.substr(ant), "\tsp \"Position\" "));
            EXPECT_GE(n, 0);
            EXPECT_EQ(n % 100, x) << "the level half of save " << n << " beside the world half of another";
            EXPECT_EQ(NumberAfter(level, "sp \"Save_Number\" "), NumberAfter(world, "sp \"Save_Number\" "));
        }
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}
