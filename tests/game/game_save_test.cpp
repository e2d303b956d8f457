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
#include "support/FileContents.h"
#include "game/support/LogLines.h"
#include "support/FileSizeLimit.h"
#include "support/BlockingWorker.h"
#include "game/support/BugSetters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace
{

// The first line of every level half: the level's light.
const char LevelLight[] = "setlight 0 ff000000 80808080 ffffffff 1 60 0 30 0\r\n";

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// A half as a save numbered n closes it.
std::string Closed(const std::string& half, int n)
{
    return half + "sp \"Save_Number\" " + std::to_string(n) + "\r\n";
}

// The last line of a half, without its CR LF.
std::string LastLine(const std::string& text)
{
    const std::size_t start = text.rfind("\r\n", text.size() - 3);
    return text.substr(start + 2, text.size() - start - 4);
}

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
        return headless.ReachGameScreen() && world->IsReady();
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
        cBugSetters::SetWaypointPercent(ant, 0.2f);
        ant->SetState(bs_walk);
        cBugSetters::SetHealth(ant, 7.0f);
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

TEST_F(GameSaveTest, SavingWritesBothHalvesThenMarksTheProfile)
{
    ASSERT_TRUE(StartMission());
    Game().SaveGame();
    EXPECT_TRUE(Logged("Game saved."));
    EXPECT_TRUE(StartsWith(ReadFile(UserFile("profile0.zsc")), "MissionInProgress 1\r\n"));
    const std::string level = ReadFile(UserFile("profile0_level.zsc"));
    EXPECT_TRUE(StartsWith(level, "setlight 0 ")) << level.substr(0, 60);
    EXPECT_NE(std::string::npos, level.find("sp \"OriginalName\" \"lane\"\r\n"));
    EXPECT_NE(std::string::npos, level.find("\r\n\r\nsp \"Save_Number\" 1\r\n")) << "the script, a line end, then the closing line";
    const std::string savedWorld = ReadFile(UserFile("profile0_world.zsc"));
    EXPECT_NE(std::string::npos, savedWorld.find("> \"Ant\"\r\n\tSetBugClass ant\r\n\tSave_SetWaypoints \"w1\" "));
    // Each half closes with the save's number, written last; the next save counts on.
    EXPECT_EQ("sp \"Save_Number\" 1", LastLine(level));
    EXPECT_EQ("sp \"Save_Number\" 1", LastLine(savedWorld));
    Game().SaveGame();
    EXPECT_EQ("sp \"Save_Number\" 2", LastLine(ReadFile(UserFile("profile0_level.zsc"))));
    EXPECT_EQ("sp \"Save_Number\" 2", LastLine(ReadFile(UserFile("profile0_world.zsc"))));
    // A world saved for a mission never touches the data folder.
    EXPECT_FALSE(std::filesystem::exists(headless.Folder() + "/Data/Worlds/profile0_world.zsc"));
}

// A world saved into the data folder has no closing line, and neither module writes its save number
// in its own lines.
TEST_F(GameSaveTest, OnlyTheMissionHalvesCarryTheSaveNumber)
{
    ASSERT_TRUE(StartMission());
    Game().SaveGame();
    cModule::Execute(&Game(), "SaveWorld lane");
    EXPECT_EQ(std::string::npos, ReadFile(headless.Folder() + "/Data/Worlds/lane.zsc").find("Save_Number"));
    const std::string level = ReadFile(UserFile("profile0_level.zsc"));
    EXPECT_EQ(level.rfind("Save_Number"), level.find("Save_Number"));
    const std::string savedWorld = ReadFile(UserFile("profile0_world.zsc"));
    EXPECT_EQ(savedWorld.rfind("Save_Number"), savedWorld.find("Save_Number"));
}

TEST_F(GameSaveTest, BeforeTheMissionHasStartedOnlyTheProfileIsSavedWithoutAMission)
{
    headless.WriteFile("@profile0.zsc", "MissionInProgress 1\r\nUnlockBug \"ant\"\r\n");
    Game().SetProfile(0, "profile0");
    ASSERT_TRUE(Profile()->IsMissionInProgress());
    cModule::Execute(&Game(), "LoadLevel lane");
    ASSERT_TRUE(ReachGame());
    ASSERT_FALSE(Game().GetLevel()->IsMissionStarted());
    Game().SaveGame();
    EXPECT_TRUE(StartsWith(ReadFile(UserFile("profile0.zsc")), "MissionInProgress 0\r\n"));
    EXPECT_FALSE(std::filesystem::exists(UserFile("profile0_level.zsc")));
    EXPECT_FALSE(std::filesystem::exists(UserFile("profile0_world.zsc")));
    EXPECT_FALSE(Logged("Game saved."));
}

// Each case: a half that cannot be written. The previous pair stays as it was, the profile keeps
// its mark, and no success is logged.
TEST_F(GameSaveTest, AHalfThatCannotBeWrittenKeepsThePreviousPairAndTheMark)
{
    ASSERT_TRUE(StartMission());
    struct sCase
    {
        const char* name;
        const char* lockedFile; // made read only, or null
        bool fullDisk;
        const char* warning;
    };
    const sCase cases[] = {
        {"read-only world half", "profile0_world.zsc", false,
         "Warning: Cannot save world. World 'profile0_world' is read only."},
        {"read-only level half", "profile0_level.zsc", false,
         "Warning: Cannot save level. World 'profile0_level' is read only."},
        {"full disk", nullptr, true, "Warning: Cannot save game. The mission files could not be written. The saved "
                                     "mission stays as it was."},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool markBefore = Profile()->IsMissionInProgress();
        headless.WriteFile("@profile0_level.zsc", "old level\r\n");
        headless.WriteFile("@profile0_world.zsc", "old world\r\n");
        if (c.lockedFile != nullptr)
            std::filesystem::permissions(UserFile(c.lockedFile), std::filesystem::perms::owner_read);
        const int savedBefore = CountLines(headless.Logged(), "Game saved.");
        if (c.fullDisk)
        {
            const cFileSizeLimit limit(64);
            Game().SaveGame();
        }
        else
            Game().SaveGame();
        if (c.lockedFile != nullptr)
            std::filesystem::permissions(UserFile(c.lockedFile), std::filesystem::perms::owner_all);

        EXPECT_TRUE(Logged(c.warning));
        EXPECT_EQ(savedBefore, CountLines(headless.Logged(), "Game saved."));
        EXPECT_EQ("old level\r\n", ReadFile(UserFile("profile0_level.zsc")));
        EXPECT_EQ("old world\r\n", ReadFile(UserFile("profile0_world.zsc")));
        EXPECT_EQ(markBefore, Profile()->IsMissionInProgress());
        EXPECT_EQ(markBefore, StartsWith(ReadFile(UserFile("profile0.zsc")), "MissionInProgress 1"));
        if (c.fullDisk)
        {
            // Said once for each file, as a warning, with the path in one spelling.
            const std::string warning =
                "Warning: Cannot write file '" + UserFile("profile0_level.zsc") + "'. The previous file stays.";
            EXPECT_EQ(1, CountLines(headless.Logged(), warning));
            for (const std::string& line : headless.Logged())
            {
                if (line.find("Cannot write file") != std::string::npos)
                {
                    EXPECT_EQ(std::string::npos, line.find('\\')) << line;
                }
            }
        }
    }
}

// The level half of the offered pair went missing; the next save writes a new level half, then
// cannot write the world half. The new level half has no world half of its own, and there is no old
// pair to go back to: nothing is offered.
TEST_F(GameSaveTest, AFailedWorldHalfAfterAMissingLevelHalfOffersNothing)
{
    ASSERT_TRUE(StartMission());
    Game().SaveGame();
    ASSERT_TRUE(Profile()->IsMissionInProgress());
    std::filesystem::remove(UserFile("profile0_level.zsc"));
    std::filesystem::permissions(UserFile("profile0_world.zsc"), std::filesystem::perms::owner_read);
    Game().SaveGame();
    std::filesystem::permissions(UserFile("profile0_world.zsc"), std::filesystem::perms::owner_all);
    EXPECT_TRUE(Logged("Warning: Cannot save world. World 'profile0_world' is read only."));
    EXPECT_FALSE(Profile()->IsMissionInProgress());
    EXPECT_TRUE(StartsWith(ReadFile(UserFile("profile0.zsc")), "MissionInProgress 0\r\n"));
}

TEST_F(GameSaveTest, ACloseRequestWhileTheResumedMissionLoadsKeepsTheMark)
{
    ASSERT_TRUE(StartMission());
    Game().SaveGame();
    ASSERT_TRUE(Profile()->IsMissionInProgress());
    // Back at the menu, the player resumes.
    world->GetInterface()->SetState(cGameInterface::hs_hidden);
    Game().LoadSavedGame();
    // The world half is queued; the mission has not started again yet.
    ASSERT_TRUE(Game().GetLevel()->IsFromSave());
    Game().SaveGame();
    EXPECT_TRUE(StartsWith(ReadFile(UserFile("profile0.zsc")), "MissionInProgress 1\r\n"));
    // Loaded, but the in-game interface has not reached its playing state yet.
    ASSERT_TRUE(ReachGame());
    ASSERT_FALSE(Game().GetLevel()->IsMissionStarted());
    Game().SaveGame();
    EXPECT_TRUE(Profile()->IsMissionInProgress());
    EXPECT_EQ(1, CountLines(headless.Logged(), "Game saved.")) << "only the first save wrote the pair";
}

TEST_F(GameSaveTest, ResumingWithAHalfMissingClearsTheMarkAndLoadsNothing)
{
    for (const char* missing : {"profile0_level.zsc", "profile0_world.zsc"})
    {
        SCOPED_TRACE(missing);
        headless.WriteFile("@profile0_level.zsc", Closed(std::string(LevelLight) + "sp \"OriginalName\" \"lane\"\r\n", 3));
        headless.WriteFile("@profile0_world.zsc", Closed(lane_world::World(), 3));
        std::filesystem::remove(UserFile(missing));
        ASSERT_TRUE(Profile()->Save(true));
        EXPECT_FALSE(Game().LoadSavedGame());
        EXPECT_TRUE(Logged("Warning: Cannot resume the saved mission. The file '" + std::string(missing) +
                           "' is missing."));
        EXPECT_FALSE(Profile()->IsMissionInProgress());
        EXPECT_TRUE(StartsWith(ReadFile(UserFile("profile0.zsc")), "MissionInProgress 0\r\n"));
        EXPECT_EQ(0, Game().GetJobHandler()->GetJobCount()) << "no world load";
        EXPECT_EQ(nullptr, Game().GetLevel()) << "no level made or loaded";
    }
}

// Each case: a half that a kill or a damaged disk left short or strange. It takes the path of a
// missing half: a warning, the mark cleared, nothing loaded or counted.
TEST_F(GameSaveTest, ResumingADamagedHalfClearsTheMarkAndLoadsNothing)
{
    ASSERT_TRUE(StartMission());
    Game().SaveGame();
    const std::string level = ReadFile(UserFile("profile0_level.zsc"));
    const std::string savedWorld = ReadFile(UserFile("profile0_world.zsc"));
    const std::size_t original = level.find("sp \"OriginalName\" \"lane\"");
    ASSERT_NE(std::string::npos, original);
    std::string unknownLevel = level;
    unknownLevel.replace(original, std::string("sp \"OriginalName\" \"lane\"").size(), "sp \"OriginalName\" \"lame\"");
    std::string noName = level;
    noName.erase(original, level.find("\r\n", original) + 2 - original);
    // The halves without their closing lines, and with closing lines that name no save.
    const std::string openLevel = level.substr(0, level.rfind("sp \"Save_Number\""));
    const std::string openWorld = savedWorld.substr(0, savedWorld.rfind("sp \"Save_Number\""));
    const std::string damagedLevel = "Warning: Cannot resume the saved mission. The file 'profile0_level.zsc' is damaged.";
    const std::string damagedWorld = "Warning: Cannot resume the saved mission. The file 'profile0_world.zsc' is damaged.";
    struct Case
    {
        const char* name;
        std::string levelHalf;
        std::string worldHalf;
        std::string warning;
    };
    const Case cases[] = {
        {"empty level half", "", savedWorld, damagedLevel},
        {"half a level half", level.substr(0, level.size() / 2), savedWorld, damagedLevel},
        {"no light first", level.substr(level.find("\r\n") + 2), savedWorld, damagedLevel},
        {"an unknown level", unknownLevel, savedWorld, damagedLevel},
        {"no level named", noName, savedWorld, damagedLevel},
        {"half a world half", level, savedWorld.substr(0, savedWorld.size() / 2), damagedWorld},
        {"a level half without its closing line", openLevel, savedWorld, damagedLevel},
        {"a world half without its closing line", level, openWorld, damagedWorld},
        {"a closing line without a number", openLevel + "sp \"Save_Number\" \r\n", savedWorld, damagedLevel},
        {"a closing line of save 0", level, openWorld + "sp \"Save_Number\" 0\r\n", damagedWorld},
        {"a closing line with more after it", openLevel + "sp \"Save_Number\" 1 2\r\n", savedWorld, damagedLevel},
        {"a closing line not as a save writes it", openLevel + "sp \"Save_Number\" 01\r\n", savedWorld, damagedLevel},
        {"a closing line with a stray byte before its end", openLevel + std::string("sp \"Save_Number\" 1\0\n", 20),
         savedWorld, damagedLevel},
        {"halves of two saves", level, Closed(openWorld, 7),
         "Warning: Cannot resume the saved mission. The files 'profile0_level.zsc' and 'profile0_world.zsc' come "
         "from different saves."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        headless.WriteFile("@profile0_level.zsc", c.levelHalf);
        headless.WriteFile("@profile0_world.zsc", c.worldHalf);
        ASSERT_TRUE(Profile()->Save(true));
        const float losses = Profile()->GetProperty("TotalLosses");
        EXPECT_FALSE(Game().LoadSavedGame()) << "the refusal is told to the caller";
        EXPECT_TRUE(Logged(c.warning));
        EXPECT_FALSE(Profile()->IsMissionInProgress());
        EXPECT_TRUE(StartsWith(ReadFile(UserFile("profile0.zsc")), "MissionInProgress 0\r\n"));
        EXPECT_EQ(0, Game().GetJobHandler()->GetJobCount()) << "no world load";
        EXPECT_FALSE(Game().GetLevel()->IsFromSave()) << "the level was not loaded from the half";
        headless.RunFrames(10, 0.05f);
        EXPECT_EQ(losses, Profile()->GetProperty("TotalLosses"));
    }
}

TEST_F(GameSaveTest, ResumingWithoutACurrentLevelMakesOne)
{
    headless.WriteFile("@profile0_level.zsc",
                       Closed(std::string(LevelLight) + "sp \"OriginalName\" \"lane\"\r\nsp \"Save_PlayerNectar\" 35\r\n", 4));
    headless.WriteFile("@profile0_world.zsc", Closed(lane_world::World(), 4));
    ASSERT_EQ(nullptr, Game().GetLevel());
    EXPECT_TRUE(Game().LoadSavedGame());
    ASSERT_NE(nullptr, Game().GetLevel());
    EXPECT_STREQ("lane", Game().GetLevel()->GetName());
    ASSERT_TRUE(ReachGame());
    EXPECT_NE(nullptr, world->FindChild("w3"));
    EXPECT_EQ(35, world->GetPlayer(0)->GetNectarCount());
}

TEST_F(GameSaveTest, ASaveWaitsForABugKindStillLoading)
{
    ASSERT_TRUE(StartMission());
    cBlockingWorker blocker;
    Game().GetJobHandler()->AddJob(&blocker, 0, "block");
    auto* wasp = static_cast<ceBug*>(world->SpawnEntity("Wasp", "BUG"));
    wasp->SetPlayerID(1);
    wasp->SetBugClass("wasp", true);
    ASSERT_TRUE(wasp->HasPendingJobs());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        blocker.released = true;
    });
    Game().SaveGame();
    release.join();
    EXPECT_TRUE(Logged("Game saved."));
    const std::string savedWorld = ReadFile(UserFile("profile0_world.zsc"));
    EXPECT_NE(std::string::npos, savedWorld.find("> \"Wasp\"\r\n\tSetBugClass wasp\r\n"));
    EXPECT_NE(std::string::npos, savedWorld.find("\tsp \"InitialHealth\" 25.0000000000\r\n"));
}

