// The game application headless on the sample data: what its start-up finds (bug kind cards, levels
// with their map buttons, profiles with the new-profile button) and runs, its screen fades through
// the transition table, quitting by close request and by "quit", and the frame that advances the
// world and the editor view only on the game screen.
#include "engine/gui/Fader.h"
#include "engine/gui/Interface.h"
#include "engine/render/Layer.h"
#include "game/editor/Editor.h"
#include "game/players/BugInfo.h"
#include "game/screens/LoadScreen.h"
#include "game/screens/MenuInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuButtons.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> NamesOf(const cSearchList& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetCount(); ++i)
        names.push_back(static_cast<const char*>(list.GetAt(i)->GetName()));
    return names;
}

// The stems of the scripts in a folder of the sample data, in name order: the lists the game builds
// from it.
std::vector<std::string> ScriptStems(const std::string& folder)
{
    std::vector<std::string> stems;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".zsc")
            stems.push_back(entry.path().stem().string());
    std::sort(stems.begin(), stems.end());
    return stems;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

// A job that, like a world load, asks for the load screen and waits on the job thread until the
// frames have reached it.
class cLoadLikeWorker : public cWorker
{
public:
    void DoJob(cJob* /*job*/) override
    {
        cGame* game = cGame::GetGame();
        game->SetFadeState(cGame::fs_loading);
        while (game->GetFadeState() != cGame::fs_loading && !game->GetJobHandler()->IsStopping())
            platform::Sleep(10);
        done = true;
    }
    std::atomic<bool> done{false};
};

class GameTest : public testing::Test
{
protected:
    void StartGame()
    {
        ASSERT_TRUE(headless.Start());
    }

    cGame& Game() { return headless.Game(); }
    cFader* Middle() { return Game().interface->GetMiddleFader(); }
    cFader* Top() { return Game().interface->GetTopFader(); }

    // Frames of dt until the reached state is `state` (at most 500); the frames it took, or -1.
    int FramesUntil(int state, float dt)
    {
        for (int frames = 1; frames <= 500; ++frames)
        {
            headless.RunFrames(1, dt);
            if (Game().GetFadeState() == state)
                return frames;
        }
        return -1;
    }

    cHeadlessGame headless;
};

} // namespace

TEST_F(GameTest, StartUpBuildsTheListsFromTheDataAndRunsTheInitScript)
{
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@profile1.zsc", "sp \"PlayerName\" \"Ole\"\r\n");
    headless.WriteFile("@profile0.zsc", "sp \"PlayerName\" \"Mia\"\r\n");
    headless.UseFrontEnd();
    headless.WriteFile("@profile_backup.zsc", "");
    // Matches the pattern, but no profile is named so.
    headless.WriteFile("@profileA.zsc", "sp \"PlayerName\" \"Stray\"\r\n");
    StartGame();

    EXPECT_EQ(ScriptStems(headless.Folder() + "/Data/Scripts/BugInfos"), NamesOf(Game().GetBugInfos()));
    ASSERT_NE(nullptr, Game().FindBugInfo("bee"));
    EXPECT_EQ(25.0f, Game().FindBugInfo("bee")->GetProperty("Price"));
    EXPECT_EQ(nullptr, Game().FindBugInfo("Bee"));

    EXPECT_EQ(ScriptStems(headless.Folder() + "/Data/Scripts/Levels"), NamesOf(Game().GetLevelList()));
    // The menu level gets no map button.
    const std::string mapButtons = MapButtonsOf(Game().GetMenu());
    EXPECT_NE(std::string::npos, mapButtons.find("level_01 GUI/map/map_button_battle\n")) << mapButtons;
    EXPECT_NE(std::string::npos, mapButtons.find("multi_01 GUI/map/map_button_battle\n")) << mapButtons;
    EXPECT_NE(std::string::npos, mapButtons.find("multirandom_01 GUI/map/map_button_random\n")) << mapButtons;
    EXPECT_EQ(std::string::npos, mapButtons.find("mainmenu_01")) << mapButtons;

    // "profile?.zsc" matches one character: the backup is no profile, and "profileA" is none either.
    EXPECT_EQ((std::vector<std::string>{"profile0", "profile1"}), NamesOf(Game().GetProfileList()));
    EXPECT_EQ("profile0\nprofile1\n<new>\n", ProfileButtonsOf(Game().GetMenu()));
    EXPECT_FALSE(HasLine(headless.Logged(), "profileA"));

    EXPECT_TRUE(HasLine(headless.Logged(), "Moltara is ready."));
    EXPECT_EQ(nullptr, Game().GetLevel());
    EXPECT_EQ(nullptr, Game().GetProfile(0));
    EXPECT_FALSE(Game().IsMenuLevel());
    EXPECT_EQ(cGame::fs_none, Game().GetFadeState());
    EXPECT_FALSE(Game().GetLoadScreen()->IsShown());
    EXPECT_TRUE(Game().GetMenu()->IsActive());
    EXPECT_EQ(Game().GetWorld(), Game().FindChild("GameWorld"));
    EXPECT_EQ(Game().GetEditor(), Game().FindChild("Editor"));
}

