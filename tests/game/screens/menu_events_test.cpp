// The menu's input on the real game at W 1600, driven through its event handler with the real
// sender items: each mode's buttons, everything ignored while a world loads, quitting, pausing with
// the keys, the map's level buttons, saving and abandoning a mission, the results page's buttons,
// help paging, and deleting profiles (with their files and the configuration across a restart).
#include "engine/gui/Button.h"
#include "engine/gui/EventHandler.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"
#include "game/support/MenuButtons.h"
#include "game/support/MenuRoutes.h"
#include "game/world/GameWorld.h"
#include "platform/os/Thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace
{
constexpr int W = 1600;
constexpr int KeyEscape = 1;
constexpr int KeyReturn = 28;
constexpr int KeySpace = 57;
constexpr int KeyDelete = 211;

using cMenu = cMenuInterface;
using cSender = cInterfaceObject* (*)(cMenu*);

class MenuEventsTest : public testing::Test
{
protected:
    // The front end on a game with the profiles in its user folder (and the files of an earlier run,
    // for a restart); slot 0 gets the first profile unless told otherwise.
    void Start(const std::vector<cProfileFixture>& profiles, bool chooseFirst = true,
               const std::map<std::string, std::string>& userFiles = {})
    {
        owner = std::make_unique<cHeadlessGame>();
        owner->UseFrontEnd();
        owner->SetInterfaceWidth(W);
        ASSERT_TRUE(owner->Prepare());
        for (const cProfileFixture& profile : profiles)
            owner->AddProfile(profile);
        for (const auto& [name, text] : userFiles)
            owner->WriteFile("@" + name, text);
        ASSERT_TRUE(owner->Start());
        game = &owner->Game();
        menu = game->GetMenu();
        if (chooseFirst && !profiles.empty())
            game->SetProfile(0, profiles[0].stem.c_str());
    }

    void Send(cInterfaceObject* sender, int code) { menu->OnEvent(sender, code, 0, 0.0f, 0.0f, nullptr); }
    void Click(cInterfaceObject* sender) { Send(sender, InterfaceEvent::Click); }
    void Key(int key) { menu->OnEvent(nullptr, InterfaceEvent::KeyDown, 0, static_cast<float>(key), 0.0f, nullptr); }
    void Type(const std::string& text)
    {
        for (char c : text)
            menu->OnEvent(nullptr, InterfaceEvent::Char, 0, static_cast<float>(c), 0.0f, nullptr);
    }

    // Frames until the map has zoomed and faded in (at least one, which sets its hint).
    void ShowMapFully()
    {
        int frames = 0;
        do
            owner->RunFrames(1, 0.02f);
        while (++frames < 200 && (cMenuAccess::GetMapFade(menu) < 1.0f || cMenuAccess::GetMapFadeRate(menu) != 0.0f));
    }

    cInterfaceObject* LevelButton(const char* name) const
    {
        return dynamic_cast<cInterfaceObject*>(cMenuAccess::GetMapBackground(menu)->FindChild(name));
    }

    // Any queued load finished and the screen state it asked for reached.
    void Settle()
    {
        ASSERT_TRUE(owner->FinishJobs());
        for (int i = 0; i < 500 && game->GetFadeState() != game->GetRequestedFadeState(); ++i)
            owner->RunFrames(1, 0.02f);
        ASSERT_EQ(game->GetRequestedFadeState(), game->GetFadeState());
    }

    // A mission of level_01 loaded from the map and playing.
    void PlayMission()
    {
        owner->EnterMission("level_01");
        Settle();
        hud = game->GetWorld()->GetInterface();
        hud->SetState(cGameInterface::hs_playing);
        owner->RunFrames(1, 0.02f);
    }

    std::string UserFile(const std::string& name) const
    {
        std::ifstream file(owner->UserFolder() + "/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    bool HasUserFile(const std::string& name) const
    {
        return std::filesystem::exists(owner->UserFolder() + "/" + name);
    }

    // A close request, the quit fade run out, and the user folder's files as the run left them.
    std::map<std::string, std::string> QuitAndKeepFiles()
    {
        game->Quit();
        owner->RunFrames(500, 0.02f);
        EXPECT_TRUE(game->quitRequested);
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(owner->UserFolder()))
            files[entry.path().filename().string()] = UserFile(entry.path().filename().string());
        return files;
    }

    bool Logged(const std::string& part) const
    {
        for (const std::string& line : owner->Logged())
        {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }

    static cProfileFixture Profile(const char* stem, const char* name)
    {
        cProfileFixture profile;
        profile.stem = stem;
        profile.playerName = name;
        return profile;
    }

    std::unique_ptr<cHeadlessGame> owner;
    cGame* game = nullptr;
    cMenu* menu = nullptr;
    cGameInterface* hud = nullptr;
};

struct cClickRow
{
    int from;
    cSender sender;
    int to;
};

// Every mode's buttons that only change the mode, and clicks the mode has no row for.
const cClickRow ClickRows[] = {
    {cMenu::mm_mainmenu, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMainButton(m, 0); }, cMenu::mm_map},
    {cMenu::mm_mainmenu, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMainButton(m, 2); },
     cMenu::mm_options},
    {cMenu::mm_mainmenu, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMainButton(m, 3); },
     cMenu::mm_status},
    {cMenu::mm_mainmenu, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMainButton(m, 5); },
     cMenu::mm_chooseplayer},
    {cMenu::mm_mainmenu, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMainButton(m, 1); },
     cMenu::mm_chooseplayer},
    {cMenu::mm_map, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMapStatusButton(m); }, cMenu::mm_status},
    {cMenu::mm_map, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMapMenuButton(m); },
     cMenu::mm_returntomenu},
    {cMenu::mm_status, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetStatusOkButton(m); }, cMenu::mm_map},
    {cMenu::mm_chooseplayer, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetProfileBackButton(m); },
     cMenu::mm_mainmenu},
    {cMenu::mm_chooseplayer, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetProfileButton(m, 1); },
     cMenu::mm_newplayer},
    {cMenu::mm_newplayer, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetCreateBackButton(m); },
     cMenu::mm_chooseplayer},
    {cMenu::mm_ingame, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameMenuButton(m); },
     cMenu::mm_pause},
    {cMenu::mm_ingame, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameHelpButton(m); }, cMenu::mm_help},
    {cMenu::mm_pause, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameHelpButton(m); }, cMenu::mm_help},
    {cMenu::mm_pause, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetAbortButton(m); },
     cMenu::mm_abortconfirm},
    {cMenu::mm_pause, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameMenuButton(m); },
     cMenu::mm_ingame},
    {cMenu::mm_pause, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetContinueButton(m); },
     cMenu::mm_ingame},
    {cMenu::mm_abortconfirm, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetNoButton(m); },
     cMenu::mm_pause},
    {cMenu::mm_abortconfirm, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameMenuButton(m); },
     cMenu::mm_pause},
    {cMenu::mm_startconfirm, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetNoButton(m); }, cMenu::mm_map},
    {cMenu::mm_continueconfirm, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetNoButton(m); },
     cMenu::mm_map},
    {cMenu::mm_deleteconfirm, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetNoButton(m); },
     cMenu::mm_chooseplayer},
    {cMenu::mm_help, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameMenuButton(m); }, cMenu::mm_pause},
    {cMenu::mm_help, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetHelpOkButton(m); }, cMenu::mm_ingame},
    // No row: the button of another screen, or a mode that takes no clicks.
    {cMenu::mm_map, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetYesButton(m); }, cMenu::mm_map},
    {cMenu::mm_ingame, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetContinueButton(m); },
     cMenu::mm_ingame},
    {cMenu::mm_legal, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetMainButton(m, 0); }, cMenu::mm_legal},
    {cMenu::mm_hidden, [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameMenuButton(m); },
     cMenu::mm_hidden},
};
} // namespace

