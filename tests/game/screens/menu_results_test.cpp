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
#include "support/FileContents.h"
#include "game/support/MenuAccess.h"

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
    // The level type written into the generated level script; it alone tells the rows of one
    // outcome apart.
    const char* type;
    bool won;
    // Expected profile counters, kept as floats because GetProperty returns numbers of that type.
    float wins;
    float losses;
    // Whether the level should then stand in the first profile's list of completed levels.
    bool completed;
};

// Plays one mission to its end and lets a test watch the results page. StartMission writes the
// level and profiles, starts the game and fills the raw pointers; Finish ends the mission and
// opens the page; Pass then moves the page's clock, and the readers below look at profiles and
// texts. The pointers refer into the game held by owner, so after Fresh they are stale until
// StartMission runs again.
class MenuResultsTest : public testing::Test
{
protected:
    static constexpr int W = 1600;

    // A quiet level of the type, one profile (or two for a two-player game) and the mission loaded
    // and playing.
    void StartMission(const char* type, cProfileFixture profile = cProfileFixture(), bool twoPlayer = false)
    {
        // The level, the profiles and the configuration are all put in place between Prepare and
        // Start, so that the game finds them when it starts. A test that wants another level name
        // or configuration has to set levelName and configText before this call.
        Headless().SetInterfaceWidth(W);
        ASSERT_TRUE(Headless().Prepare());
        // Later tests count on these values: the 40 nectar is the start of the nectar-spent sum,
        // and the rhinobeetle is the bug a won rescue shows in the status grid.
        Headless().WriteFile("Scripts/Levels/" + levelName + ".zsc",
                           std::string("sp \"World\" \"field_01\"\r\nsp \"Type\" \"") + type +
                               "\"\r\nsp \"WinText\" \"LVL01_WIN\"\r\nsp \"LoseText\" \"LVL01_LOSE\"\r\n"
                               "sp \"RescueBug\" \"rhinobeetle\"\r\nsp \"DefenseTime\" 83.456\r\n"
                               "sp \"PlayerBaseSize\" 25\r\nsp \"EnemyBaseSize\" 3\r\n"
                               "sp \"InitialNectar\" 40\r\nBugSetup 0 ant 3\r\nSetLanes 0 0\r\n");
        Headless().AddProfile(profile);
        // The second profile exists in every game, but it is given to a player slot only for a
        // two-player one.
        cProfileFixture other;
        other.stem = "profile1";
        other.playerName = "Second";
        other.unlockedBugs = {"ant"};
        Headless().AddProfile(other);
        if (!configText.empty())
            Headless().WriteFile("@config.zsc", configText);
        ASSERT_TRUE(Headless().Start());
        game = &Headless().Game();
        game->SetProfile(0, "profile0");
        if (twoPlayer)
        {
            game->SetProfile(1, "profile1");
            game->SetTwoPlayer(true);
        }
        menu = game->GetMenu();
        cModule::Execute(game, ("LoadLevel " + levelName).c_str());
        // Loading runs as jobs, so they have to be finished before the fade into the game is
        // awaited.
        ASSERT_TRUE(Headless().FinishJobs());
        // At most 500 frames of 0.02 s, ten seconds of game time: a fade that never ends fails the
        // assertion below instead of hanging the test.
        for (int i = 0; i < 500 && game->GetFadeState() != cGame::fs_game; ++i)
            Headless().RunFrames(1, 0.02f);
        ASSERT_EQ(cGame::fs_game, game->GetFadeState());
        hud = game->GetWorld()->GetInterface();
        // Puts the mission straight into play, so that Finish can end it at once.
        hud->SetState(cGameInterface::hs_playing);
    }

    // A new game for the next row of a table.
    void Fresh()
    {
        // The old game is destroyed first. A bare assignment would build the new one while the old
        // still lived, and two games would exist side by side for a moment. levelName and
        // configText keep their values.
        owner.reset();
        owner = std::make_unique<cHeadlessGame>();
    }

    // Ends the mission and opens the results page without letting any time pass on it. The default
    // essence of 40 is the amount the crediting checks expect, as in 1000 + 40 = 1040.
    void Finish(bool won, int essence = 40)
    {
        game->GetWorld()->GetPlayer(0)->AddEssence(essence);
        if (won)
            hud->ShowVictory("");
        else
            hud->ShowDefeat("");
        // Taken before the page opens, to be compared with the PlayTime the profiles are credited
        // with.
        time = game->GetWorld()->GetTime();
        menu->SetMode(cMenuInterface::mm_results);
    }