TEST_F(GameTest, StartUpRemovesTheTemporariesOfInterruptedSavesOfEndedProcesses)
{
    // A process that has ended: its id names no running process now.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const std::string running = std::to_string(getpid());

    ASSERT_TRUE(headless.Prepare());
    struct Case
    {
        std::string file; // as WriteFile takes it
        bool removed;
    };
    const std::vector<Case> cases = {
        {"@.profile0.zsc." + dead + "-3.tmp", true},
        {"@.profile0_world.zsc." + dead + "-12.tmp", true},
        {"Worlds/.field_01.zsc." + dead + "-0.tmp", true},
        {"@.profile0.zsc." + running + "-1.tmp", false}, // another game still writing it
        {"@.profile0.zsc." + dead + ".tmp", false},
        {"@.profile0.zsc.x" + dead + "-1.tmp", false},
        {"@..tmp", false},
        {"@profile0.zsc." + dead + "-1.tmp", false},
        {"@.profile0.zsc." + dead + "-1.tmp.keep", false},
    };
    for (const Case& c : cases)
        headless.WriteFile(c.file, "half a save");
    StartGame();

    for (const Case& c : cases)
    {
        const std::string path = c.file[0] == '@' ? headless.UserFolder() + "/" + c.file.substr(1)
                                                  : headless.Folder() + "/Data/" + c.file;
        EXPECT_EQ(c.removed, !std::filesystem::exists(path)) << c.file;
    }
}

TEST_F(GameTest, ScriptFoldersAreFoundWhateverTheirLetterCase)
{
    ASSERT_TRUE(headless.Prepare());
    const std::string data = headless.Folder() + "/Data/";
    std::filesystem::rename(data + "Scripts", data + "scripts");
    std::filesystem::rename(data + "scripts/BugInfos", data + "scripts/BUGINFOS");
    std::filesystem::rename(data + "scripts/Levels", data + "scripts/levels");
    StartGame();
    EXPECT_EQ(int(ScriptStems(data + "scripts/BUGINFOS").size()), Game().GetBugInfos().GetCount());
    EXPECT_EQ(int(ScriptStems(data + "scripts/levels").size()), Game().GetLevelList().GetCount());
    EXPECT_TRUE(HasLine(headless.Logged(), "Moltara is ready."));
}

TEST_F(GameTest, TheNewProfileButtonComesOnlyWhileThereAreFewerThanEightProfiles)
{
    struct Case
    {
        int profiles;
        int newButtons;
    };
    for (const Case& c : {Case{0, 1}, Case{7, 1}, Case{8, 0}, Case{10, 0}})
    {
        cHeadlessGame game;
        ASSERT_TRUE(game.Prepare());
        for (int i = 0; i < c.profiles; ++i)
            game.WriteFile("@profile" + std::to_string(i) + ".zsc", "");
        ASSERT_TRUE(game.Start());
        const std::string buttons = ProfileButtonsOf(game.Game().GetMenu());
        int newButtons = 0;
        for (std::size_t at = buttons.find("<new>"); at != std::string::npos; at = buttons.find("<new>", at + 1))
            ++newButtons;
        EXPECT_EQ(c.newButtons, newButtons) << c.profiles << " profiles";
        EXPECT_EQ(c.profiles, game.Game().GetProfileList().GetCount());
    }
}