TEST_F(MenuEventsTest, EachModesButtonsLeadToTheirScreens)
{
    Start({Profile("profile0", "Anna")});
    for (const cClickRow& row : ClickRows)
    {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        game->SetTwoPlayer(false);
        menu_routes::OpenStatusPage(menu, false);
        menu->SetMode(row.from);
        Click(row.sender(menu));
        EXPECT_EQ(row.to, menu->GetMode());
        Settle();
    }
    // Two players choose the second profile; the main menu's status page returns to the menu.
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 1));
    EXPECT_TRUE(game->IsTwoPlayer());
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 3));
    EXPECT_TRUE(cMenuAccess::IsFromMainMenu(menu));
    Click(cMenuAccess::GetStatusOkButton(menu));
    // The menu level already runs behind the menu: straight back to the main menu.
    EXPECT_EQ(cMenu::mm_mainmenu, menu->GetMode());
    Settle();
    // A saved mission is offered first.
    game->GetProfile(0)->Save(true);
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 0));
    EXPECT_FALSE(game->IsTwoPlayer());
    EXPECT_EQ(cMenu::mm_continueconfirm, menu->GetMode());
    // The mouse crossing a main button shakes it, from whatever the buttons' arrival left (16 and
    // 12 for these two, 24 for the one not crossed).
    menu->SetMode(cMenu::mm_mainmenu);
    Send(cMenuAccess::GetMainButton(menu, 2), InterfaceEvent::Enter);
    Send(cMenuAccess::GetMainButton(menu, 4), InterfaceEvent::Leave);
    EXPECT_FLOAT_EQ(8.0f, cMenuAccess::GetWobble(menu, 2));
    EXPECT_FLOAT_EQ(8.0f, cMenuAccess::GetWobble(menu, 4));
    EXPECT_FLOAT_EQ(24.0f, cMenuAccess::GetWobble(menu, 1));
}

TEST_F(MenuEventsTest, NothingIsHandledWhileAWorldLoads)
{
    Start({Profile("profile0", "Anna")});
    game->LoadLevel("level_01");
    for (int i = 0; i < 500 && game->GetFadeState() != cGame::fs_loading; ++i)
        owner->RunFrames(1, 0.02f);
    ASSERT_EQ(cGame::fs_loading, game->GetFadeState());
    // The load runs out on the job thread; without frames the load screen stays up.
    for (int i = 0; i < 5000 && game->GetJobHandler()->GetJobCount() > 0; ++i)
        platform::Sleep(1);
    ASSERT_EQ(cGame::fs_loading, game->GetFadeState());
    for (const cClickRow& row : ClickRows)
    {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        menu->SetMode(row.from);
        Click(row.sender(menu));
        EXPECT_EQ(row.from, menu->GetMode());
    }
    // Keys and characters as the interface layer hands them to its items.
    menu->SetMode(cMenu::mm_ingame);
    Key(KeyEscape);
    cInterface::GetInstance()->KeyDown(KeyEscape);
    EXPECT_EQ(cMenu::mm_ingame, menu->GetMode());
    menu->SetMode(cMenu::mm_newplayer);
    cInterface::GetInstance()->OnChar('Z');
    Type("Zoe");
    EXPECT_EQ("", std::string(cMenuAccess::GetNewName(menu)));
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 4));
    EXPECT_NE(cGame::fs_quit, game->GetRequestedFadeState());
    Settle();
}