    // The menu's update alone, in frames of 0.05 s.
    void Pass(float seconds)
    {
        // The small margin absorbs the rounding of the summed 0.05 steps. Pass(0.45f) is meant to
        // give 9 frames; a sum ending just below 0.45 would otherwise add a tenth. Successive
        // calls add up: 0.45 and 0.85 give 9 + 17 = 26 frames, or 1.3 s.
        for (float t = 0.0f; t < seconds - 0.0001f; t += 0.05f)
            menu->Update(0.05f, 0.05f);
    }

    float Number(int slot, const char* name) { return game->GetProfile(slot)->GetProperty(name); }
    // Looks at the first player's profile only, under the current levelName.
    bool Completed() { return game->GetProfile(0)->GetCompletedLevels().Find(levelName.c_str()) != nullptr; }
    std::string Column(bool right)
    {
        return static_cast<const char*>(cMenuAccess::GetStatusText(menu, right)->GetText());
    }
    cTextColors Colours(bool right) { return cMenuAccess::GetStatusText(menu, right)->GetStyle().colors; }
    // Expected texts are looked up by their id, so the tests follow the game's text table and not
    // one fixed wording.
    static std::string Id(const char* id) { return static_cast<const char*>(cInterpreter::GetText(id)); }

    // The level's name: the quiet level is written under it (a test of the sample challenge's
    // high-score table names "challenge_01").
    std::string levelName = "quiet_01";
    // The configuration file the game starts with, unless empty.
    std::string configText;

    std::unique_ptr<cHeadlessGame> owner = std::make_unique<cHeadlessGame>();
    cHeadlessGame& Headless() { return *owner; }
    cGame* game = nullptr;
    cMenuInterface* menu = nullptr;
    cGameInterface* hud = nullptr;
    // The world's clock when Finish ended the mission.
    float time = 0.0f;
};
} // namespace

TEST_F(MenuResultsTest, AOneKindOfMissionIsCreditedByItsKind)
{
    // Battles and rescues count towards the wins and a lost battle towards the losses. A challenge
    // changes neither counter, yet a won one still marks the level as completed.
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
        // This brings the page to 1.3 s, past the second half-second step but still before the
        // medal's reveal.
        Pass(0.85f);
        EXPECT_FLOAT_EQ(40.0f, Number(0, "TotalEssence"));
        EXPECT_FLOAT_EQ(outcome.wins, Number(0, "TotalWins"));
        EXPECT_FLOAT_EQ(outcome.losses, Number(0, "TotalLosses"));
        EXPECT_FLOAT_EQ(time, Number(0, "PlayTime"));
        EXPECT_EQ(outcome.completed, Completed());
        EXPECT_EQ(0, game->GetProfile(0)->GetMedalCount(4)) << "the medal counts at its reveal";
        // At 3.3 s the medal has been revealed, and its count goes up with that.
        Pass(2.0f);
        EXPECT_EQ(1, game->GetProfile(0)->GetMedalCount(4));
    }
}

TEST_F(MenuResultsTest, AWonRescueShowsItsBugAtTheCreditingAndTheGridKeepsIt)
{
    StartMission("rescue");
    Finish(true);
    ciBugButton* rhino = cMenuAccess::GetStatusBugButton(menu, 5);
    // The button already holds its bug while it is still hidden; the crediting changes only its
    // kind.
    ASSERT_NE(nullptr, rhino->GetBug());
    Pass(0.45f);
    EXPECT_EQ(ciBugButton::bb_hidden, rhino->GetKind());
    Pass(0.85f);
    EXPECT_EQ(ciBugButton::bb_rescued, rhino->GetKind());
    Pass(6.0f);
    EXPECT_EQ(20, cMenuAccess::GetBugRevealStep(menu));
    // The reveal has run through all its steps by now and must not turn the rescued bug into a
    // plain unlocked or locked one.
    EXPECT_EQ(ciBugButton::bb_rescued, rhino->GetKind());
    EXPECT_EQ(ciBugButton::bb_unlocked, cMenuAccess::GetStatusBugButton(menu, 0)->GetKind()) << "ant is unlocked";
    EXPECT_EQ(ciBugButton::bb_locked, cMenuAccess::GetStatusBugButton(menu, 1)->GetKind()) << "militant has no card";
}

