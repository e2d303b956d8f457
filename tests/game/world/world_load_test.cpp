// World loading through the job thread in a headless game, with frames pumped: the world file of the
// sample data reaches the game screen with the standard entities and one gizmo per start; frames go
// on (and the world stays out of their way) while a load runs; a shut-down during a load returns.
// Also the world file's writer: its exact text, the unique backups, a read-only target and the
// load/save round trip.
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "engine/render/Layer.h"
#include "game/Game.h"
#include "game/entities/GameGizmo.h"
#include "game/players/Start.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "platform/files/DataFolder.h"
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
#include <vector>

namespace
{

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

class WorldLoadTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
    }

    void Run(const std::string& line) { cModule::Execute(&headless.Game(), line.c_str()); }

    // Queues the load and pumps frames until the game screen is back with the world live.
    bool Load(const std::string& name)
    {
        Run("LoadWorld " + name);
        return headless.ReachGameScreen() && world->IsReady();
    }

    std::string WorldsFolder() const { return headless.Folder() + "/Data/Worlds"; }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
};

} // namespace

TEST_F(WorldLoadTest, SampleFieldLoadsThroughTheJobThreadWithTheStandardEntities)
{
    ASSERT_TRUE(Load("field_01"));
    for (const char* name : {"Camera", "ExplosionLight", "ProjectileLight", "Player0", "GameRayCast", "Light"})
        EXPECT_NE(nullptr, world->FindChild(name)) << name;
    EXPECT_EQ(nullptr, world->FindChild("Player1"));
    EXPECT_EQ(world->FindChild("Camera"), world->GetCamera());

    // Three lanes: three starts per side, each with its arrow.
    for (int side = 0; side < 2; ++side)
        for (int index = 0; index < 3; ++index)
            EXPECT_NE(nullptr, world->FindStart(side, index)) << side << "," << index;
    int gizmos = 0;
    for (int i = 0; i < world->GetChildren().GetCount(); ++i)
    {
        auto* child = static_cast<cBody*>(world->GetChildren().GetAt(i));
        if (child->GetType() == "GAMEGIZMO")
        {
            ++gizmos;
            EXPECT_NE(nullptr, static_cast<ceGameGizmo*>(child)->GetTarget());
        }
    }
    EXPECT_EQ(6, gizmos);
    // The lane runs from side 0's start into its first waypoint.
    EXPECT_EQ(world->FindChild("w0_1"), world->FindStart(0, 0)->GetOutgoing(0));

    // The first frame of the live world switches its layer on.
    headless.RunFrames(1, 0.02f);
    EXPECT_TRUE(world->GetLayer()->IsEnabled());
    EXPECT_EQ(cLayer::FogLinear, world->GetLayer()->GetFogMode());
}

