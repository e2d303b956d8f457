// The configuration file and the high-score tables on the headless game (whose sound manager has no
// device): placing scores, the bytes of the file, reading it back, choosing profiles with their
// volumes and cursors, and "LastProfile" names that are refused.
#include "engine/core/Module.h"
#include "game/Game.h"
#include "game/HighScores.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LogLines.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

class ConfigTest : public testing::Test
{
protected:
    void StartGame() { ASSERT_TRUE(headless.Start()); }
    cGame& Game() { return headless.Game(); }
    void Run(const std::string& line) { cModule::Execute(&Game(), line.c_str()); }
    std::string Config() const { return ReadFile(headless.UserFolder() + "/config.zsc"); }
    const cGame::cHighScores* Table(const char* level)
    {
        return static_cast<const cGame::cHighScores*>(Game().GetHighScores().Find(level));
    }

    cHeadlessGame headless;
};

TEST_F(ConfigTest, ScoresArePlacedBelowEqualOnesAndEveryTableHasFivePlaces)
{
    StartGame();
    struct sCase
    {
        const char* player;
        float score;
        int place;
    };
    const sCase cases[] = {
        {"first", 10.0f, 0}, {"second", 20.0f, 0}, {"third", 20.0f, 1}, {"fourth", 5.0f, 3}, {"fifth", 1.0f, 4},
        // Lower than all five, or equal to the fifth: not placed.
        {"sixth", 0.5f, 5}, {"seventh", 1.0f, 5},
    };
    for (const sCase& c : cases)
        EXPECT_EQ(c.place, Game().AddHighScore("L", c.player, c.score)) << c.player;
    const cGame::cHighScores* table = Table("L");
    ASSERT_NE(nullptr, table);
    const char* names[] = {"second", "third", "first", "fourth", "fifth"};
    const float scores[] = {20, 20, 10, 5, 1};
    for (int i = 0; i < cGame::cHighScores::Places; ++i)
    {
        EXPECT_STREQ(names[i], table->names[i]) << i;
        EXPECT_EQ(scores[i], table->scores[i]) << i;
    }

    // A score of 0 is never placed in an empty table, yet the table is made; so is "null".
    EXPECT_EQ(5, Game().AddHighScore("M", "zero", 0.0f));
    ASSERT_NE(nullptr, Table("M"));
    EXPECT_STREQ("-", Table("M")->names[0]);
    Run("HighScore");
    EXPECT_NE(nullptr, Table("null"));

    // Without a current level or a profile nothing is added.
    EXPECT_EQ(5, Game().AddProfileHighScore(100.0f));
}

TEST_F(ConfigTest, TheFileHoldsTheSettingsTablesVolumesAndLastProfile)
{
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@profile0.zsc", "sp \"PlayerName\" \"Mia\"\r\nsp \"SFXVolume\" 0.5\r\nsp \"MusicVolume\" 0.3\r\n");
    StartGame();
    Run("HighScore challenge_01 Ole 20");
    Run("HighScore");
    Run("LastProfile profile0");
    headless.WriteFile("Scripts/Levels/challenge_01.zsc", "sp \"Type\" \"challenge\"\r\n");
    Game().EnsureLevel()->Load("challenge_01", false);
    EXPECT_EQ(0, Game().AddProfileHighScore(95.25f));
    Game().WriteConfig();

    EXPECT_EQ(ReadFile(std::string(ZARN_TEST_FIXTURES) + "/golden/config.zsc"), Config());
    // Without a sound device the player's volumes are kept, never turned into 0.
    EXPECT_FLOAT_EQ(0.5f, Game().sfxVolume);
    EXPECT_FLOAT_EQ(0.3f, Game().musicVolume);
    const std::string profile = ReadFile(headless.UserFolder() + "/profile0.zsc");
    EXPECT_NE(std::string::npos, profile.find("sp \"SFXVolume\" 0.5000000000\r\n"));
    EXPECT_NE(std::string::npos, profile.find("sp \"MusicVolume\" 0.3000000119\r\n"));
}