TEST_F(MenuResultsTest, TwoPlayerGamesCreditBothProfilesAndShowTheRunningScore)
{
    StartMission("multibattle", cProfileFixture(), true);
    // The hives decide who won: with the second player's at zero, the first profile gets the win
    // and the second the loss.
    game->GetWorld()->GetPlayer(1)->SetHiveHealth(0.0f);
    Finish(true);
    Pass(1.3f);
    EXPECT_FLOAT_EQ(1.0f, Number(0, "TotalWinsMulti"));
    EXPECT_FLOAT_EQ(1.0f, Number(0, "CurrentWinsMulti"));
    EXPECT_FLOAT_EQ(1.0f, Number(1, "TotalLossesMulti"));
    EXPECT_FLOAT_EQ(time, Number(1, "PlayTime"));
    // The 40 essence from Finish and the win stay out of the one-player totals.
    EXPECT_FLOAT_EQ(0.0f, Number(0, "TotalEssence"));
    EXPECT_FLOAT_EQ(0.0f, Number(0, "TotalWins"));
}

TEST_F(MenuResultsTest, BothHivesStandingCreditsPlayTimeOnly)
{
    StartMission("multibattle", cProfileFixture(), true);
    game->GetWorld()->GetPlayer(1)->SetHiveHealth(10.0f);
    // Victory is shown here although both hives still stand. The credit must follow the hives, so
    // neither a win nor a loss is counted.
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
    // Gives the profile its hero directly, in place of a choice made on the page, before going
    // back to the results.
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
    // A second crediting would show as 1080 here, and as a medal count of 2 below.
    EXPECT_FLOAT_EQ(1040.0f, Number(0, "TotalEssence"));
    EXPECT_EQ(1, game->GetProfile(0)->GetMedalCount(4));
    // The table is found by the level's name, which is the fixture's default in this test.
    const auto* table = static_cast<const cGame::cHighScores*>(game->GetHighScores().Find("quiet_01"));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ("Player", std::string(table->names[0]));
    // A dash marks a row that nobody has taken yet.
    EXPECT_EQ("-", std::string(table->names[1])) << "one row for one mission";
    // Places count from zero, so this is the top row.
    EXPECT_EQ(0, cMenuAccess::GetMissionRecord(menu).place);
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
        // Trying again follows a defeat; the other two ways leave a won mission.
        Finish(way != 1);
        // At 0.3 s neither the crediting nor a medal's reveal has come, so whatever the checks
        // below find was credited by the leaving itself.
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
        // A close must also put the credit on disk, so the profile's file is read back as well as
        // the profile in memory.
        if (way == 2)
        {
            std::ifstream file(Headless().UserFolder() + "/profile0.zsc", std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            EXPECT_NE(std::string::npos, text.str().find("AddMedal 7 1")) << text.str();
        }
    }
}

TEST_F(MenuResultsTest, AOnePlayerMissionShowsItsOutcomeTextAndStatistics)
{
    for (bool won : {true, false})
    {
        SCOPED_TRACE(won ? "won" : "lost");
        Fresh();
        StartMission("battle");
        cePlayer* player = game->GetWorld()->GetPlayer(0);
        // Takes the 40 nectar from the level script down to 7, which the check below confirms
        // before the spent sum relies on it.
        player->AddNectar(-33);
        ASSERT_EQ(7, player->GetNectarCount());
        // The four counters are set to different numbers, so that two swapped lines in the
        // statistics would show.
        player->totalGatheredNectar = 12;
        player->bugsCreated = 5;
        player->bugsLost = 2;
        player->totalBattlesWon = 3;
        Finish(won);
        // Spent: the 40 the level starts with and the 12 gathered, less the 7 left.
        const std::string statistics = "\n\n#Cc" + Id("GUI_NECTARGATHERED") + ": 12\n#Cc" + Id("GUI_NECTARSPENT") +
                                       ": 45\n#Cy" + Id("GUI_BUGSCREATED") + ": 5\n#Cr" + Id("GUI_BUGSLOST") +
                                       ": 2\n#Cg" + Id("GUI_BUGSDEFEATED") + ": 3";
        EXPECT_EQ(Id(won ? "LVL01_WIN" : "LVL01_LOSE") + statistics, Column(false));
        EXPECT_EQ("", Column(true));
        // The top colour follows the outcome, while the bottom one is the same for both.
        EXPECT_EQ(won ? 0xCF00FF00u : 0xCFFF0000u, Colours(false).top);
        EXPECT_EQ(0xCFFFC080u, Colours(false).bottom);
    }
}