TEST_F(WorldLoadTest, FramesGoOnWhileTheWorldIsRebuilt)
{
    ASSERT_TRUE(Load("field_01"));
    Run("LoadWorld field_01");
    // During the load the world is never live while the game screen is gone, and its layer stays off.
    int framesWhileLoading = 0;
    bool layerSeenOn = false;
    while (headless.Game().GetJobHandler()->GetJobCount() > 0 && framesWhileLoading < 3000)
    {
        headless.RunFrames(1, 0.02f);
        ++framesWhileLoading;
        if (headless.Game().GetFadeState() == cGame::fs_loading && world->GetLayer()->IsEnabled())
            layerSeenOn = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(framesWhileLoading, 10);
    EXPECT_FALSE(layerSeenOn);
}

TEST_F(WorldLoadTest, MissingWorldFileGivesAnEmptySetUpWorld)
{
    ASSERT_TRUE(Load("no_such_world"));
    EXPECT_NE(nullptr, world->FindChild("Camera"));
    EXPECT_NE(nullptr, world->FindChild("Player0"));
    EXPECT_EQ(nullptr, world->FindStart(0, 0));
}

TEST_F(WorldLoadTest, ShutDownDuringALoadReturns)
{
    // No frame runs after the request, so the load screen is never reached: the load must give up
    // when the application shuts down instead of waiting for ever.
    Run("LoadWorld field_01");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(1, headless.Game().GetJobHandler()->GetJobCount());
    headless.Stop();
    SUCCEED();
}

TEST_F(WorldLoadTest, QuitDuringALoadGivesTheLoadUpBeforeTheWorldIsCleared)
{
    ASSERT_TRUE(Load("field_01"));
    Run("LoadWorld field_01");
    headless.Game().Quit();
    headless.FinishJobs();
    EXPECT_TRUE(headless.Game().quitRequested);
    // The old world is still there: the load stopped before clearing it.
    EXPECT_NE(nullptr, world->FindStart(0, 0));
}

TEST_F(WorldLoadTest, SaveWritesTheLoadedWorldAsItsGoldenText)
{
    ASSERT_TRUE(Load("field_01"));
    EXPECT_TRUE(headless.Game().SaveWorld("field_copy", false));
    const std::string saved = ReadText(WorldsFolder() + "/field_copy.zsc");
    EXPECT_EQ(ReadText(std::string(ZARN_TEST_FIXTURES) + "/world_file_golden.zsc"), saved);
    // No backup of a file that did not exist.
    EXPECT_TRUE(FilesStartingWith(WorldsFolder(), "#field_copy").empty());
}

TEST_F(WorldLoadTest, LoadSaveLoadSaveGivesTheSameText)
{
    ASSERT_TRUE(Load("field_01"));
    ASSERT_TRUE(headless.Game().SaveWorld("round_a", false));
    ASSERT_TRUE(Load("round_a"));
    ASSERT_TRUE(headless.Game().SaveWorld("round_b", false));
    EXPECT_EQ(ReadText(WorldsFolder() + "/round_a.zsc"), ReadText(WorldsFolder() + "/round_b.zsc"));
}

TEST_F(WorldLoadTest, BackupsAreNeverOverwritten)
{
    ASSERT_TRUE(Load("field_01"));
    headless.WriteFile("Worlds/twice.zsc", "first\r\n");
    ASSERT_TRUE(headless.Game().SaveWorld("twice", false));
    std::ofstream(WorldsFolder() + "/twice.zsc", std::ios::binary) << "second\r\n";
    ASSERT_TRUE(headless.Game().SaveWorld("twice", false));
    std::ofstream(WorldsFolder() + "/twice.zsc", std::ios::binary) << "third\r\n";
    ASSERT_TRUE(headless.Game().SaveWorld("twice", false));

    const std::vector<std::string> backups = FilesStartingWith(WorldsFolder(), "#twice");
    ASSERT_EQ(3u, backups.size());
    std::vector<std::string> contents;
    for (const std::string& name : backups)
        contents.push_back(ReadText(WorldsFolder() + "/" + name));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ((std::vector<std::string>{"first\r\n", "second\r\n", "third\r\n"}), contents);
}

TEST_F(WorldLoadTest, ReadOnlyTargetIsLeftUntouched)
{
    ASSERT_TRUE(Load("field_01"));
    headless.WriteFile("Worlds/locked.zsc", "kept\r\n");
    const std::string path = WorldsFolder() + "/locked.zsc";
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    EXPECT_FALSE(headless.Game().SaveWorld("locked", false));
    EXPECT_EQ("kept\r\n", ReadText(path));
    EXPECT_TRUE(FilesStartingWith(WorldsFolder(), "#locked").empty());
    const std::vector<std::string> lines = headless.Logged();
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(),
                                     "Warning: Cannot save world. World 'locked' is read only."));
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), "World 'locked' saved."));
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