TEST_F(ConfigTest, ReadingTheFileBackGivesTheSameTables)
{
    std::string written;
    {
        cHeadlessGame first;
        ASSERT_TRUE(first.Start());
        for (float score : {3.0f, 9.0f, 9.0f, 1.0f})
            first.Game().AddHighScore("challenge_01", score == 1.0f ? "a \"quoted\" name" : "Ole", score);
        first.Game().AddHighScore("challenge_02", "Mia", 0.0f);
        written = static_cast<const char*>(first.Game().GetConfigText());
    }
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@config.zsc", written);
    StartGame();
    EXPECT_EQ(written, std::string(Game().GetConfigText()));
    EXPECT_STREQ("a quoted name", Table("challenge_01")->names[3]);
}

// A configuration edited with a tool that writes Unix line ends, or that mixes them with CR LF, reads
// line for line.
TEST_F(ConfigTest, AFileEditedWithLineFeedEndsReadsLineForLine)
{
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@config.zsc", "fullscreen 0\nSFXVolume 0.30\r\nMusicVolume 0.40\nHighScore challenge_01 Ole 20\n");
    StartGame();
    EXPECT_FLOAT_EQ(0.3f, Game().sfxVolume);
    EXPECT_FLOAT_EQ(0.4f, Game().musicVolume);
    ASSERT_NE(nullptr, Table("challenge_01"));
    EXPECT_STREQ("Ole", Table("challenge_01")->names[0]);
}

TEST_F(ConfigTest, ChoosingProfilesAppliesPlayerZerosSettingsOnly)
{
    ASSERT_TRUE(headless.Prepare());
    headless.WriteFile("@profile0.zsc", "sp \"CustomCursors\" 0\r\nsp \"SFXVolume\" 0.25\r\n");
    headless.WriteFile("@profile1.zsc", "sp \"CustomCursors\" 1\r\nsp \"SFXVolume\" 0.75\r\n");
    StartGame();
    Game().SetProfile(0, "profile0");
    EXPECT_FALSE(Game().customCursors);
    EXPECT_FLOAT_EQ(0.25f, Game().sfxVolume);
    EXPECT_FLOAT_EQ(0.25f, Game().soundManager->GetSFXVolume());
    EXPECT_EQ(1, CountLines(headless.Logged(), "Setting profile0 to 'profile0'."));

    Game().SetProfile(1, "profile1");
    EXPECT_FALSE(Game().customCursors);
    EXPECT_FLOAT_EQ(0.25f, Game().sfxVolume);
    EXPECT_NE(std::string::npos, Config().find("\r\nLastProfile profile0\r\n"));
    ASSERT_NE(nullptr, Game().GetProfile(1));
    EXPECT_STREQ("profile1", Game().GetProfile(1)->GetFileStem());
    // The second player's profile keeps its own settings.
    EXPECT_FLOAT_EQ(0.75f, Game().GetProfile(1)->GetProperty("SFXVolume"));
}

TEST_F(ConfigTest, LastProfileIgnoresMissingFilesAndRefusesNamesThatAreNoProfiles)
{
    ASSERT_TRUE(headless.Prepare());
    const std::string outside = headless.Folder() + "/user/TovinGames/x.zsc";
    WriteFile(outside, "sp \"PlayerName\" \"outside\"\r\n");
    StartGame();
    Run("LastProfile ..\\x");
    Run("LastProfile ../x");
    Run("LastProfile profile9");
    // A bare line names no profile ("null"): nothing happens and nothing is said.
    Run("LastProfile");
    EXPECT_EQ(0, CountLines(headless.Logged(), "null"));
    EXPECT_EQ(nullptr, Game().GetProfile(0));
    EXPECT_EQ("sp \"PlayerName\" \"outside\"\r\n", ReadFile(outside));
    EXPECT_EQ(2, CountLines(headless.Logged(), "Warning: Cannot set profile"));
    EXPECT_EQ("", Config());

    Game().SetProfile(0, "..\\x");
    EXPECT_EQ(nullptr, Game().GetProfile(0));
    EXPECT_EQ("", Config());
}

TEST_F(ConfigTest, ARewriteThatCannotReachTheDiskLeavesTheOldFile)
{
    StartGame();
    Game().WriteConfig();
    const std::string before = Config();
    ASSERT_NE("", before);
    for (int i = 0; i < 20; ++i)
        Game().AddHighScore("challenge_" + cString(i, 0), "Ole", 1.0f);
    {
        cFileSizeLimit limit(before.size() + 16);
        Game().WriteConfig();
    }
    EXPECT_EQ(before, Config());
    EXPECT_EQ(1, CountLines(headless.Logged(), "Warning: Cannot save the configuration."));
}

} // namespace