TEST_F(MenuEventsTest, TheNameEntryAndTheOptionsAreReachedThroughTheEvents)
{
    Start({Profile("profile0", "Anna")});
    // Characters are logged in every mode and typed only into the new player's name.
    menu->SetMode(cMenu::mm_map);
    Type("A");
    EXPECT_TRUE(Logged("0041 = "));
    menu->SetMode(cMenu::mm_newplayer);
    EXPECT_EQ("", std::string(cMenuAccess::GetNewName(menu)));
    Type("Zoey");
    Key(KeyDelete);
    EXPECT_EQ("Zoe", std::string(cMenuAccess::GetNewName(menu)));
    Key(KeyReturn);
    EXPECT_EQ(cMenu::mm_mainmenu, menu->GetMode());
    EXPECT_EQ("Zoe", std::string(game->GetProfile(0)->GetStringProperty("PlayerName")));
    menu->SetMode(cMenu::mm_newplayer);
    Type("Max");
    Click(cMenuAccess::GetCreateOkButton(menu));
    EXPECT_EQ(cMenu::mm_mainmenu, menu->GetMode());
    EXPECT_EQ("profile0\nprofile1\nprofile2\n<new>\n", ProfileButtonsOf(menu));
    // The options' OK with the screen unchanged writes the configuration and returns to the menu.
    std::filesystem::remove(owner->UserFolder() + "/config.zsc");
    menu->SetMode(cMenu::mm_options);
    Click(cMenuAccess::GetOptionsOkButton(menu));
    EXPECT_EQ(cMenu::mm_mainmenu, menu->GetMode());
    EXPECT_TRUE(HasUserFile("config.zsc"));
}

TEST_F(MenuEventsTest, QuitPressedTwiceEndsTheProgramAtOnce)
{
    Start({Profile("profile0", "Anna")});
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 4));
    EXPECT_EQ(cGame::fs_quit, game->GetRequestedFadeState());
    EXPECT_EQ(cMenu::mm_hidden, menu->GetMode());
    EXPECT_FALSE(game->quitRequested);
    Click(cMenuAccess::GetMainButton(menu, 4));
    EXPECT_TRUE(game->quitRequested);
}

TEST_F(MenuEventsTest, EscapeAndSpacePauseAndResume)
{
    struct cRow
    {
        bool twoPlayer;
        int key;
        int from;
        int to;
    };
    const cRow rows[] = {
        {false, KeyEscape, cMenu::mm_ingame, cMenu::mm_pause}, {false, KeyEscape, cMenu::mm_pause, cMenu::mm_ingame},
        {false, KeySpace, cMenu::mm_ingame, cMenu::mm_pause},  {false, KeySpace, cMenu::mm_pause, cMenu::mm_ingame},
        {true, KeyEscape, cMenu::mm_ingame, cMenu::mm_pause},  {true, KeyEscape, cMenu::mm_pause, cMenu::mm_ingame},
        {true, KeySpace, cMenu::mm_ingame, cMenu::mm_ingame},  {true, KeySpace, cMenu::mm_pause, cMenu::mm_pause},
        {false, KeyEscape, cMenu::mm_map, cMenu::mm_map},      {false, KeyEscape, cMenu::mm_help, cMenu::mm_help},
        {false, KeyReturn, cMenu::mm_ingame, cMenu::mm_ingame},
    };
    Start({Profile("profile0", "Anna")});
    std::filesystem::remove(owner->UserFolder() + "/config.zsc");
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.key) + " in " + std::to_string(row.from) + (row.twoPlayer ? " (two)" : ""));
        game->SetTwoPlayer(row.twoPlayer);
        menu->SetMode(row.from);
        Key(row.key);
        EXPECT_EQ(row.to, menu->GetMode());
    }
    // The interface layer's own key path reaches the same table.
    game->SetTwoPlayer(false);
    menu->SetMode(cMenu::mm_ingame);
    cInterface::GetInstance()->KeyDown(KeyEscape);
    EXPECT_EQ(cMenu::mm_pause, menu->GetMode());
    // The keys leave the configuration alone; the continue button writes it.
    EXPECT_FALSE(HasUserFile("config.zsc"));
    menu->SetMode(cMenu::mm_pause);
    Click(cMenuAccess::GetContinueButton(menu));
    EXPECT_TRUE(HasUserFile("config.zsc"));
}

TEST_F(MenuEventsTest, ACompletedLevelAsksFirstAndAnotherLoadsAtOnce)
{
    cProfileFixture profile = Profile("profile0", "Anna");
    profile.completedLevels = {"level_01"};
    profile.unlockedLevels = {"level_01", "level_02"};
    Start({profile});
    menu->SetMode(cMenu::mm_map);
    Click(LevelButton("level_01"));
    EXPECT_EQ(cMenu::mm_startconfirm, menu->GetMode());
    EXPECT_EQ("level_01", std::string(cMenuAccess::GetSelectedLevel(menu)));
    EXPECT_NE(cGame::fs_loading, game->GetRequestedFadeState());
    Click(cMenuAccess::GetNoButton(menu));
    EXPECT_EQ(cMenu::mm_map, menu->GetMode());

    Click(LevelButton("level_02"));
    EXPECT_EQ(cMenu::mm_ingame, menu->GetMode());
    EXPECT_EQ("level_02", std::string(cMenuAccess::GetSelectedLevel(menu)));
    Settle();
    EXPECT_EQ("level_02", std::string(game->GetLevel()->GetName()));

    // Yes to the question starts the completed level again.
    menu->SetMode(cMenu::mm_map);
    Click(LevelButton("level_01"));
    Click(cMenuAccess::GetYesButton(menu));
    EXPECT_EQ(cMenu::mm_ingame, menu->GetMode());
    Settle();
    EXPECT_EQ("level_01", std::string(game->GetLevel()->GetName()));
}