TEST_F(MenuResultsTest, TwoPlayerResultsNameBothPlayersByOutcome)
{
    struct cCase
    {
        const char* name;
        float hive0;
        float hive1;
        bool won;
        const char* leftOutcome; // a text id, or null for the name alone
        const char* rightOutcome;
        std::uint32_t leftTop;
        std::uint32_t rightTop;
    };
    // With both hives standing the names carry no outcome word and both columns share one top
    // colour, even though the mission is finished as won.
    const cCase cases[] = {
        {"both hives standing", 10.0f, 10.0f, true, nullptr, nullptr, 0xCFFF8000u, 0xCFFF8000u},
        {"won", 10.0f, 0.0f, true, "GUI_WON", "GUI_LOST", 0xCF00FF00u, 0xCFFF0000u},
        {"lost", 0.0f, 10.0f, false, "GUI_LOST", "GUI_WON", 0xCFFF0000u, 0xCF00FF00u}};
    for (const cCase& row : cases)
    {
        SCOPED_TRACE(row.name);
        Fresh();
        StartMission("multibattle", cProfileFixture(), true);
        game->GetWorld()->GetPlayer(0)->SetHiveHealth(row.hive0);
        game->GetWorld()->GetPlayer(1)->SetHiveHealth(row.hive1);
        Finish(row.won);
        // Each column: the name line, then its side's statistics, the right one with its own break.
        const std::string statistics = "\n\n#Cc" + Id("GUI_NECTARGATHERED") + ": ";
        const std::string left = "Player" + (row.leftOutcome != nullptr ? " " + Id(row.leftOutcome) : "") + statistics;
        const std::string right =
            "Second" + (row.rightOutcome != nullptr ? " " + Id(row.rightOutcome) : "") + statistics;
        // Only the beginning of each column is compared, up to the first statistic's label; the
        // numbers after it are left open.
        EXPECT_EQ(left, Column(false).substr(0, left.size()));
        EXPECT_EQ(right, Column(true).substr(0, right.size()));
        EXPECT_EQ(row.leftTop, Colours(false).top);
        EXPECT_EQ(row.rightTop, Colours(true).top);
        EXPECT_EQ(0xCFFFC080u, Colours(false).bottom);
        EXPECT_EQ(0xCFFFC080u, Colours(true).bottom);
        // No time has passed on the page, so the running score still reads zero to zero even in
        // the rows with a winner.
        EXPECT_EQ("#Cb0#Ca : #Cr0", std::string(cMenuAccess::GetHeadline(menu)->GetText()));
    }
}

