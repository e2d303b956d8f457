// The results page on a finished mission of the headless game: what it credits to the profiles (by
// game kind, once per mission, and in full when the page is left early or the game closes), its
// texts, the status page, and the animation's count-up, hero choice and reveal order.
#include "engine/core/Interpreter.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "game/HighScores.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/MenuInterface.h"
#include "game/screens/MissionFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// One row of the crediting table: the level's type, the outcome and what the profile then holds.
struct cOutcome
{
    const char* type;
    bool won;
    float wins;
    float losses;
    bool completed;
};

class MenuResultsTest : public testing::Test
{
protected:
    static constexpr int W = 1600;

    // A quiet level of the type, one profile (or two for a two-player game) and the mission loaded
    // and playing.
    void StartMission(const char* type, cProfileFixture profile = cProfileFixture(), bool twoPlayer = false)
    {
        Headless().SetInterfaceWidth(W);
        ASSERT_TRUE(Headless().Prepare());
        Headless().WriteFile("Scripts/Levels/quiet_01.zsc",
                           std::string("sp \"World\" \"field_01\"\r\nsp \"Type\" \"") + type +
                               "\"\r\nsp \"WinText\" \"LVL01_WIN\"\r\nsp \"LoseText\" \"LVL01_LOSE\"\r\n"
                               "sp \"RescueBug\" \"rhinobeetle\"\r\nsp \"DefenseTime\" 83.456\r\n"
                               "sp \"PlayerBaseSize\" 25\r\nsp \"EnemyBaseSize\" 3\r\n"
                               "sp \"InitialNectar\" 40\r\nBugSetup 0 ant 3\r\nSetLanes 0 0\r\n");
        for (const char* hero : heroCards)
            Headless().WriteFile(std::string("Scripts/BugInfos/") + hero + ".zsc", "sp \"Price\" 100\r\n");
        Headless().AddProfile(profile);
        cProfileFixture other;
        other.stem = "profile1";
        other.playerName = "Second";
        other.unlockedBugs = {"ant"};
        Headless().AddProfile(other);
        ASSERT_TRUE(Headless().Start());
        game = &Headless().Game();
        game->SetProfile(0, "profile0");
        if (twoPlayer)
        {
            game->SetProfile(1, "profile1");
            game->SetTwoPlayer(true);
        }
        menu = game->GetMenu();
        cModule::Execute(game, "LoadLevel quiet_01");
        ASSERT_TRUE(Headless().FinishJobs());
        for (int i = 0; i < 500 && game->GetFadeState() != cGame::fs_game; ++i)
            Headless().RunFrames(1, 0.02f);
        ASSERT_EQ(cGame::fs_game, game->GetFadeState());
        hud = game->GetWorld()->GetInterface();
        hud->SetState(cGameInterface::hs_playing);
    }

    // A new game for the next row of a table.
    void Fresh()
    {
        owner.reset();
        owner = std::make_unique<cHeadlessGame>();
    }

    void Finish(bool won, int essence = 40)
    {
        game->GetWorld()->GetPlayer(0)->AddEssence(essence);
        if (won)
            hud->ShowVictory("");
        else
            hud->ShowDefeat("");
        time = game->GetWorld()->GetTime();
        menu->SetMode(cMenuInterface::mm_results);
    }

    // The menu's update alone, in frames of 0.05 s.
    void Pass(float seconds)
    {
        for (float t = 0.0f; t < seconds - 0.0001f; t += 0.05f)
            menu->Update(0.05f, 0.05f);
    }

    float Number(int slot, const char* name) { return game->GetProfile(slot)->GetProperty(name); }
    bool Completed() { return game->GetProfile(0)->GetCompletedLevels().Find("quiet_01") != nullptr; }

    std::vector<const char*> heroCards = {"beetlehero", "toxichero", "wasphero"};
    std::unique_ptr<cHeadlessGame> owner = std::make_unique<cHeadlessGame>();
    cHeadlessGame& Headless() { return *owner; }
    cGame* game = nullptr;
    cMenuInterface* menu = nullptr;
    cGameInterface* hud = nullptr;
    float time = 0.0f;
};
} // namespace

TEST_F(MenuResultsTest, AOneKindOfMissionIsCreditedByItsKind)
{
    const cOutcome outcomes[] = {{"battle", true, 1, 0, true},
                                 {"battle", false, 0, 1, false},
                                 {"challenge", true, 0, 0, true},
                                 {"challenge", false, 0, 0, false},
                                 {"rescue", true, 1, 0, true}};
    for (const cOutcome& outcome : outcomes)
    {
        SCOPED_TRACE(std::string(outcome.type) + (outcome.won ? " won" : " lost"));
        Fresh();
        StartMission(outcome.type);
        hud->AwardMedal(4);
        Finish(outcome.won);
        // The first half-second step falls due within 0.5 s, the crediting with the second.
        Pass(0.45f);
        EXPECT_FLOAT_EQ(0.0f, Number(0, "TotalEssence")) << "nothing before the second half-second step";
        Pass(0.85f);
        EXPECT_FLOAT_EQ(40.0f, Number(0, "TotalEssence"));
        EXPECT_FLOAT_EQ(outcome.wins, Number(0, "TotalWins"));
        EXPECT_FLOAT_EQ(outcome.losses, Number(0, "TotalLosses"));
        EXPECT_FLOAT_EQ(time, Number(0, "PlayTime"));
        EXPECT_EQ(outcome.completed, Completed());
        EXPECT_EQ(0, game->GetProfile(0)->GetMedalCount(4)) << "the medal counts at its reveal";
        Pass(2.0f);
        EXPECT_EQ(1, game->GetProfile(0)->GetMedalCount(4));
    }
}