TEST_F(MenuEventsTest, SaveAndQuitSavesARunningMissionAndShowsTheResultsOfADecidedOne)
{
    struct cRow
    {
        int hudState;
        bool abort;
        int mode;
        bool saved;
    };
    const cRow rows[] = {
        {cGameInterface::hs_playing, false, cMenu::mm_returntomenu, true},
        {cGameInterface::hs_end, false, cMenu::mm_results, false},
        {cGameInterface::hs_over, false, cMenu::mm_results, false},
        {cGameInterface::hs_playing, true, cMenu::mm_results, false},
    };
    for (const cRow& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.hudState) + (row.abort ? " abort" : " save and quit"));
        Start({Profile("profile0", "Anna")});
        PlayMission();
        if (row.hudState != cGameInterface::hs_playing)
            hud->SetState(row.hudState);
        menu_routes::OpenStatusPage(menu, true);
        menu->SetMode(cMenu::mm_pause);
        if (row.abort)
        {
            Click(cMenuAccess::GetAbortButton(menu));
            Click(cMenuAccess::GetYesButton(menu));
            EXPECT_FALSE(cMenuAccess::IsFromMainMenu(menu));
        }
        else
        {
            Click(cMenuAccess::GetSaveQuitButton(menu));
        }
        EXPECT_EQ(row.mode, menu->GetMode());
        EXPECT_EQ(row.saved, Logged("Game saved."));
        EXPECT_EQ(row.saved, HasUserFile("profile0_level.zsc"));
        // Left either way, the mission's interface is hidden: an end banner cut short by the pause
        // hands nothing over later.
        EXPECT_EQ(cGameInterface::hs_hidden, hud->GetState());
        EXPECT_TRUE(HasUserFile("config.zsc"));
        Settle();
    }
}

TEST_F(MenuEventsTest, AMissionStartedWithoutTheMapIsSavedWhenTheWindowCloses)
{
    // Save and quit, and with it the save on a close, is switched off by a visit to the two-player
    // map and by a toxic hero's tick; a one-player mission entered without the map offers it again.
    for (bool continued : {true, false})
    {
        SCOPED_TRACE(continued ? "continued after the two-player map" : "tried again after a tick");
        Start({Profile("profile0", "Anna"), Profile("profile1", "Ben")});
        PlayMission();
        if (continued)
        {
            menu->SetMode(cMenu::mm_pause);
            Click(cMenuAccess::GetSaveQuitButton(menu));
            Settle();
            for (int i = 0; i < 200 && menu->GetMode() != cMenu::mm_mainmenu; ++i)
                owner->RunFrames(1, 0.02f);
            // Ben's two-player map opened and left.
            Click(cMenuAccess::GetMainButton(menu, 1));
            Click(cMenuAccess::GetProfileButton(menu, 1));
            ASSERT_EQ(cMenu::mm_map, menu->GetMode());
            ASSERT_FALSE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
            Click(cMenuAccess::GetMapMenuButton(menu));
            ASSERT_EQ(cMenu::mm_mainmenu, menu->GetMode());
            Click(cMenuAccess::GetMainButton(menu, 0));
            ASSERT_EQ(cMenu::mm_continueconfirm, menu->GetMode());
            Click(cMenuAccess::GetYesButton(menu));
        }
        else
        {
            // A toxic hero's rider jumped off its dying tick; the mission is lost and played again.
            menu->DisableSaveQuit();
            hud->ShowDefeat("");
            for (int i = 0; i < 400 && menu->GetMode() != cMenu::mm_results; ++i)
                owner->RunFrames(1, 0.02f);
            ASSERT_EQ(cMenu::mm_results, menu->GetMode());
            Click(cMenuAccess::GetStatusAgainButton(menu));
        }
        ASSERT_EQ(cMenu::mm_ingame, menu->GetMode());
        EXPECT_TRUE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
        Settle();
        for (int i = 0; i < 400 && !game->GetLevel()->IsMissionStarted(); ++i)
            owner->RunFrames(1, 0.02f);
        ASSERT_TRUE(game->GetLevel()->IsMissionStarted());
        // Paused and resumed, the mission keeps the button as it is.
        Key(KeyEscape);
        Key(KeyEscape);
        EXPECT_TRUE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());

        const std::map<std::string, std::string> files = QuitAndKeepFiles();
        EXPECT_NE(std::string::npos, files.at("profile0.zsc").find("MissionInProgress 1")) << files.at("profile0.zsc");
        EXPECT_EQ(1u, files.count("profile0_level.zsc"));
        EXPECT_EQ(1u, files.count("profile0_world.zsc"));
        // The next start offers the mission, and Yes resumes it.
        Start({}, false, files);
        ASSERT_NE(nullptr, game->GetProfile(0));
        menu->SetMode(cMenu::mm_mainmenu);
        Click(cMenuAccess::GetMainButton(menu, 0));
        ASSERT_EQ(cMenu::mm_continueconfirm, menu->GetMode());
        Click(cMenuAccess::GetYesButton(menu));
        Settle();
        EXPECT_EQ("level_01", std::string(game->GetLevel()->GetName()));
        EXPECT_TRUE(game->GetLevel()->IsFromSave());
    }
}

