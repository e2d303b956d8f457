// Player profiles on the headless game: the bytes of a new profile's file, loading an existing file,
// the file commands, unlocking by prerequisites and by a rescue level's bug, the refusal of stems
// that are not "profile" and a number, and a save that cannot reach the disk.
#include "game/Game.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LogLines.h"
#include "support/FileContents.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Names = std::vector<std::string>;

// Writes a few small level scripts, starts the headless game and takes profiles through load,
// change and save, judging them by their getters, the bytes of their files and the lines logged.
// Loading a stem without a file creates the file, so most tests start from a fresh profile and one
// saved line already in the log. The log runs on through a test, so its counts include what Load
// itself wrote.
class ProfileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        // Level B needs A and C; level D needs nothing.
        headless.WriteFile("Scripts/Levels/level_b.zsc", "UnlockLevel \"level_a\"\r\nUnlockLevel \"level_c\"\r\n");
        headless.WriteFile("Scripts/Levels/level_d.zsc", "sp \"Type\" \"battle\"\r\n");
        headless.WriteFile("Scripts/Levels/rescue_01.zsc", "sp \"Type\" \"rescue\"\r\nsp \"RescueBug\" \"stinkbug\"\r\n");
        ASSERT_TRUE(headless.Start());
    }

    // The same file that WriteFile reaches with a leading @, so a test can plant a profile and
    // read it back here.
    std::string ProfileFile(const std::string& stem) const { return headless.UserFolder() + "/" + stem + ".zsc"; }

    cHeadlessGame headless;
};

// Load alone creates the file: no Save is called here, yet one saved line is logged. The bytes are
// compared with a fixture, so a change to the defaults or the format must change that fixture too.
TEST_F(ProfileTest, ANewProfileWritesTheDefaultsAndKeepsItsTwoLevelsNew)
{
    cProfile profile;
    ASSERT_TRUE(profile.Load("profile3"));
    EXPECT_EQ(ReadFile(std::string(ZARN_TEST_FIXTURES) + "/golden/new_profile.zsc"), ReadFile(ProfileFile("profile3")));
    EXPECT_EQ(1, CountLines(headless.Logged(), "Profile 'profile3' = '' saved."));
    EXPECT_EQ((Names{"level_01", "multi_01"}), NamesIn(profile.GetNewLevels()));
    EXPECT_EQ((Names{"ant", "bee", "littlebeetle"}), NamesIn(profile.GetUnlockedBugs()));
    EXPECT_STREQ("profile3", profile.GetName());
}

// The text mixes plain commands with edge cases: a mark of 0.5, which counts as set although its
// whole part is 0, a bug unlocked twice but listed once, medal indexes on both sides of the range,
// and properties the file may not set.
TEST_F(ProfileTest, LoadingAFileRunsItsCommandsWithoutNewsSavesOrUnlocks)
{
    const std::string text = "MissionInProgress 0.5\r\n"
                             "CompleteLevel \"level_a\"\r\nCompleteLevel \"level_c\"\r\n"
                             "UnlockLevel \"level_01\"\r\nUnlockBug \"ant\"\r\nUnlockBug \"ant\"\r\n"
                             "AddMedal 3 2.9\r\nAddMedal 3 7\r\nAddMedal 10 1\r\nAddMedal -1 1\r\nAddMedal 9 1\r\n"
                             "sp \"PlayerName\" \"Mia\"\r\nsp \"CurrentWinsMulti\" 4\r\nsp \"TotalWins\" 3\r\n"
                             "sp \"Name\" \"renamed\"\r\n";
    headless.WriteFile("@profile4.zsc", text);
    cProfile profile;
    ASSERT_TRUE(profile.Load("profile4"));

    EXPECT_TRUE(profile.IsMissionInProgress());
    EXPECT_EQ((Names{"level_a", "level_c"}), NamesIn(profile.GetCompletedLevels()));
    EXPECT_EQ((Names{"level_01"}), NamesIn(profile.GetUnlockedLevels()));
    EXPECT_EQ((Names{"ant"}), NamesIn(profile.GetUnlockedBugs()));
    // Read from the file, completed levels unlock nothing (level B waits) and nothing is new.
    EXPECT_EQ(Names{}, NamesIn(profile.GetNewLevels()));
    EXPECT_STREQ("", profile.GetLastCompletedLevel());
    // Medal 3 gets 2 from 2.9, its fraction cut off, and then 7 more, which makes 9. Indexes 10
    // and -1 are dropped, while 9, the last one, still counts.
    const int medals[cProfile::MedalCount] = {0, 0, 0, 9, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < cProfile::MedalCount; ++i)
        EXPECT_EQ(medals[i], profile.GetMedalCount(i)) << "medal " << i;
    // The 4 in the file does not come back, since this count starts again at zero with a load;
    // TotalWins is kept.
    EXPECT_EQ(0.0f, profile.GetProperty("CurrentWinsMulti"));
    EXPECT_EQ(3.0f, profile.GetProperty("TotalWins"));
    // The stem given to Load stays the name, whatever the file sets, so a later save cannot move
    // to another file.
    EXPECT_STREQ("profile4", profile.GetName());
    EXPECT_EQ(text, ReadFile(ProfileFile("profile4")));
    EXPECT_EQ(0, CountLines(headless.Logged(), "saved."));
}