TEST_F(MenuResultsTest, AWonRescueShowsItsBugAtTheCreditingAndTheGridKeepsIt)
{
    StartMission("rescue");
    Finish(true);
    ciBugButton* rhino = menu->GetStatusBugButton(5);
    ASSERT_NE(nullptr, rhino->GetBug());
    Pass(0.45f);
    EXPECT_EQ(ciBugButton::bb_hidden, rhino->GetKind());
    Pass(0.85f);
    EXPECT_EQ(ciBugButton::bb_rescued, rhino->GetKind());
    Pass(6.0f);
    EXPECT_EQ(20, menu->GetBugRevealStep());
    EXPECT_EQ(ciBugButton::bb_rescued, rhino->GetKind());
    EXPECT_EQ(ciBugButton::bb_unlocked, menu->GetStatusBugButton(0)->GetKind()) << "ant is unlocked";
    EXPECT_EQ(ciBugButton::bb_locked, menu->GetStatusBugButton(1)->GetKind()) << "militant has no card";
}

TEST_F(MenuResultsTest, TwoPlayerGamesCreditBothProfilesAndShowTheRunningScore)
{
    StartMission("multibattle", cProfileFixture(), true);
    game->GetWorld()->GetPlayer(1)->SetHiveHealth(0.0f);
    Finish(true);
    Pass(1.3f);
    EXPECT_FLOAT_EQ(1.0f, Number(0, "TotalWinsMulti"));
    EXPECT_FLOAT_EQ(1.0f, Number(0, "CurrentWinsMulti"));
    EXPECT_FLOAT_EQ(1.0f, Number(1, "TotalLossesMulti"));
    EXPECT_FLOAT_EQ(time, Number(1, "PlayTime"));
    EXPECT_FLOAT_EQ(0.0f, Number(0, "TotalEssence"));
    EXPECT_FLOAT_EQ(0.0f, Number(0, "TotalWins"));
}

TEST_F(MenuResultsTest, BothHivesStandingCreditsPlayTimeOnly)
{
    StartMission("multibattle", cProfileFixture(), true);
    game->GetWorld()->GetPlayer(1)->SetHiveHealth(10.0f);
    Finish(true);
    Pass(1.3f);
    EXPECT_FLOAT_EQ(time, Number(0, "PlayTime"));
    EXPECT_FLOAT_EQ(time, Number(1, "PlayTime"));
    EXPECT_FLOAT_EQ(0.0f, Number(0, "TotalWinsMulti"));
    EXPECT_FLOAT_EQ(0.0f, Number(1, "TotalLossesMulti"));
}

TEST_F(MenuResultsTest, AHeroChoiceAndItsReturnCreditOnceAndEnterOneHighScore)
{
    cProfileFixture rich;
    rich.numbers["TotalEssence"] = 1000.0f;
    StartMission("challenge", rich);
    hud->AwardMedal(4);
    Finish(true);
    Pass(0.15f);
    ASSERT_EQ(cMenuInterface::mm_herochoice, menu->GetMode()) << "above a threshold the choice opens at once";
    game->GetProfile(0)->UnlockBug("beetlehero");
    menu->SetMode(cMenuInterface::mm_results);
    Pass(4.0f);
    EXPECT_FLOAT_EQ(1040.0f, Number(0, "TotalEssence"));
    EXPECT_EQ(1, game->GetProfile(0)->GetMedalCount(4));
    EXPECT_TRUE(Completed());
    // Once more through the choice: nothing is credited or entered again.
    menu->SetMode(cMenuInterface::mm_herochoice);
    menu->SetMode(cMenuInterface::mm_results);
    Pass(4.0f);
    EXPECT_FLOAT_EQ(1040.0f, Number(0, "TotalEssence"));
    EXPECT_EQ(1, game->GetProfile(0)->GetMedalCount(4));
    const auto* table = static_cast<const cGame::cHighScores*>(game->GetHighScores().Find("quiet_01"));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ("Player", std::string(table->names[0]));
    EXPECT_EQ("-", std::string(table->names[1])) << "one row for one mission";
    EXPECT_EQ(0, menu->GetMissionRecord().place);
}

TEST_F(MenuResultsTest, LeavingThePageEarlyOrClosingStillCreditsInFull)
{
    // 0: OK at 0.3 s, 1: Try again (the mission reloads), 2: a close during the sequence.
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        Fresh();
        StartMission("battle");
        hud->AwardMedal(4);
        hud->AwardMedal(7);
        Finish(way != 1);
        Pass(0.3f);
        if (way == 0)
            menu->SetMode(cMenuInterface::mm_map);
        else if (way == 1)
            menu->SetMode(cMenuInterface::mm_ingame);
        else
            menu->SaveOnQuit();
        EXPECT_FLOAT_EQ(40.0f, Number(0, "TotalEssence"));
        EXPECT_FLOAT_EQ(way != 1 ? 1.0f : 0.0f, Number(0, "TotalWins"));
        EXPECT_FLOAT_EQ(way == 1 ? 1.0f : 0.0f, Number(0, "TotalLosses"));
        EXPECT_EQ(way != 1, Completed());
        EXPECT_EQ(1, game->GetProfile(0)->GetMedalCount(4));
        EXPECT_EQ(1, game->GetProfile(0)->GetMedalCount(7));
        if (way == 2)
        {
            std::ifstream file(Headless().UserFolder() + "/profile0.zsc", std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            EXPECT_NE(std::string::npos, text.str().find("AddMedal 7 1")) << text.str();
        }
    }
}