// Each case: a saved mission that cannot be continued. Yes to the question leaves the player on the
// campaign map with the message in the hint's place; no world loads, the in-game screens never come,
// and the profile is credited nothing. The question is not asked again.
TEST_F(MenuEventsTest, ARefusedResumeStaysOnTheMapWithItsMessageAndCreditsNothing)
{
    Start({Profile("profile0", "Anna")});
    PlayMission();
    menu->SetMode(cMenu::mm_pause);
    Click(cMenuAccess::GetSaveQuitButton(menu));
    Settle();
    const std::string firstLevel = UserFile("profile0_level.zsc");
    // A second save: its halves name another save than the first one's.
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 0));
    ASSERT_EQ(cMenu::mm_continueconfirm, menu->GetMode());
    Click(cMenuAccess::GetYesButton(menu));
    Settle();
    game->GetWorld()->GetInterface()->SetState(cGameInterface::hs_playing);
    owner->RunFrames(1, 0.02f);
    ASSERT_TRUE(game->GetLevel()->IsMissionStarted());
    menu->SetMode(cMenu::mm_pause);
    Click(cMenuAccess::GetSaveQuitButton(menu));
    Settle();
    for (int i = 0; i < 200 && menu->GetMode() != cMenu::mm_mainmenu; ++i)
        owner->RunFrames(1, 0.02f);
    const std::string level = UserFile("profile0_level.zsc");
    const std::string world = UserFile("profile0_world.zsc");
    ASSERT_NE(firstLevel, level);
    // Cut at its last line end but one: every line but the one written last.
    auto cutLastLine = [](const std::string& text) { return text.substr(0, text.rfind("\r\n", text.size() - 3) + 2); };
    struct sCase
    {
        const char* name;
        std::string levelHalf;
        std::string worldHalf; // "" for none
    };
    const sCase cases[] = {
        {"no world half", level, ""},
        {"a world half cut at a line end", level, cutLastLine(world)},
        {"a level half cut at a line end", cutLastLine(level), world},
        {"the level half of another save", firstLevel, world},
    };
    cProfile* profile = game->GetProfile(0);
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        owner->WriteFile("@profile0_level.zsc", c.levelHalf);
        if (c.worldHalf.empty())
            std::filesystem::remove(owner->UserFolder() + "/profile0_world.zsc");
        else
            owner->WriteFile("@profile0_world.zsc", c.worldHalf);
        ASSERT_TRUE(profile->Save(true));
        const float losses = profile->GetProperty("TotalLosses");
        const float playTime = profile->GetProperty("PlayTime");
        menu->SetMode(cMenu::mm_mainmenu);
        Click(cMenuAccess::GetMainButton(menu, 0));
        ASSERT_EQ(cMenu::mm_continueconfirm, menu->GetMode());
        Click(cMenuAccess::GetYesButton(menu));

        EXPECT_EQ(cMenu::mm_map, menu->GetMode());
        EXPECT_FALSE(game->IsWorldLoadPending()) << "no world load";
        EXPECT_FALSE(profile->IsMissionInProgress());
        EXPECT_EQ(0u, UserFile("profile0.zsc").find("MissionInProgress 0\r\n"));
        ShowMapFully();
        // The sentence in lines that fit the caption at every width.
        EXPECT_EQ("The saved\nmission\ncould not be\ncontinued.",
                  std::string(cMenuAccess::GetMapHint(menu)->GetText()));
        EXPECT_EQ(cGame::fs_game, game->GetFadeState());
        // What the phantom mission answered to: Escape does not pause a mission that is not there.
        Key(KeyEscape);
        EXPECT_EQ(cMenu::mm_map, menu->GetMode());
        owner->RunFrames(50, 0.05f);
        EXPECT_EQ(cMenu::mm_map, menu->GetMode());
        EXPECT_FLOAT_EQ(losses, profile->GetProperty("TotalLosses"));
        EXPECT_FLOAT_EQ(playTime, profile->GetProperty("PlayTime"));

        // The message is said for that visit; the story button now goes straight to the map.
        Click(cMenuAccess::GetMapMenuButton(menu));
        Settle();
        for (int i = 0; i < 200 && menu->GetMode() != cMenu::mm_mainmenu; ++i)
            owner->RunFrames(1, 0.02f);
        Click(cMenuAccess::GetMainButton(menu, 0));
        EXPECT_EQ(cMenu::mm_map, menu->GetMode());
        ShowMapFully();
        EXPECT_EQ("Start at the sign!", std::string(cMenuAccess::GetMapHint(menu)->GetText()));
    }
}