// The profile is changed in several of its parts, saved, and loaded into a second object. Equal
// file texts then show that nothing written is lost on reading.
TEST_F(ProfileTest, SavingAndLoadingAgainGivesTheSameFile)
{
    cProfile first;
    ASSERT_TRUE(first.Load("profile5"));
    first.SetStringProperty("PlayerName", "Mi\"a'\r\n");
    first.SetProperty("PlayTime", 125.5f);
    first.SetProperty("CurrentWinsMulti", 2.0f);
    first.AddMedal(3, 7);
    first.UnlockBug("wasp");
    first.CompleteLevel("level_01", false);
    ASSERT_TRUE(first.Save(true));

    const std::string written = ReadFile(ProfileFile("profile5"));
    // Names lose the bytes that would end their quotes or lines.
    EXPECT_NE(std::string::npos, written.find("sp \"PlayerName\" \"Mia\"\r\n"));
    // The line after medal 3 is already the next property, so medals with a count of zero write no
    // line.
    EXPECT_NE(std::string::npos, written.find("\r\nAddMedal 3 7\r\nsp \"CurrentWinsMulti\" 2.0000000000\r\n"));
    // Found at position 0, the text must open the file: first the mark passed to Save as true,
    // then the completed and the unlocked levels.
    EXPECT_EQ(0u, written.find("MissionInProgress 1\r\nCompleteLevel \"level_01\"\r\nUnlockLevel \"level_01\"\r\n"));

    cProfile second;
    ASSERT_TRUE(second.Load("profile5"));
    // Loading set this count to zero, so it is put back to 2 before the texts are compared.
    second.SetProperty("CurrentWinsMulti", 2.0f);
    // One side is made a std::string so that the characters are compared and not two pointers.
    EXPECT_EQ(static_cast<const char*>(first.GetFileText()), std::string(second.GetFileText()));
}

TEST_F(ProfileTest, CompletingAfterAMissionUnlocksLevelsWhosePrerequisitesAreAllDone)
{
    cProfile profile;
    ASSERT_TRUE(profile.Load("profile6"));
    // A new profile already has level_01 and multi_01 as news; they are cleared so the lists below
    // show just what the completions unlock.
    profile.ClearNews();

    profile.CompleteLevel("level_a", true);
    EXPECT_EQ(Names{}, NamesIn(profile.GetNewLevels()));
    profile.CompleteLevel("level_c", true);
    EXPECT_EQ((Names{"level_b"}), NamesIn(profile.GetNewLevels()));
    EXPECT_STREQ("level_c", profile.GetLastCompletedLevel());
    // Level D names no prerequisites, and an empty list does not count as all done: completing
    // other levels leaves it locked.
    EXPECT_EQ(nullptr, profile.GetUnlockedLevels().Find("level_d"));

    profile.ClearNews();
    // A level already completed brings no news and is not set as the last completed one again. It
    // still saves, which makes four saved lines with the one from creating the file.
    profile.CompleteLevel("level_c", true);
    EXPECT_EQ(Names{}, NamesIn(profile.GetNewLevels()));
    EXPECT_STREQ("", profile.GetLastCompletedLevel());
    // Each completion after a mission saved the profile, the repeated one too.
    EXPECT_EQ(4, CountLines(headless.Logged(), "Profile 'profile6' = '' saved."));
}