TEST_F(WorldLoadTest, AnInstalledDataFolderIsNeverWritten)
{
    ASSERT_TRUE(Load("field_01"));
    // The data folder as an install finds it: among the shared folders.
    platform::SetDataHome({headless.Folder(), true});
    const std::vector<std::string> before = FilesStartingWith(WorldsFolder(), "");
    const std::string field = ReadText(WorldsFolder() + "/field_01.zsc");
    EXPECT_FALSE(headless.Game().SaveWorld("field_01", false));
    EXPECT_FALSE(headless.Game().SaveWorld("fresh", false));
    platform::SetDataHome(platform::DataPlace());

    EXPECT_EQ(before, FilesStartingWith(WorldsFolder(), ""));
    EXPECT_EQ(field, ReadText(WorldsFolder() + "/field_01.zsc"));
    const std::vector<std::string> lines = headless.Logged();
    for (const char* warning : {"Warning: Cannot save world. World 'field_01' is read only.",
                                "Warning: Cannot save world 'fresh'. The file could not be written."})
        EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), warning)) << warning;
}

TEST_F(WorldLoadTest, FailedWriteKeepsTheOldFileAndReportsNoSuccess)
{
    ASSERT_TRUE(Load("field_01"));
    headless.WriteFile("Worlds/stuck.zsc", "old\r\n");
    // The system lets no file grow past 64 bytes: the small backup is written, the world is not.
    const std::string folder = WorldsFolder();
    {
        const cFileSizeLimit limit(64);
        EXPECT_FALSE(headless.Game().SaveWorld("stuck", false));
    }
    EXPECT_EQ("old\r\n", ReadText(folder + "/stuck.zsc"));
    const std::vector<std::string> lines = headless.Logged();
    EXPECT_EQ(lines.end(), std::find(lines.begin(), lines.end(), "World 'stuck' saved."));
    // The failed write is said once, as a warning, though the save flushes and then closes the file.
    const std::string warning = "Warning: Cannot write file 'Data/Worlds/stuck.zsc'. The previous file stays.";
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), warning));
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
                  return line.find("Cannot write file") != std::string::npos;
              }));
}

// Run under ThreadSanitizer by CI: the job thread rebuilds the world while this thread runs frames
// that draw the fades and the load screen; nothing the two share may race, and the frames go on.
TEST(WorldLoadThreadTest, LoadOnTheJobThreadWhileFramesRun)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    cModule::Execute(&game, "LoadLevel level_01");
    int frames = 0;
    int framesInsideLoad = 0;
    while (game.GetJobHandler()->GetJobCount() > 0 && frames < 3000)
    {
        headless.RunFrames(1, 0.02f);
        // The engine's frame ends with this pause while jobs are queued.
        game.GetJobHandler()->Wait();
        ++frames;
        if (game.GetFadeState() == cGame::fs_loading)
            ++framesInsideLoad;
    }
    EXPECT_EQ(0, game.GetJobHandler()->GetJobCount());
    // The load's 500 ms pause alone spans many frames.
    EXPECT_GT(framesInsideLoad, 5);
    for (int i = 0; i < 200 && game.GetFadeState() != cGame::fs_game; ++i)
        headless.RunFrames(1, 0.02f);
    EXPECT_TRUE(game.GetWorld()->IsReady());
    headless.RunFrames(5, 0.02f);
    EXPECT_NE(nullptr, game.GetWorld()->FindStart(1, 2));
}

TEST_F(WorldLoadTest, TwoLoadsQueueOneAfterTheOtherAndASaveMeanwhileIsRefused)
{
    ASSERT_TRUE(Load("field_01"));
    Run("LoadWorld menu_field");
    Run("LoadWorld field_01");
    EXPECT_EQ(2, headless.Game().GetJobHandler()->GetJobCount());
    // The world is about to be rebuilt: saving it now would write half a world.
    EXPECT_FALSE(headless.Game().SaveWorld("during_load", false));
    EXPECT_FALSE(std::filesystem::exists(WorldsFolder() + "/during_load.zsc"));
    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_NE(nullptr, world->FindStart(1, 2)); // field_01 came last: three lanes
}