TEST_F(GameTest, FadesFollowTheTransitionTable)
{
    StartGame();
    // From nothing shown: no darkening, reached on the frame after the one that saw the request.
    Game().SetFadeState(cGame::fs_loading);
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(cGame::fs_none, Game().GetFadeState());
    EXPECT_EQ(0xFF302000u, Middle()->GetColor());
    EXPECT_EQ(cFader::Hidden, Middle()->GetState());
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(cGame::fs_loading, Game().GetFadeState());
    EXPECT_TRUE(Game().GetLoadScreen()->IsShown());

    // Loading to the game screen: 0.7 s of darkening, the switch, then 0.7 s of lightening.
    Game().SetFadeState(cGame::fs_game);
    headless.RunFrames(6, 0.1f);
    EXPECT_EQ(cGame::fs_loading, Game().GetFadeState());
    EXPECT_EQ(cFader::Darkening, Middle()->GetState());
    const int frames = FramesUntil(cGame::fs_game, 0.1f);
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 3);
    EXPECT_FALSE(Game().GetLoadScreen()->IsShown());
    EXPECT_EQ(cFader::Lightening, Middle()->GetState());
    headless.RunFrames(8, 0.1f);
    EXPECT_EQ(cFader::Hidden, Middle()->GetState());

    // Asking for the state already reached fades nothing.
    Game().SetFadeState(cGame::fs_game);
    headless.RunFrames(3, 0.1f);
    EXPECT_EQ(cFader::Hidden, Middle()->GetState());

    // While the editor's edit mode holds the world frozen, each half takes 0.01 s.
    cModule::Execute(Game().GetEditor(), "EditMode 1");
    headless.RunFrames(1, 0.02f);
    ASSERT_TRUE(Game().GetWorld()->IsFrozen());
    Game().SetFadeState(cGame::fs_loading);
    EXPECT_LE(FramesUntil(cGame::fs_loading, 0.02f), 3);
    EXPECT_TRUE(Game().GetLoadScreen()->IsShown());
    headless.RunFrames(1, 0.02f);
    EXPECT_EQ(cFader::Hidden, Middle()->GetState());
}

