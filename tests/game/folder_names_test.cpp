// Names that reach the game from the console, the editor or a script ("SaveWorld", "LoadWorld",
// "LoadLevel", the kind of a bug that a level sends) stay in the folder they name a file in: a name that climbs out
// of it, starts with a separator or carries a drive is refused with a warning before anything is
// written, queued or run, and the current level and world stay as they were.
#include "engine/core/JobHandler.h"
#include "engine/core/Module.h"
#include "game/Game.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/screens/MissionFixture.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LogLines.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{

class FolderNamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        WriteQuietLevel(headless);
        // What "Scripts/Levels/../x" and "Scripts/Bugs/../x" would run.
        headless.WriteFile("Scripts/x.zsc", "sp \"MapX\" 777\r\nsp \"InitialHealth\" 777\r\n");
        ASSERT_TRUE(headless.Start());
        Run(&Game(), "LoadLevel quiet_01");
        ASSERT_TRUE(headless.FinishJobs());
    }

    cGame& Game() { return headless.Game(); }
    static void Run(cModule* module, const std::string& line) { cModule::Execute(module, line.c_str()); }

    // Every file of the test's folder, the data and the user folder included.
    std::set<std::string> Files() const
    {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(headless.Folder()))
            files.insert(entry.path().string());
        return files;
    }

    cHeadlessGame headless;
};

} // namespace

TEST_F(FolderNamesTest, NamesThatLeaveTheirFolderAreRefusedBeforeAnythingIsWrittenOrLoaded)
{
    cGameWorld* world = Game().GetWorld();
    const int entities = world->GetChildren().GetCount();
    for (const char* name : {"../x", "..\\x", "/x", "C:x", "a/../../x"})
    {
        const std::set<std::string> before = Files();
        const std::string quoted = std::string(" \"") + name + "\"";
        Run(&Game(), "SaveWorld" + quoted);
        Run(&Game(), "LoadWorld" + quoted);
        Run(&Game(), "LoadLevel" + quoted);
        EXPECT_EQ(0, Game().GetJobHandler()->GetJobCount()) << name << ": nothing queued";
        EXPECT_EQ(before, Files()) << name << ": nothing written";
        cLevel* level = Game().GetLevel();
        EXPECT_STREQ("quiet_01", level->GetName()) << name;
        EXPECT_STREQ("field_01", level->GetWorld()) << name;
        EXPECT_EQ(3.0f, level->GetProperty("EnemyBaseSize")) << name << ": the level kept";
        EXPECT_NE(777.0f, level->GetProperty("MapX")) << name;
        EXPECT_TRUE(world->IsReady()) << name;
        EXPECT_EQ(entities, world->GetChildren().GetCount()) << name << ": the world kept";
        // A level's sending names its bug's kind: the bug comes, with no kind script run.
        ceBug* bug = world->SpawnBug(name, 0, 0, false, true);
        ASSERT_NE(nullptr, bug) << name;
        EXPECT_NE(777.0f, bug->GetInitialHealth()) << name << ": no bug script run";
        world->DeleteEntity(bug);

        const std::vector<std::string> logged = headless.Logged();
        for (const char* refusal : {"save world", "load world", "load level", "load bug kind"})
            EXPECT_EQ(1, CountLines(logged, "Warning: Cannot " + std::string(refusal) + " '" + name + "'"))
                << name << ": " << refusal;
    }

    // A name that stays in its folder is written and loaded.
    Run(&Game(), "SaveWorld ok_name");
    EXPECT_TRUE(std::filesystem::exists(headless.Folder() + "/Data/Worlds/ok_name.zsc"));
    Run(&Game(), "LoadLevel ok_name");
    EXPECT_STREQ("ok_name", Game().GetLevel()->GetName());
    Run(&Game(), "LoadWorld ok_name");
    EXPECT_EQ(2, Game().GetJobHandler()->GetJobCount()) << "the level's world and this one";
    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_EQ(0, CountLines(headless.Logged(), "'ok_name'. The name leads out of its folder."));
}