// The bug comes with a completion after a mission while the rescue level is loaded. A battle level
// gives none, and neither does completing the rescue level with false; the later call with true
// still unlocks it, although the level is already completed.
TEST_F(ProfileTest, WinningARescueLevelUnlocksItsBug)
{
    cProfile profile;
    ASSERT_TRUE(profile.Load("profile7"));
    cLevel* level = headless.Game().EnsureLevel();
    level->Load("level_d", false);
    profile.CompleteLevel("level_d", true);
    EXPECT_EQ(nullptr, profile.GetUnlockedBugs().Find("stinkbug"));

    level->Load("rescue_01", false);
    profile.CompleteLevel("rescue_01", false);
    EXPECT_EQ(nullptr, profile.GetUnlockedBugs().Find("stinkbug"));
    profile.CompleteLevel("rescue_01", true);
    EXPECT_NE(nullptr, profile.GetUnlockedBugs().Find("stinkbug"));
}

TEST_F(ProfileTest, StemsOtherThanProfileAndANumberAreRefused)
{
    // This file lies outside the profile folder. If a stem led to it, the wasp would show up as
    // unlocked, and a save would change its bytes.
    const std::string outside = headless.Folder() + "/user/TovinGames/x.zsc";
    WriteFile(outside, "UnlockBug \"wasp\"\r\n");
    // The stems cover both kinds of slash, an absolute path, a missing number, letters after the
    // number and a capital P. Save must refuse as well after the failed load, and the seven
    // warnings below are one for each stem.
    for (const char* stem : {"..\\x", "../x", "profile", "profile1x", "Profile1", "/tmp/profile1", "x"})
    {
        cProfile profile;
        EXPECT_FALSE(profile.Load(stem)) << stem;
        EXPECT_FALSE(profile.Save(false)) << stem;
        EXPECT_EQ(nullptr, profile.GetUnlockedBugs().Find("wasp")) << stem;
    }
    EXPECT_EQ("UnlockBug \"wasp\"\r\n", ReadFile(outside));
    EXPECT_EQ(7, CountLines(headless.Logged(), "Warning: Cannot load profile"));
    EXPECT_EQ(0, CountLines(headless.Logged(), "saved."));
}

// The old bytes must survive a write that fails partway, and the failure must be both returned and
// logged.
TEST_F(ProfileTest, ASaveThatCannotReachTheDiskLeavesTheOldFileAndLogsNoSaved)
{
    cProfile profile;
    ASSERT_TRUE(profile.Load("profile8"));
    const std::string before = ReadFile(ProfileFile("profile8"));
    profile.SetStringProperty("PlayerName", "A much longer name than before");
    profile.UnlockBug("wasp");
    {
        // The limit object lives just for this block, so the file is read back after it is gone.
        cFileSizeLimit limit(64);
        EXPECT_FALSE(profile.Save(false));
    }
    EXPECT_EQ(before, ReadFile(ProfileFile("profile8")));
    // This one line comes from creating the file in Load; the failed save adds none.
    EXPECT_EQ(1, CountLines(headless.Logged(), "saved."));
    EXPECT_EQ(1, CountLines(headless.Logged(), "Warning: Cannot save profile 'profile8'."));
}

} // namespace

// A new profile's file has the mark unset. When Save(true) fails, the profile must not report a
// mission in progress that its file knows nothing of.
TEST_F(ProfileTest, AMarkThatCannotBeSavedStaysAsTheFileHasIt)
{
    cProfile profile;
    ASSERT_TRUE(profile.Load("profile8"));
    {
        cFileSizeLimit limit(64);
        EXPECT_FALSE(profile.Save(true));
    }
    EXPECT_FALSE(profile.IsMissionInProgress());
}