TEST_F(GameTest, TheWorldAndTheEditorViewAdvanceOnlyOnTheGameScreen)
{
    StartGame();
    // The editor's view update switches its layer on: off again before each frame, the layer tells
    // whether that frame updated the view.
    cLayer* editorLayer = Game().GetEditor()->GetLayer();
    auto viewUpdated = [&] {
        editorLayer->SetEnabled(false);
        headless.RunFrames(1, 0.02f);
        return editorLayer->IsEnabled();
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(viewUpdated()) << "before the game screen, frame " << i;

    Game().SetFadeState(cGame::fs_loading);
    FramesUntil(cGame::fs_loading, 0.02f);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(viewUpdated()) << "while loading, frame " << i;

    Game().SetFadeState(cGame::fs_game);
    ASSERT_GT(FramesUntil(cGame::fs_game, 0.1f), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(viewUpdated()) << "on the game screen, frame " << i;
    EXPECT_FALSE(Game().IsUpdating());
}

TEST_F(GameTest, QuittingFadesToBlackAndASecondRequestQuitsAtOnce)
{
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@profile0.zsc", "");
    StartGame();
    Game().SetProfile(0, "profile0");
    const std::string profile = headless.UserFolder() + "/profile0.zsc";
    // The picture has come up out of black: the top fader is clear again.
    headless.RunFrames(25, 0.1f);
    ASSERT_EQ(cFader::Hidden, Top()->GetState());
    // A close request saves each time; the first fades out over a second.
    std::filesystem::remove(profile);
    Game().Quit();
    EXPECT_TRUE(std::filesystem::exists(profile));
    EXPECT_EQ(cMenuInterface::mm_hidden, Game().GetMenu()->GetMode());
    EXPECT_TRUE(headless.RunFrames(5, 0.1f));
    EXPECT_EQ(cFader::Darkening, Top()->GetState());
    EXPECT_EQ(0xFF000000u, Top()->GetColor());
    std::filesystem::remove(profile);
    Game().Quit();
    EXPECT_TRUE(std::filesystem::exists(profile));
    EXPECT_TRUE(Game().quitRequested);
}

TEST_F(GameTest, TheQuitCommandFadesOutWithoutSavingAndEndsTheGame)
{
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@profile0.zsc", "");
    StartGame();
    Game().SetProfile(0, "profile0");
    const std::string profile = headless.UserFolder() + "/profile0.zsc";
    std::filesystem::remove(profile);
    headless.RunFrames(25, 0.1f);
    cModule::Execute(&Game(), "quit");
    EXPECT_FALSE(Game().quitRequested);
    EXPECT_TRUE(headless.RunFrames(8, 0.1f));
    EXPECT_FALSE(headless.RunFrames(5, 0.1f));
    EXPECT_EQ(cGame::fs_quit, Game().GetFadeState());
    EXPECT_FALSE(std::filesystem::exists(profile));
}

TEST_F(GameTest, ARequestDuringTheQuitFadeEndsTheGameInsteadOfBeingKept)
{
    StartGame();
    Game().SetFadeState(cGame::fs_loading);
    headless.RunFrames(1, 0.02f);
    cModule::Execute(&Game(), "quit");
    // A world load finishing now asks for the game screen: the game ends instead.
    Game().SetFadeState(cGame::fs_game);
    EXPECT_TRUE(Game().quitRequested);
    EXPECT_EQ(cGame::fs_quit, Game().GetRequestedFadeState());
}

TEST_F(GameTest, FinishJobsRunsFramesUntilAJobThatWaitsForThemHasEnded)
{
    StartGame();
    cLoadLikeWorker worker;
    Game().GetJobHandler()->AddJob(&worker, 0, "Load default");
    ASSERT_TRUE(headless.FinishJobs());
    EXPECT_TRUE(worker.done);
    EXPECT_EQ(cGame::fs_loading, Game().GetFadeState());
}

TEST_F(GameTest, AResetBuildsTheGameAnewFromTheData)
{
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@profile0.zsc", "");
    StartGame();
    headless.WriteFile("@profile3.zsc", "");
    headless.WriteFile("Scripts/Levels/level_09.zsc", "sp \"Type\" \"gather\"\r\nsp \"MapX\" 1\r\nsp \"MapY\" 2\r\n");
    cModule::Execute(&Game(), "reset");

    const std::vector<std::string> levels = ScriptStems(headless.Folder() + "/Data/Scripts/Levels");
    EXPECT_NE(levels.end(), std::find(levels.begin(), levels.end(), "level_09"));
    EXPECT_EQ(levels,
              NamesOf(Game().GetLevelList()));
    EXPECT_EQ((std::vector<std::string>{"profile0", "profile3"}), NamesOf(Game().GetProfileList()));
    EXPECT_EQ("profile0\nprofile3\n<new>\n", ProfileButtonsOf(Game().GetMenu()));
    EXPECT_EQ(int(ScriptStems(headless.Folder() + "/Data/Scripts/BugInfos").size()), Game().GetBugInfos().GetCount());
    // The world is new and its commands still run.
    cGameWorld* world = Game().GetWorld();
    ASSERT_NE(nullptr, world);
    EXPECT_FALSE(world->ArePrototypesCreated());
    world->CreatePrototypes();
    cModule::Execute(world, "SpawnEntity Bug BUG");
    EXPECT_NE(nullptr, world->FindChild("Bug"));
    const std::vector<std::string> lines = headless.Logged();
    EXPECT_EQ(2, static_cast<int>(std::count(lines.begin(), lines.end(), "Moltara is ready.")));
}