TEST_F(GameSaveTest, AResumedMissionHasItsBugsAndValuesBack)
{
    ASSERT_TRUE(StartMission());
    cePlayer* player = world->GetPlayer(0);
    player->AddNectar(35 - player->GetNectarCount());
    player->bugsCreated = 4;
    cLevel* level = Game().GetLevel();
    const float enemyPoints = level->GetEnemyBaseHP();
    const float clock = level->GetMissionClock();
    Game().SaveGame();
    ASSERT_TRUE(Logged("Game saved."));

    // Back at the menu, where another level runs behind it, the player resumes.
    world->GetInterface()->SetState(cGameInterface::hs_hidden);
    cModule::Execute(&Game(), "LoadLevel lane");
    ASSERT_TRUE(ReachGame());
    Game().LoadSavedGame();
    // The world as loaded, before its first frame.
    ASSERT_TRUE(headless.FinishJobs());
    auto* ant = dynamic_cast<ceBug*>(world->FindChild("Ant"));
    ASSERT_NE(nullptr, ant);
    EXPECT_STREQ("ant", ant->GetBugClass());
    EXPECT_EQ(bs_walk, ant->GetState());
    EXPECT_EQ(world->FindChild("w1"), static_cast<cBody*>(ant->GetCurrentWaypoint()));
    EXPECT_FLOAT_EQ(0.2f, ant->GetWaypointPercent());
    EXPECT_FLOAT_EQ(7.0f, ant->GetHealth());
    EXPECT_EQ(35, world->GetPlayer(0)->GetNectarCount()) << "the saved nectar, not the level's initial nectar";
    EXPECT_EQ(4, world->GetPlayer(0)->bugsCreated);
    EXPECT_FLOAT_EQ(enemyPoints, Game().GetLevel()->GetEnemyBaseHP());
    EXPECT_FLOAT_EQ(clock + 0.5f, Game().GetLevel()->GetMissionClock());
    EXPECT_TRUE(Game().GetLevel()->IsFromSave());
    // Its first frames go on from there: the ant walks on along its lane.
    ASSERT_TRUE(ReachGame());
    headless.RunFrames(10, 0.02f);
    EXPECT_EQ(bs_walk, ant->GetState());
    EXPECT_EQ(world->FindChild("w2"), static_cast<cBody*>(ant->GetNextWaypoint()));
}

// One game at a time: this one has no profile at all.
TEST(GameSaveWithoutProfileTest, NeitherOperationDoesAnything)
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