// Each case: one half of a saved mission cut at one of its line ends, the other half whole. None
// resumes and none credits anything; the whole pair, last, resumes.
TEST_F(MenuEventsTest, NoSavedHalfCutAtALineEndResumes)
{
    Start({Profile("profile0", "Anna")});
    PlayMission();
    menu->SetMode(cMenu::mm_pause);
    Click(cMenuAccess::GetSaveQuitButton(menu));
    Settle();
    for (int i = 0; i < 200 && menu->GetMode() != cMenu::mm_mainmenu; ++i)
        owner->RunFrames(1, 0.02f);
    const std::string halves[2] = {UserFile("profile0_level.zsc"), UserFile("profile0_world.zsc")};
    const char* const files[2] = {"@profile0_level.zsc", "@profile0_world.zsc"};
    cProfile* profile = game->GetProfile(0);
    const float losses = profile->GetProperty("TotalLosses");
    const float playTime = profile->GetProperty("PlayTime");
    int cuts = 0;
    for (int cut = 0; cut < 2; ++cut)
    {
        const std::string& whole = halves[cut];
        for (std::size_t end = whole.find("\r\n"); end + 2 < whole.size(); end = whole.find("\r\n", end + 2))
        {
            SCOPED_TRACE(std::string(files[cut]) + " cut after byte " + std::to_string(end + 2));
            owner->WriteFile(files[cut], whole.substr(0, end + 2));
            owner->WriteFile(files[1 - cut], halves[1 - cut]);
            ASSERT_TRUE(profile->Save(true));
            menu->SetMode(cMenu::mm_mainmenu);
            Click(cMenuAccess::GetMainButton(menu, 0));
            ASSERT_EQ(cMenu::mm_continueconfirm, menu->GetMode());
            Click(cMenuAccess::GetYesButton(menu));
            ASSERT_EQ(cMenu::mm_map, menu->GetMode());
            ASSERT_FALSE(game->IsWorldLoadPending()) << "no world load";
            ASSERT_FALSE(profile->IsMissionInProgress());
            owner->RunFrames(3, 0.05f);
            ASSERT_FLOAT_EQ(losses, profile->GetProperty("TotalLosses"));
            ASSERT_FLOAT_EQ(playTime, profile->GetProperty("PlayTime"));
            ++cuts;
        }
    }
    EXPECT_GT(cuts, 50);
    owner->WriteFile(files[0], halves[0]);
    owner->WriteFile(files[1], halves[1]);
    ASSERT_TRUE(profile->Save(true));
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 0));
    Click(cMenuAccess::GetYesButton(menu));
    EXPECT_EQ(cMenu::mm_ingame, menu->GetMode());
    Settle();
    EXPECT_TRUE(game->GetLevel()->IsFromSave());
}

// Save and quit switched off in a mission (a toxic hero's rider jumped off its dying tick) stays off
// when the mission goes on from the pause or the help panel, by whichever way it is left.
TEST_F(MenuEventsTest, SaveAndQuitSwitchedOffStaysOffBackFromThePauseAndHelp)
{
    Start({Profile("profile0", "Anna")});
    PlayMission();
    ASSERT_TRUE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
    menu->DisableSaveQuit();
    struct sRoute
    {
        const char* name;
        std::vector<cSender> clicks;
    };
    const sRoute routes[] = {
        {"pause, continue",
         {[](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameMenuButton(m); },
          [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetContinueButton(m); }}},
        {"help, OK",
         {[](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameHelpButton(m); },
          [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetHelpOkButton(m); }}},
        {"pause, help, OK",
         {[](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameMenuButton(m); },
          [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetGameHelpButton(m); },
          [](cMenu* m) -> cInterfaceObject* { return cMenuAccess::GetHelpOkButton(m); }}},
    };
    for (const sRoute& route : routes)
    {
        SCOPED_TRACE(route.name);
        for (cSender sender : route.clicks)
            Click(sender(menu));
        ASSERT_EQ(cMenu::mm_ingame, menu->GetMode());
        EXPECT_FALSE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
    }
    Key(KeyEscape);
    Key(KeyEscape);
    ASSERT_EQ(cMenu::mm_ingame, menu->GetMode());
    EXPECT_FALSE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
}

// A new mission started from the map while the old world still runs (until its load takes it): a
// toxic hero's tick jumping off there switches nothing off for the new mission, while one of the
// new mission does.
TEST_F(MenuEventsTest, TheOldWorldSwitchesNothingOffForTheNextMission)
{
    Start({Profile("profile0", "Anna")});
    PlayMission();
    menu->SetMode(cMenu::mm_map);
    for (int i = 0; i < 150 && cMenuAccess::GetMapFade(menu) < 1.0f; ++i)
        owner->RunFrames(1, 0.02f);
    Click(LevelButton("level_01"));
    ASSERT_EQ(cMenu::mm_ingame, menu->GetMode());
    ASSERT_TRUE(game->IsWorldLoadPending());
    // Frames of the old world before the load takes it, and a jump off a tick in it.
    owner->RunFrames(5, 0.02f);
    menu->DisableSaveQuit();
    EXPECT_TRUE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
    Settle();
    ASSERT_FALSE(game->IsWorldLoadPending());
    EXPECT_TRUE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
    menu->DisableSaveQuit();
    EXPECT_FALSE(cMenuAccess::GetSaveQuitButton(menu)->GetEnabled());
}

TEST_F(MenuEventsTest, SaveAndQuitLateInTheEndBannerHandsNothingToTheNextMission)
{
    Start({Profile("profile0", "Anna")});
    PlayMission();
    hud->ShowDefeat("");
    // 3.9 s into the 4 s end banner the mission is paused and left: its results are shown.
    owner->RunFrames(195, 0.02f);
    ASSERT_EQ(cGameInterface::hs_end, hud->GetState());
    Key(KeyEscape);
    Click(cMenuAccess::GetSaveQuitButton(menu));
    ASSERT_EQ(cMenu::mm_results, menu->GetMode());
    Click(cMenuAccess::GetStatusOkButton(menu));
    ASSERT_EQ(cMenu::mm_map, menu->GetMode());
    const float losses = game->GetProfile(0)->GetProperty("TotalLosses");
    const float playTime = game->GetProfile(0)->GetProperty("PlayTime");
    EXPECT_FLOAT_EQ(1.0f, losses);

    // The next mission from the map at rest: the old world runs on until the load takes it, and no
    // results page comes of it.
    owner->RunFrames(100, 0.02f);
    Click(LevelButton("level_01"));
    for (int i = 0; i < 100; ++i)
    {
        owner->RunFrames(1, 0.02f);
        ASSERT_EQ(cMenu::mm_ingame, menu->GetMode()) << "frame " << i;
    }
    Settle();
    EXPECT_EQ(cMenu::mm_ingame, menu->GetMode());
    EXPECT_EQ(losses, game->GetProfile(0)->GetProperty("TotalLosses"));
    EXPECT_EQ(playTime, game->GetProfile(0)->GetProperty("PlayTime"));
}