TEST_F(MenuResultsTest, AChallengeTimeTakesItsPlaceInTheConfiguredTable)
{
    // The sample challenge's table: Mia 120, Ole 95.25, Ida 60, Bo 45.5, Kai 30.
    const std::vector<std::string> names = {"Mia", "Ole", "Ida", "Bo", "Kai"};
    // Longest time first, the order in which the table is kept and shown.
    const std::vector<float> scores = {120.0f, 95.25f, 60.0f, 45.5f, 30.0f};
    const char* const placeTexts[] = {"GUI_1STPLACE", "GUI_2NDPLACE", "GUI_3RDPLACE", "GUI_4THPLACE", "GUI_5THPLACE"};
    // 60 equals Ida's time: the new one goes below it.
    const std::pair<float, int> cases[] = {{130.0f, 0}, {100.0f, 1}, {70.0f, 2}, {60.0f, 3}, {40.0f, 4}, {20.0f, 5}};
    // This time hides the fixture's member of the same name, which Finish goes on setting.
    for (const auto& [time, place] : cases)
    {
        SCOPED_TRACE(time);
        Fresh();
        // Both members must be set before StartMission, which names the level file and writes the
        // configuration from them.
        levelName = "challenge_01";
        configText = ReadFile(ZARN_TEST_FIXTURES "/config/challenge_01_five_best_times.zsc");
        ASSERT_FALSE(configText.empty());
        StartMission("challenge");
        // The level's clock takes a written time plus half a second.
        game->GetLevel()->SetProperty("DefenseTime", time - 0.5f);
        ASSERT_FLOAT_EQ(time, game->GetLevel()->GetProperty("DefenseTime"));
        const std::string config = Headless().UserFolder() + "/config.zsc";
        // Read right before and right after Finish, with no Pass between, so a change in the file
        // cannot come from the page's animation.
        const std::string before = ReadFile(config);
        Finish(true);
        const std::string after = ReadFile(config);

        std::vector<std::string> shownNames = names;
        std::vector<float> shownScores = scores;
        if (place < 5)
        {
            // The lists grow to six entries, but the loop below takes five, so the last one drops
            // out. A time of 130 gives 130, 120, 95.25, 60 and 45.5, and 30 is gone.
            shownNames.insert(shownNames.begin() + place, "Player");
            shownScores.insert(shownScores.begin() + place, time);
        }
        std::string leftRows;
        std::string rightRows = "\n\n";
        std::string lines;
        for (int i = 0; i < 5; ++i)
        {
            // The new entry's row has its own colour code. With place 5 no row matches, and all
            // five look alike.
            const std::string colour = i == place ? "\n#ca#Cg" : "\n#ca#Ca";
            leftRows += colour + std::string(25, ' ') + shownNames[i];
            rightRows += colour + std::string(10, ' ') + static_cast<const char*>(cMenuInterface::SurvivalTime(shownScores[i]));
            char score[32];
            // The configuration holds scores with three decimals, so 95.25 is looked for as
            // 95.250.
            std::snprintf(score, sizeof(score), "%.3f", static_cast<double>(shownScores[i]));
            lines += "HighScore \"challenge_01\" \"" + shownNames[i] + "\" " + score + "\r\n";
        }
        std::string left = Id("GUI_SURVIVEDFOR") + " " + static_cast<const char*>(cMenuInterface::SurvivalTime(time));
        if (place < 5)
            left += " " + Id(placeTexts[place]);
        left += "\n\n#ca#Cy" + std::string(39, ' ') + Id("GUI_HIGHSCORES") + ":" + leftRows;
        EXPECT_EQ(left, Column(false));
        EXPECT_EQ(" " + rightRows, Column(true));
        // The five lines are searched for as one block, which checks their order along with their
        // contents.
        EXPECT_NE(std::string::npos, after.find(lines)) << after;
        if (place < 5)
            EXPECT_NE(before, after) << "a place rewrites the configuration at once";
        else
            EXPECT_EQ(before, after) << "no place leaves the configuration untouched";
        EXPECT_EQ(place, cMenuAccess::GetMissionRecord(menu).place);
    }
}

TEST_F(MenuResultsTest, TwoPlayerResultsShowNoEssenceNoMedalsAndTheSharedKinds)
{
    StartMission("multibattle", cProfileFixture(), true);
    game->GetWorld()->GetPlayer(1)->SetHiveHealth(0.0f);
    hud->AwardMedal(4);
    Finish(true);
    Pass(0.45f);
    EXPECT_FALSE(cMenuAccess::GetEssenceText(menu)->IsActive());
    EXPECT_EQ("#Cb0#Ca : #Cr0", std::string(cMenuAccess::GetHeadline(menu)->GetText())) << "before the crediting";
    Pass(0.85f);
    EXPECT_EQ("#Cb1#Ca : #Cr0", std::string(cMenuAccess::GetHeadline(menu)->GetText()))
        << "after the second half-second step";
    Pass(6.0f);
    EXPECT_EQ(20, cMenuAccess::GetBugRevealStep(menu));
    for (int i = 0; i < cMenuInterface::MedalCount; ++i)
        EXPECT_FALSE(cMenuAccess::GetMedalImage(menu, i)->IsActive()) << i;
    // The medal was awarded during the mission, but a two-player game neither shows it nor counts
    // it in the profile.
    EXPECT_EQ(0, game->GetProfile(0)->GetMedalCount(4));
    // Neither profile owns the stink bug or the rhinoceros beetle; every two-player game gives them
    // both sides. The stag beetle is nobody's.
    EXPECT_EQ(ciBugButton::bb_unlocked, cMenuAccess::GetStatusBugButton(menu, 7)->GetKind());
    EXPECT_EQ(ciBugButton::bb_unlocked, cMenuAccess::GetStatusBugButton(menu, 5)->GetKind());
    EXPECT_EQ(ciBugButton::bb_locked, cMenuAccess::GetStatusBugButton(menu, 6)->GetKind());
    EXPECT_EQ(ciBugButton::bb_unlocked, cMenuAccess::GetStatusBugButton(menu, 0)->GetKind());
}