// Each case: a profile file as a kill or a damaged disk may leave it. A load that warned or a file
// cut off inside a line keeps the bytes beside the profile before anything rewrites it; a whole file
// keeps no copy, also when a tool that writes Unix line ends edited it, and saves every line it read.
// Loading the same damage again keeps no second copy; other damage takes the next name.
TEST_F(ProfileTest, ADamagedProfileKeepsItsBytesBeforeAnySave)
{
    cProfile whole;
    ASSERT_TRUE(whole.Load("profile3"));
    whole.SetStringProperty("PlayerName", "Mia");
    whole.UnlockLevel("level_d");
    whole.AddMedal(2, 4);
    ASSERT_TRUE(whole.Save(true));
    const std::string saved = ReadFile(ProfileFile("profile3"));

    struct Case
    {
        const char* name;
        std::string text;
        const char* copy; // the copy's name, or null for none
    };
    std::string flipped = saved;
    // The first flip, at index 5, turns the o of MissionInProgress into N, so the very first
    // command is already unreadable.
    for (std::size_t i = 5; i < flipped.size(); i += flipped.size() / 10)
        flipped[i] = static_cast<char>(flipped[i] ^ 0x21);
    std::string lineFeeds = saved;
    // Erasing the CR leaves the LF at this position, and the next search goes on from there.
    for (std::size_t at = lineFeeds.find("\r\n"); at != std::string::npos; at = lineFeeds.find("\r\n", at))
        lineFeeds.erase(at, 1);
    std::string mixed = saved;
    mixed.erase(mixed.find("\r\n"), 1);
    // The order matters: the undamaged files come first, while no copy exists yet, and each new
    // damage takes the next number. The cut must end inside a line to count, so the 3 added to the
    // half depends on the length of the saved text.
    const Case cases[] = {
        {"whole", saved, nullptr},
        {"edited with LF ends", lineFeeds, nullptr},
        {"mixed ends", mixed, nullptr},
        {"cut in half", saved.substr(0, saved.size() / 2 + 3), "profile3.zsc.damaged"},
        {"the same cut again", saved.substr(0, saved.size() / 2 + 3), "profile3.zsc.damaged"},
        {"ten flipped bytes", flipped, "profile3.zsc.damaged2"},
        {"an unknown line", "MissionInProgress 1\r\nUnlockLevle \"level_d\"\r\n", "profile3.zsc.damaged3"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(ProfileFile("profile3"), c.text);
        const std::string warning = "Warning: Cannot read profile 'profile3' whole. Its file is kept as '" +
                                    std::string(c.copy != nullptr ? c.copy : "") + "'.";
        // The same cut is loaded twice and logs the same warning twice, so the count is taken
        // before the load and compared by its increase. Where no copy is expected, a warning about
        // any profile counts.
        const int warnings = CountLines(headless.Logged(), c.copy != nullptr ? warning : "Cannot read profile");
        cProfile profile;
        ASSERT_TRUE(profile.Load("profile3"));
        // Saving with the mark just read keeps it as it was, so an undamaged file can come out
        // equal to the saved one. It also rewrites the damaged file, after which its old bytes are
        // found in the copy alone.
        ASSERT_TRUE(profile.Save(profile.IsMissionInProgress()));
        if (c.copy == nullptr)
        {
            EXPECT_FALSE(std::filesystem::exists(ProfileFile("profile3") + ".damaged"));
            EXPECT_EQ(warnings, CountLines(headless.Logged(), "Cannot read profile"));
            // Files with LF or mixed ends are written back with CRLF, byte for byte as first
            // saved, which shows that every line was read.
            EXPECT_EQ(saved, ReadFile(ProfileFile("profile3")));
            continue;
        }
        EXPECT_EQ(c.text, ReadFile(headless.UserFolder() + "/" + c.copy));
        EXPECT_EQ(warnings + 1, CountLines(headless.Logged(), warning));
    }
    EXPECT_FALSE(std::filesystem::exists(ProfileFile("profile3") + ".damaged4"));
}