TEST_F(MenuEventsTest, OkOnAOnePlayerResultsPageSavesOnlyThatPlayersProfile)
{
    // Ben was the second player of an earlier two-player game and stays in slot 1 with a mission of
    // his own saved: Anna's results leave his file as it is.
    cProfileFixture ben = Profile("profile1", "Ben");
    ben.missionInProgress = true;
    Start({Profile("profile0", "Anna"), ben});
    game->SetTwoPlayer(true);
    game->SetProfile(1, "profile1");
    game->SetTwoPlayer(false);
    const std::string before = UserFile("profile1.zsc");
    ASSERT_NE(std::string::npos, before.find("MissionInProgress 1"));
    PlayMission();
    hud->ShowDefeat("");
    menu->SetMode(cMenu::mm_results);
    Click(cMenuAccess::GetStatusOkButton(menu));
    EXPECT_NE(std::string::npos, UserFile("profile0.zsc").find("\"TotalLosses\" 1.0")) << UserFile("profile0.zsc");
    EXPECT_NE(std::string::npos, UserFile("profile0.zsc").find("MissionInProgress 0"));
    EXPECT_EQ(before, UserFile("profile1.zsc"));
}

TEST_F(MenuEventsTest, TheResultsPageCreditsTheMissionBeforeItSavesOrLoads)
{
    for (bool again : {false, true})
    {
        SCOPED_TRACE(again ? "try again" : "OK");
        Start({Profile("profile0", "Anna")});
        PlayMission();
        // A lost mission: nothing but the page's crediting saves the profile.
        hud->ShowDefeat("");
        menu->SetMode(cMenu::mm_results);
        // Left at once, before the page's own crediting step.
        menu->Update(0.05f, 0.05f);
        Click(again ? cMenuAccess::GetStatusAgainButton(menu) : cMenuAccess::GetStatusOkButton(menu));
        if (again)
        {
            EXPECT_EQ(cMenu::mm_ingame, menu->GetMode());
            EXPECT_FLOAT_EQ(1.0f, game->GetProfile(0)->GetProperty("TotalLosses"));
            Settle();
            EXPECT_EQ("level_01", std::string(game->GetLevel()->GetName()));
        }
        else
        {
            EXPECT_EQ(cMenu::mm_map, menu->GetMode());
            EXPECT_NE(std::string::npos, UserFile("profile0.zsc").find("\"TotalLosses\" 1.0")) << UserFile("profile0.zsc");
            EXPECT_FLOAT_EQ(W - 283.0f, cMenuAccess::GetGameMenuButton(menu)->GetX());
            EXPECT_FLOAT_EQ(16.0f, cMenuAccess::GetGameMenuButton(menu)->GetY());
            Settle();
        }
    }
}

TEST_F(MenuEventsTest, HelpPagesMoveByOneAndStayInRange)
{
    Start({Profile("profile0", "Anna")});
    menu->SetMode(cMenu::mm_help);
    Click(cMenuAccess::GetHelpPrevButton(menu));
    EXPECT_EQ(0, cMenuAccess::GetHelpPage(menu));
    for (int page = 1; page <= 5; ++page)
    {
        Click(cMenuAccess::GetHelpNextButton(menu));
        EXPECT_EQ(page, cMenuAccess::GetHelpPage(menu));
    }
    Click(cMenuAccess::GetHelpNextButton(menu));
    EXPECT_EQ(5, cMenuAccess::GetHelpPage(menu));
    Click(cMenuAccess::GetHelpPrevButton(menu));
    EXPECT_EQ(4, cMenuAccess::GetHelpPage(menu));
}

TEST_F(MenuEventsTest, ChoosingAProfileGreetsItsPlayerOrStartsTheSecondPlayersMap)
{
    Start({Profile("profile0", "Anna"), Profile("profile1", "Ben")});
    menu->SetMode(cMenu::mm_chooseplayer);
    Click(cMenuAccess::GetProfileButton(menu, 1));
    EXPECT_EQ(cMenu::mm_mainmenu, menu->GetMode());
    EXPECT_EQ("profile1", std::string(game->GetProfile(0)->GetFileStem()));
    EXPECT_EQ("Welcome, #o4#O4Ben#o0#O0!", std::string(cMenuAccess::GetWelcomeText(menu)->GetText()));
    EXPECT_NE(std::string::npos, UserFile("config.zsc").find("LastProfile profile1"));

    game->SetProfile(0, "profile0");
    Click(cMenuAccess::GetMainButton(menu, 1));
    Click(cMenuAccess::GetProfileButton(menu, 1));
    EXPECT_EQ(cMenu::mm_map, menu->GetMode());
    EXPECT_EQ("profile0", std::string(game->GetProfile(0)->GetFileStem()));
    EXPECT_EQ("profile1", std::string(game->GetProfile(1)->GetFileStem()));
}

