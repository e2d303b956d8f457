// Missions recorded and replayed inside the test: the golden missions (the golden battle, the level
// behind the menu, the first mission won by a player's clicks) recorded with the golden seed, in
// frames of 0.02 s that each wait for the kind jobs they queued, give the same file twice and the one
// kept in tests/fixtures/replays/ (which CI also plays back with "moltara --replay FILE --headless");
// a replay of a recording matches, and a replay of a file with a launch moved to another start
// differs at the step where the battle moved apart, with both states written beside it.
//
// After a change that alters a golden mission on purpose, run this test once with
// ZARN_REGENERATE_GOLDEN=1 to rewrite the replays, and review their diff.
#include "engine/core/JobHandler.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/replay/ReplaySession.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/CrowdedField.h"
#include "game/support/GatherersPlan.h"
#include "game/support/HeadlessGame.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace
{

constexpr float FrameSeconds = 0.02f;
constexpr std::uint32_t Seed = 20261219u;
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 360;

std::string FixturePath(const std::string& level)
{
    return std::string(ZARN_TEST_FIXTURES) + "/replays/" + level + ".replay";
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ReplayMissionTest : public testing::Test
{
protected:
    void TearDown() override
    {
        replay::cSession::Stop();
        headless.Stop();
    }

    void StartGame(const std::string& profile)
    {
        ASSERT_TRUE(headless.Prepare());
        headless.WriteFile("@profile0.zsc", profile);
        // A small screen of the usual shape: CI plays the replays back drawing every frame.
        headless.SetScreenSize(ScreenWidth, ScreenHeight);
        ASSERT_TRUE(headless.Start());
        // Nothing here looks at what is drawn.
        headless.KeepNoRecordedCalls();
        headless.Game().SetProfile(0, "profile0");
    }

    // One frame as the engine runs it, its step through the session, the recording device's calls
    // forgotten; then, once the world has loaded (its load needs frames and time between them), the
    // kind jobs it queued waited for.
    void Frame()
    {
        cGame& game = headless.Game();
        const float dt = game.TakeFrameStep(FrameSeconds);
        headless.RunFrames(1, dt);
        headless.ForgetRecordedCalls();
        if (game.IsWorldLoadPending() || game.GetFadeState() != cGame::fs_game)
            return;
        while (game.GetJobHandler()->GetJobCount() > 0)
            platform::Sleep(1);
    }

    // The frames a level's start may take before its recording starts, at most.
    static constexpr int LoadFrames = 3000;

    // How a recorded level is started: as the campaign map starts a mission, or (the menu's level)
    // by "LoadLevel" with the front end away, as the golden menu mission loads it.
    enum eStart
    {
        FromTheMap,
        LoadedBehindNoMenu
    };

    // Records the level from its load until its end (or until maxFrames, then the recording is
    // stopped as aborted); the file's text.
    std::string Record(const std::string& level, const std::string& profile, int maxFrames, eStart start = FromTheMap,
                       const std::function<void()>& beforeFrame = nullptr)
    {
        StartGame(profile);
        return RecordInGame(headless.Folder() + "/" + level + ".replay", level, maxFrames, start, beforeFrame);
    }

    // Records the level into path in the game that runs (which may have played missions before);
    // beforeFrame, when given, gives each frame's input.
    std::string RecordInGame(const std::string& path, const std::string& level, int maxFrames, eStart start = FromTheMap,
                             const std::function<void()>& beforeFrame = nullptr)
    {
        std::string problem;
        EXPECT_TRUE(replay::cSession::Record(path, &problem)) << problem;
        replay::cSession::Active()->UseSeed(Seed);
        if (start == FromTheMap)
            headless.EnterMission(level);
        else
            cModule::Execute(&headless.Game(), ("LoadLevel " + level).c_str());
        // The world load waits for a moment between frames; the frames that wait for it give one.
        EXPECT_TRUE(headless.FinishJobs());
        // Once the mission is over the recording writes its end line within a frame or two; the
        // frames after it would only draw the results. maxFrames counts the frames recorded: how many
        // the load's last frames and its fade take before the recording starts follows the machine's
        // pace, so a count from here would move where an aborted recording ends.
        int recorded = 0;
        for (int i = 0; i < maxFrames + LoadFrames && recorded < maxFrames && !headless.Game().quitRequested &&
                        !(MissionOver() && Ended(path));
             ++i)
        {
            if (beforeFrame)
                beforeFrame();
            Frame();
            if (MissionStarted(path))
                ++recorded;
        }
        replay::cSession::Stop();
        return ReadText(path);
    }

    bool MissionOver()
    {
        const cGameWorld* world = headless.Game().GetWorld();
        return world != nullptr && world->GetInterface() != nullptr &&
               world->GetInterface()->GetState() >= cGameInterface::hs_over;
    }

    static bool MissionStarted(const std::string& path) { return std::filesystem::exists(path); }
    static bool Ended(const std::string& path) { return ReadText(path).find("\nend ") != std::string::npos; }

    // Replays the file; what it printed.
    std::string Replay(const std::string& path)
    {
        std::string problem;
        EXPECT_TRUE(replay::cSession::Replay(path, true, &problem)) << problem;
        if (replay::cSession::Active() == nullptr)
            return problem;
        StartGame(replay::cSession::Active()->GetReplay()->header.profiles[0]);
        return PlayReplay();
    }

    // Replays the file in the game that runs; what it printed. A headless replay ends by asking the
    // game to quit: that is taken back, so that the same game plays the next one.
    std::string ReplayInGame(const std::string& path)
    {
        std::string problem;
        EXPECT_TRUE(replay::cSession::Replay(path, true, &problem)) << problem;
        if (replay::cSession::Active() == nullptr)
            return problem;
        headless.Game().quitRequested = false;
        return PlayReplay();
    }

    // Runs the game's frames until the replay that runs has finished; what it printed.
    std::string PlayReplay()
    {
        testing::internal::CaptureStdout();
        for (int i = 0; i < 100000 && !headless.Game().quitRequested; ++i)
            Frame();
        return testing::internal::GetCapturedStdout();
    }

    // The recording of the level, checked against (or, regenerating, written into) its fixture.
    void CheckGolden(const std::string& level, const std::string& profile, int maxFrames, eStart start = FromTheMap,
                     const std::function<void()>& beforeFrame = nullptr)
    {
        const std::string recorded = Record(level, profile, maxFrames, start, beforeFrame);
        ASSERT_NE(std::string::npos, recorded.find("\nend ")) << recorded.substr(0, 400);
        if (std::getenv("ZARN_REGENERATE_GOLDEN") != nullptr)
        {
            std::ofstream(FixturePath(level), std::ios::binary) << recorded;
            GTEST_SKIP() << "regenerated " << FixturePath(level);
        }
        const std::string stored = ReadText(FixturePath(level));
        ASSERT_FALSE(stored.empty()) << "no stored replay; run once with ZARN_REGENERATE_GOLDEN=1";
        ExpectSameLines(stored, recorded);
    }

    // The first line where the two texts part, with its number: a whole-text comparison of two long
    // recordings would have the test framework work out their full difference.
    static void ExpectSameLines(const std::string& stored, const std::string& recorded)
    {
        std::istringstream storedLines(stored), recordedLines(recorded);
        std::string expected, got;
        for (int number = 1;; ++number)
        {
            const bool moreStored = static_cast<bool>(std::getline(storedLines, expected));
            const bool moreRecorded = static_cast<bool>(std::getline(recordedLines, got));
            if (!moreStored && !moreRecorded)
                return;
            if (moreStored != moreRecorded || expected != got)
            {
                ADD_FAILURE() << "line " << number << ": stored \"" << (moreStored ? expected : "(end)")
                              << "\", recorded \"" << (moreRecorded ? got : "(end)") << "\"";
                return;
            }
        }
    }

    cHeadlessGame headless;
};

TEST_F(ReplayMissionTest, GoldenBattleRecordsAsItsStoredReplay)
{
    CheckGolden("golden_battle", "UnlockBug \"ant\"\r\n", 20000);
}

// The level behind the main menu, loaded with the menu away, is recorded as a mission. It never
// ends: its first 25 s (both sides' sendings at 1 and 21 s) end as aborted.
TEST_F(ReplayMissionTest, GoldenMenuRecordsAsItsStoredReplay)
{
    CheckGolden("mainmenu_01", "UnlockBug \"ant\"\r\n", 1250, LoadedBehindNoMenu);
}

// The first mission played by a player's clicks (the gatherer, then beetles), recorded to its victory.
TEST_F(ReplayMissionTest, GoldenFirstMissionRecordsAsItsStoredReplay)
{
    std::unique_ptr<cGatherersPlan> plan;
    CheckGolden("level_01", "UnlockBug \"ant\"\r\nUnlockBug \"bee\"\r\nUnlockBug \"littlebeetle\"\r\n", 15000,
                FromTheMap, [&] {
                    if (plan == nullptr)
                        plan = std::make_unique<cGatherersPlan>(headless.Game());
                    plan->Step();
                });
    ASSERT_NE(nullptr, plan);
    EXPECT_GE(plan->Launches(), 2) << "the ant and a beetle at least";
    EXPECT_NE(std::string::npos, ReadText(FixturePath("level_01")).find(" won\n")) << "the mission is won";
}

// Behind the front end the menu loads its own level: that is no mission, and the recording waits
// for the one the map starts.
TEST_F(ReplayMissionTest, TheMenusOwnLoadOfItsLevelIsNotRecorded)
{
    headless.UseFrontEnd();
    // Without the intro the menu goes to its level at once.
    cRunOptions options;
    options.skipIntro = true;
    headless.SetRunOptions(options);
    StartGame("UnlockBug \"ant\"\r\n");
    const std::string path = headless.Folder() + "/front.replay";
    std::string problem;
    ASSERT_TRUE(replay::cSession::Record(path, &problem)) << problem;
    cGame& game = headless.Game();
    int frames = 0;
    for (; frames < 3000 && !(game.GetLevel() != nullptr && game.GetLevel()->GetName() == "mainmenu_01" &&
                              game.GetFadeState() == cGame::fs_game && !game.IsWorldLoadPending());
         ++frames)
    {
        Frame();
        platform::Sleep(1);
    }
    ASSERT_EQ(cGame::fs_game, game.GetFadeState()) << "after " << frames << " frames";
    for (int i = 0; i < 50; ++i)
        Frame();
    EXPECT_FALSE(std::filesystem::exists(path));

    headless.EnterMission("golden_battle");
    ASSERT_TRUE(headless.FinishJobs());
    for (int i = 0; i < 100; ++i)
        Frame();
    replay::cSession::Stop();
    EXPECT_EQ(0u, ReadText(path).find("MoltaraReplay 1\nlevel golden_battle\n"));
}

TEST_F(ReplayMissionTest, TheStoredGoldenBattleReplaysStepForStep)
{
    const std::string printed = Replay(FixturePath("golden_battle"));
    EXPECT_NE(std::string::npos, printed.find("Replay matches: ")) << printed;
    EXPECT_EQ(0, replay::cSession::ExitCode());
}

// A checksum changed in the file: the replay stops there and says so, and writes the state it
// reached and the last one that matched beside the file.
TEST_F(ReplayMissionTest, AChangedChecksumIsReportedAsADifferenceAtItsStep)
{
    std::string text = ReadText(FixturePath("golden_battle"));
    const std::size_t second = text.find("\ns ", text.find("\ns ") + 1);
    ASSERT_NE(std::string::npos, second);
    text[second + 3] = text[second + 3] == '0' ? '1' : '0';
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-replay-"));
    const std::string path = folder.Path() + "/changed.replay";
    std::ofstream(path, std::ios::binary) << text;
    const std::string printed = Replay(path);
    EXPECT_EQ("Replay differs at step 200.\n", printed);
    EXPECT_EQ(1, replay::cSession::ExitCode());
    EXPECT_EQ(0u, ReadText(path + ".replayed.txt").find("step 200\nlevel clock "));
    EXPECT_EQ(0u, ReadText(path + ".matched.txt").find("step 100\nlevel clock "));
}

TEST_F(ReplayMissionTest, RecordReplayTakesABareNameOnlyAndRecordsIntoTheReplaysFolder)
{
    StartGame("UnlockBug \"ant\"\r\n");
    for (const char* refused : {"../outside", "sub/name", "..", "back\\slash"})
    {
        cModule::Execute(&headless.Game(), (std::string("RecordReplay \"") + refused + "\"").c_str());
        EXPECT_EQ(nullptr, replay::cSession::Active()) << refused;
    }
    cModule::Execute(&headless.Game(), "RecordReplay first");
    ASSERT_NE(nullptr, replay::cSession::Active());
    headless.EnterMission("golden_battle");
    ASSERT_TRUE(headless.FinishJobs());
    for (int i = 0; i < 100; ++i)
        Frame();
    replay::cSession::Stop();
    const std::string recorded = ReadText(headless.UserFolder() + "/Replays/first");
    EXPECT_EQ(0u, recorded.find("MoltaraReplay 1\nlevel golden_battle\n")) << recorded.substr(0, 200);
    EXPECT_NE(std::string::npos, recorded.find(" aborted\n"));
}

// The benchmarks' crowded battle: 200 bugs of both sides put on level_01's lanes by the console
// lines the benchmarks type, recorded for 150 steps of the fight and replayed 20 times in a row: the
// first in a fresh game, the others one after the other in that same game, each on a heap and a job
// thread in another state. Every replay must match: a bug kind taken over at another frame, a
// generator seeded from the wall clock, an order that follows addresses or a state that one mission
// leaves to the next would show as a difference in one of them.
TEST_F(ReplayMissionTest, TheBenchmarksCrowdedBattleMatchesTwentyReplaysInARow)
{
    constexpr int Bugs = 200;
    constexpr int FightSteps = 150;
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-crowd-"));
    const std::string path = folder.Path() + "/crowd.replay";

    StartGame("UnlockBug \"ant\"\r\n");
    std::string problem;
    ASSERT_TRUE(replay::cSession::Record(path, &problem)) << problem;
    replay::cSession::Active()->UseSeed(Seed);
    headless.EnterMission("level_01");
    ASSERT_TRUE(headless.FinishJobs());
    cGame& game = headless.Game();
    for (int i = 0; i < 2000 && !(MissionStarted(path) && game.GetWorld()->GetInterface()->GetState() ==
                                                              cGameInterface::hs_playing);
         ++i)
        Frame();
    ASSERT_EQ(cGameInterface::hs_playing, game.GetWorld()->GetInterface()->GetState());
    crowded_field::Fill(*game.GetWorld(), Bugs);
    ASSERT_EQ(static_cast<std::size_t>(Bugs), crowded_field::BugsOf(*game.GetWorld()).size());
    for (int i = 0; i < FightSteps; ++i)
        Frame();
    // The field is emptied again before the end, so that the next replay's fade to its load screen
    // (the old battle goes on behind it) has no bugs to move and draw.
    crowded_field::Type(crowded_field::ClearingLines(*game.GetWorld()));
    Frame();
    ASSERT_TRUE(crowded_field::BugsOf(*game.GetWorld()).empty());
    replay::cSession::Stop();
    headless.Stop();
    ASSERT_NE(std::string::npos, ReadText(path).find("\nl */")) << "the set-up is carried as console lines";

    for (int run = 1; run <= 20; ++run)
    {
        const std::string printed = run == 1 ? Replay(path) : ReplayInGame(path);
        ASSERT_NE(std::string::npos, printed.find("Replay matches: ")) << "replay " << run << ": " << printed;
        replay::cSession::Stop();
    }
}

// A game that has played a mission before: the mission it records next replays in a fresh game and
// in that same game. The first mission is still in play when the second is loaded, so the frames of
// its fade to the load screen run with the second level already loaded, and its world leaves behind
// what its frames read last (the pointer) and what its flowers drew.
TEST_F(ReplayMissionTest, TheSecondMissionOfAGameReplaysInAFreshGameAndInTheSameOne)
{
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-second-"));
    const std::string second = folder.Path() + "/second.replay";
    StartGame("UnlockBug \"ant\"\r\n");
    RecordInGame(folder.Path() + "/first.replay", "golden_battle", 400);
    ASSERT_EQ(cGameInterface::hs_playing, headless.Game().GetWorld()->GetInterface()->GetState());
    const std::string recorded = RecordInGame(second, "golden_battle", 20000);
    ASSERT_NE(std::string::npos, recorded.find("\nend ")) << "the second mission is played to its end";

    EXPECT_NE(std::string::npos, ReplayInGame(second).find("Replay matches: ")) << "in the game that recorded it";
    replay::cSession::Stop();
    headless.Stop();

    EXPECT_NE(std::string::npos, Replay(second).find("Replay matches: ")) << "in a fresh game";
}

} // namespace