TEST_F(MenuEventsTest, ADeletedProfileIsGoneForGoodAndTheListMustBeLeftByAChoice)
{
    // Anna has a saved mission; Ben's has none.
    Start({Profile("profile0", "Anna"), Profile("profile1", "Ben")}, true,
          {{"profile0_level.zsc", "sp \"Type\" \"battle\"\r\n"}, {"profile0_world.zsc", "\r\n"}});
    ASSERT_NE(std::string::npos, UserFile("config.zsc").find("LastProfile profile0"));
    menu->SetMode(cMenu::mm_chooseplayer);
    Click(cMenuAccess::GetDeleteButton(menu, 0));
    EXPECT_EQ(cMenu::mm_deleteconfirm, menu->GetMode());
    EXPECT_EQ(0, cMenuAccess::GetDeleteIndex(menu));
    Click(cMenuAccess::GetYesButton(menu));

    EXPECT_EQ(cMenu::mm_chooseplayer, menu->GetMode());
    EXPECT_FALSE(cMenuAccess::GetProfileBackButton(menu)->GetEnabled());
    EXPECT_EQ("profile1\n<new>\n", ProfileButtonsOf(menu));
    EXPECT_EQ(nullptr, game->GetProfile(0));
    EXPECT_FALSE(HasUserFile("profile0.zsc"));
    EXPECT_FALSE(HasUserFile("profile0_level.zsc")) << "the saved mission goes with its profile";
    EXPECT_FALSE(HasUserFile("profile0_world.zsc"));
    EXPECT_FALSE(Logged("Warning: Cannot delete")) << "a profile without a saved mission has none to delete";
    EXPECT_EQ(std::string::npos, UserFile("config.zsc").find("LastProfile"));
    // Nothing brings it back: not a closing of the window, not the next start.
    const std::map<std::string, std::string> files = QuitAndKeepFiles();
    EXPECT_EQ(0u, files.count("profile0.zsc"));
    Start({}, false, files);
    EXPECT_EQ(nullptr, game->GetProfile(0));
    EXPECT_EQ("profile1\n<new>\n", ProfileButtonsOf(menu));
}

TEST_F(MenuEventsTest, AProfileFileThatCannotBeDeletedIsReportedAndLeavesTheListAllTheSame)
{
    // The profile's own file, or either file of its saved mission, refuses to go.
    for (const char* stuck : {"profile1.zsc", "profile1_level.zsc", "profile1_world.zsc"})
    {
        Start({Profile("profile0", "Anna"), Profile("profile1", "Ben")}, true,
              {{"profile1_level.zsc", "\r\n"}, {"profile1_world.zsc", "\r\n"}});
        const std::string path = owner->UserFolder() + "/" + stuck;
        std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
        menu->SetMode(cMenu::mm_chooseplayer);
        Click(cMenuAccess::GetDeleteButton(menu, 1));
        Click(cMenuAccess::GetYesButton(menu));
        EXPECT_TRUE(Logged("Warning: Cannot delete the profile file")) << stuck;
        EXPECT_TRUE(Logged(stuck)) << stuck;
        EXPECT_TRUE(HasUserFile(stuck)) << stuck;
        EXPECT_EQ("profile0\n<new>\n", ProfileButtonsOf(menu)) << stuck;
        EXPECT_EQ(nullptr, game->GetProfile(0)) << stuck;
    }
}

TEST_F(MenuEventsTest, TheSecondPlayerCannotDeleteTheFirstPlayersProfile)
{
    Start({Profile("profile0", "Anna"), Profile("profile1", "Ben"), Profile("profile2", "Cleo")});
    menu->SetMode(cMenu::mm_mainmenu);
    Click(cMenuAccess::GetMainButton(menu, 1));
    ASSERT_EQ(cMenu::mm_chooseplayer, menu->GetMode());
    EXPECT_FALSE(cMenuAccess::GetProfileButton(menu, 0)->GetEnabled());
    EXPECT_FALSE(cMenuAccess::GetDeleteButton(menu, 0)->GetEnabled());
    EXPECT_TRUE(cMenuAccess::GetDeleteButton(menu, 1)->GetEnabled());
    // Its delete button does nothing even when a click reaches it.
    Click(cMenuAccess::GetDeleteButton(menu, 0));
    EXPECT_EQ(cMenu::mm_chooseplayer, menu->GetMode());
    EXPECT_EQ(nullptr, game->GetProfile(1));
    // Nor is it deleted as the second player's choice.
    game->SetProfile(1, "profile0");
    menu->SetMode(cMenu::mm_deleteconfirm);
    Click(cMenuAccess::GetYesButton(menu));
    EXPECT_TRUE(HasUserFile("profile0.zsc"));
    EXPECT_EQ("profile0\nprofile1\nprofile2\n<new>\n", ProfileButtonsOf(menu));
    ASSERT_NE(nullptr, game->GetProfile(0));
    EXPECT_EQ("profile0", std::string(game->GetProfile(0)->GetFileStem()));

    // The second player's own profile goes; the first player keeps theirs.
    Click(cMenuAccess::GetDeleteButton(menu, 2));
    EXPECT_EQ("profile2", std::string(game->GetProfile(1)->GetFileStem()));
    Click(cMenuAccess::GetYesButton(menu));
    EXPECT_FALSE(HasUserFile("profile2.zsc"));
    EXPECT_EQ(nullptr, game->GetProfile(1));
    EXPECT_EQ("profile0", std::string(game->GetProfile(0)->GetFileStem()));
    EXPECT_EQ("profile0\nprofile1\n<new>\n", ProfileButtonsOf(menu));

    // Back to one player, every delete button works again.
    game->SetTwoPlayer(false);
    menu->SetMode(cMenu::mm_mainmenu);
    menu->SetMode(cMenu::mm_chooseplayer);
    EXPECT_TRUE(cMenuAccess::GetDeleteButton(menu, 0)->GetEnabled());

    const std::map<std::string, std::string> files = QuitAndKeepFiles();
    EXPECT_EQ(1u, files.count("profile0.zsc"));
    EXPECT_EQ(0u, files.count("profile2.zsc"));
    Start({}, false, files);
    ASSERT_NE(nullptr, game->GetProfile(0));
    EXPECT_EQ("profile0", std::string(game->GetProfile(0)->GetFileStem()));
    EXPECT_EQ("profile0\nprofile1\n<new>\n", ProfileButtonsOf(menu));
}
