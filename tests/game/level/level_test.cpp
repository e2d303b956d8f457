// The level module on the headless game: the vocabulary of level scripts and what it stores, the
// properties with rules of their own, the enemy base, a reused level starting afresh, the two-player
// coin toss under fixed ticks, loading from a saved mission, and names and lines that are refused.
#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "game/Game.h"
#include "game/level/Flow.h"
#include "game/level/Level.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LogLines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

using Names = std::vector<std::string>;

// Copies the module's own string list into standard strings, so that one EXPECT_EQ checks count,
// order and content together and prints both lists when they differ.
std::vector<std::string> Texts(const cArray<cString*>& lines)
{
    std::vector<std::string> texts;
    for (const cString* line : lines)
        texts.push_back(static_cast<const char*>(*line));
    return texts;
}

class LevelTest : public testing::Test
{
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test touches a game that did
    // not start.
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        ASSERT_TRUE(headless.Start());
    }

    // Writes the level script and loads it into the current level.
    cLevel* Load(const std::string& name, const std::string& script, bool fromSave = false)
    {
        // A saved mission is written under its name with a leading "@", a normal level into the
        // levels folder. Load gets the bare name either way and finds the file by the fromSave
        // flag, so path and flag must change together.
        headless.WriteFile(fromSave ? "@" + name + ".zsc" : "Scripts/Levels/" + name + ".zsc", script);
        cLevel* level = headless.Game().EnsureLevel();
        level->Load(name.c_str(), fromSave);
        return level;
    }

    // GoogleTest builds a new fixture for each test, so game, log and level are shared between the
    // loads of one test but not between tests.
    cHeadlessGame headless;
};

TEST_F(LevelTest, TheScriptsVocabularyIsStored)
{
    cLevel* level = Load("vocabulary", "sp \"World\" \"field_01\"\r\n"
                                       "sp \"Type\" \"battle\"\r\n"
                                       "UnlockLevel level_01\r\nUnlockLevel \"multi_01\"\r\n"
                                       "BugSetup 0 ant 3\r\nBugSetup 0 bee 1.5\r\nBugSetup 2.9 wasp 1\r\n"
                                       "SetLanes 0 0\r\nSetLanes 0 1\r\nsetflow 0 6 20 10\r\nsetflow 1 9 9 9\r\n"
                                       "addhint HINT_B\r\naddhint HINT_A\r\naddhint HINT_B\r\naddhint null\r\n"
                                       "addhint HINT_C\r\nremovehint HINT_C\r\nremovehint HINT_D\r\n"
                                       "sethintfreq 12\r\nmenumode 0.5\r\n"
                                       "setlight 0 ff102030 40404040 ffff0000 2 10 20 30 5\r\n"
                                       "setlight 10 ff000000 80808080 ffffffff 1 60 0 30 0\r\n"
                                       "Script \"sendenemy ant 0 TXT_FIRST 2\"\r\nScript \"wait 5\"\r\n"
                                       "waituntilnectar 40\r\n");
    EXPECT_STREQ("vocabulary", level->GetName());
    EXPECT_STREQ("field_01", level->GetWorld());
    // The script sets no OriginalName; loading fills it with the level's own name.
    EXPECT_STREQ("vocabulary", level->GetStringProperty("OriginalName"));
    EXPECT_EQ((Names{"level_01", "multi_01"}), Texts(level->GetPrerequisites()));
    // Script lines are stored as text and not run while loading: the "wait 5" among them leaves
    // the wait state to the waituntilnectar line checked below.
    EXPECT_EQ((Names{"sendenemy ant 0 TXT_FIRST 2", "wait 5"}), Texts(level->GetScriptLines()));
    // HINT_B comes first in the script and twice, yet is held once and after HINT_A: the hints are
    // a set ordered by name. "null" adds nothing, HINT_C is taken out again, and removing HINT_D,
    // which was not there, does no harm.
    EXPECT_EQ((Names{"HINT_A", "HINT_B"}), NamesIn(level->GetHints()));
    EXPECT_EQ(12.0f, level->GetHintFrequency());
    // 0.5 counts as on, so the value must not be cut to a whole number before it is tested.
    EXPECT_TRUE(level->IsMenuMode());
    EXPECT_EQ(cLevel::ts_waitnectar, level->GetWaitState());
    EXPECT_EQ(40.0f, level->GetWaitAmount());

    // Flows by number, the gap filled with an empty flow; only the made flows take a timing.
    const cArray<cFlow*>& flows = level->GetFlows();
    // The flow number 2.9 is cut to 2, which makes flows 0 to 2. Flow 1 exists just as the filler
    // between them, and that is enough for "setflow 1 9 9 9" to take effect although it has no
    // bugs.
    ASSERT_EQ(3, flows.GetCount());
    ASSERT_EQ(2, flows[0]->bugs.GetCount());
    EXPECT_STREQ("bee", flows[0]->bugs[1]->bugClass);
    EXPECT_EQ(1.5f, flows[0]->bugs[1]->weight);
    ASSERT_EQ(2, flows[0]->lanes.GetCount());
    EXPECT_EQ(1, flows[0]->lanes[1]);
    EXPECT_EQ(6.0f, flows[0]->interval);
    EXPECT_EQ(20.0f, flows[0]->activeTime);
    EXPECT_EQ(10.0f, flows[0]->pauseTime);
    EXPECT_EQ(9.0f, flows[1]->interval);
    EXPECT_EQ(0, flows[1]->bugs.GetCount());
    EXPECT_STREQ("wasp", flows[2]->bugs[0]->bugClass);

    // The instant light became the current one; the timed one is the target of a transition.
    const sLight& current = level->GetCurrentLight();
    EXPECT_EQ(0xFF102030u, current.fogColor);
    EXPECT_EQ(0x40404040u, current.ambientColor);
    EXPECT_EQ(0xFFFF0000u, current.lightColor);
    EXPECT_EQ(2.0f, current.intensity);
    EXPECT_EQ(20.0f, current.angleY);
    EXPECT_EQ(5.0f, current.fogStart);
    // The light with a duration of 10 leaves the current light alone. Its elapsed time is still 0
    // because no frame has run since the load.
    EXPECT_EQ(0xFFFFFFFFu, level->GetTargetLight().lightColor);
    EXPECT_EQ(10.0f, level->GetLightDuration());
    EXPECT_EQ(0.0f, level->GetLightElapsed());
}

TEST_F(LevelTest, WaitsInteractionAndHintTimerFollowTheirCommands)
{
    cLevel* level = Load("waits", "waituntilinteraction\r\n");
    EXPECT_EQ(cLevel::ts_waitinteraction, level->GetWaitState());
    // The first interaction ends the wait; the second finds the level running and must leave it
    // so.
    level->Interact();
    EXPECT_EQ(cLevel::ts_running, level->GetWaitState());
    level->Interact();
    EXPECT_EQ(cLevel::ts_running, level->GetWaitState());
    cModule::Execute(level, "wait 2");
    EXPECT_EQ(cLevel::ts_wait, level->GetWaitState());
    EXPECT_EQ(2.0f, level->GetWaitAmount());
    // A fresh level chooses a hint at once; adding one never lengthens the wait for it.
    cModule::Execute(level, "addhint HINT_A");
    EXPECT_EQ(0.0f, level->GetHintTimer());
}

TEST_F(LevelTest, DefenseTimeStartsTheClockHalfASecondAboveAndReadsIt)
{
    cLevel* level = Load("defense", "sp \"DefenseTime\" 120\r\n");
    EXPECT_EQ(120.5f, level->GetMissionClock());
    // The property reads the clock, so it gives 120.5 and not the 120 the script wrote.
    EXPECT_EQ(120.5f, level->GetProperty("DefenseTime"));
}

TEST_F(LevelTest, TheEnemyBaseTakesStrikesOnlyBelowElevenAndNeverGoesBelowZero)
{
    struct sCase
    {
        const char* script;
        std::vector<float> strikes;
        float points;
        float size;
    };
    // Each row holds the script, the strikes in order, the points left and the size. A set base
    // has a size of points / 10, so 10 - 3 = 7 gives 0.7, and the further strike of 9 stops at 0
    // rather than -2. With 12 points the strike is ignored and the size stays 1.2. Without
    // EnemyBaseSize the points are 25 and the size is -1.
    const sCase cases[] = {
        {"", {3.0f}, 25.0f, -1.0f},
        {"sp \"EnemyBaseSize\" 10\r\n", {}, 10.0f, 1.0f},
        {"sp \"EnemyBaseSize\" 10\r\n", {3.0f}, 7.0f, 0.7f},
        {"sp \"EnemyBaseSize\" 10\r\n", {3.0f, 9.0f}, 0.0f, 0.0f},
        {"sp \"EnemyBaseSize\" 12\r\n", {3.0f}, 12.0f, 1.2f},
    };
    for (const sCase& c : cases)
    {
        // The cases load into the game's level one after another under one name, so each relies on
        // the load putting the base back to its defaults.
        cLevel* level = Load("base", c.script);
        for (float strike : c.strikes)
            level->DamageEnemyBase(strike);
        EXPECT_FLOAT_EQ(c.points, level->GetEnemyBaseHP()) << c.script;
        EXPECT_FLOAT_EQ(c.size, level->GetEnemyBaseSize()) << c.script;
        EXPECT_FLOAT_EQ(c.points, level->GetProperty("Save_CurrentEnemyHP")) << c.script;
    }
}

TEST_F(LevelTest, AReusedLevelStartsFromTheDefaultsButKeepsItsLight)
{
    cLevel* level = Load("first", "sp \"EnemyBaseSize\" 3\r\nsp \"Music\" \"battle_01\"\r\n"
                                  "sp \"AirDefenseLevel\" 4\r\nsp \"DefenseTime\" 60\r\n"
                                  "sp \"Save_MedalState\" 1 2 1\r\nmenumode 1\r\n"
                                  "setlight 0 ff000000 80808080 ff00ff00 1 60 0 30 0\r\nUnlockLevel x\r\n");
    // Three points less three leaves 0, a value the second load cannot show by accident.
    level->DamageEnemyBase(3.0f);
    EXPECT_EQ(0.0f, level->GetEnemyBaseHP());

    // The result is not kept: the checks below read through the first pointer, as EnsureLevel
    // hands out the same level again.
    Load("second", "sp \"Type\" \"battle\"\r\n");
    EXPECT_EQ(25.0f, level->GetEnemyBaseHP());
    EXPECT_STREQ("", level->GetStringProperty("Music"));
    EXPECT_EQ(1.0f, level->GetProperty("AirDefenseLevel"));
    // Index 1 is the middle of the three saved values, which the first script set to 2.
    EXPECT_EQ(0.0f, level->GetProperty("Save_MedalState", 1));
    // No commit of the defaults: the clock starts at 0, not 0.5.
    EXPECT_EQ(0.0f, level->GetMissionClock());
    EXPECT_FALSE(level->IsMenuMode());
    EXPECT_EQ(0, level->GetPrerequisites().GetCount());
    EXPECT_EQ(0xFF00FF00u, level->GetCurrentLight().lightColor);
}

TEST_F(LevelTest, TwoPlayerLoadsTossTheLanesFromTheSeed)
{
    headless.Game().SetTwoPlayer(true);
    cFixedTicks ticks(0);
    for (std::uint32_t seed : {0u, 1u, 2u, 12345u, 0xDEADBEEFu})
    {
        // The ticks must be set before the load, which seeds the level's generator from them and
        // draws the toss.
        ticks.Set(seed);
        // The script's own setting is tossed over.
        cLevel* level = Load("multi", "sp \"IsReversed\" 1\r\n");
        // One generator step, wrapping at 32 bits; the lowest bit is dropped before the draw. Seed
        // 1 gives 69070, halved 34535, mod 100 = 35, below 50 and so reversed. Seed 2 gives
        // 138139, halved 69069, mod 100 = 69, not reversed.
        const std::uint32_t state = seed * 69069u + 1u;
        EXPECT_EQ((state >> 1) % 100u < 50u, level->IsReversed()) << seed;
    }
    // With one player there is no toss, and the script's own setting stands.
    headless.Game().SetTwoPlayer(false);
    EXPECT_TRUE(Load("single", "sp \"IsReversed\" 1\r\n")->IsReversed());
}

TEST_F(LevelTest, ASavedMissionTakesBackItsOriginalName)
{
    cLevel* level = Load("profile0_level", "sp \"OriginalName\" \"level_01\"\r\nsp \"Save_CurrentEnemyHP\" 7\r\n",
                         true);
    EXPECT_TRUE(level->IsFromSave());
    // The level is loaded as "profile0_level", but the name in the save wins.
    EXPECT_STREQ("level_01", level->GetName());
    EXPECT_EQ(7.0f, level->GetEnemyBaseHP());
}

TEST_F(LevelTest, NamesOutsideTheLevelsFolderAndMalformedLinesAreRefused)
{
    // This file exists and would set MapX to 5, so a MapX of 0 below shows that the name was
    // refused and not merely that nothing was found.
    headless.WriteFile("Scripts/BugInfos/notalevel.zsc", "sp \"MapX\" 5\r\n");
    cLevel* level = headless.Game().EnsureLevel();
    for (const char* name : {"../BugInfos/notalevel", "..\\BugInfos\\notalevel", "/x", "c:x"})
    {
        level->Load(name, false);
        EXPECT_EQ(0.0f, level->GetProperty("MapX")) << name;
    }
    EXPECT_EQ(4, CountLines(headless.Logged(), "Warning: Cannot load level"));

    // Of these lines just "BugSetup 0 ant 1" makes a flow. A negative or huge number makes none,
    // setflow does not create flow 5, and "setflow 0 1 2" is a value short, so the interval of
    // flow 0 stays 0.
    level = Load("malformed", "BugSetup -1 ant 1\r\nSetLanes 100000000 1\r\nsetflow 0 1\r\nBugSetup 0 ant 1\r\n"
                              "setflow 0 1 2\r\nsetflow 5 1 1 1\r\nsetflow 1e30 1 1 1\r\n");
    ASSERT_EQ(1, level->GetFlows().GetCount());
    EXPECT_EQ(0.0f, level->GetFlows()[0]->interval);
    EXPECT_EQ(2, CountLines(headless.Logged(), "Warning: Cannot use flow"));
    EXPECT_EQ(2, CountLines(headless.Logged(), "Warning: Cannot set flow."));
}

TEST_F(LevelTest, TheSampleLevelsLoadQuietlyAndEveryKindTheySendHasACardAndABugScript)
{
    // rfind from position 0 gives 0 exactly when the line begins with the prefix. This comes
    // first, while the log holds nothing but the start of the game.
    for (const std::string& line : headless.Logged())
        EXPECT_NE(0u, line.rfind("Warning: ", 0)) << line;
    const cSearchList& levels = headless.Game().GetLevelList();
    int levelFiles = 0;
    for (const auto& entry : std::filesystem::directory_iterator(headless.Folder() + "/Data/Scripts/Levels"))
        levelFiles += entry.path().extension() == ".zsc" ? 1 : 0;
    // Comparing with the files on disk catches a script that was left out of the list, which the
    // loop below would not notice.
    ASSERT_EQ(levelFiles, levels.GetCount()) << "one level per sample level script";
    for (int i = 0; i < levels.GetCount(); ++i)
    {
        cLevel* level = static_cast<cLevel*>(levels.GetAt(i));
        // Every level plays on one of the sample fields (the second battle on the one with a pond).
        const std::string field = static_cast<const char*>(level->GetWorld());
        EXPECT_TRUE(field == "field_01" || field == "pond_01") << level->GetName();
        EXPECT_TRUE(std::filesystem::exists(headless.Folder() + "/Data/Worlds/" + field + ".zsc")) << field;
        EXPECT_LT(0.0f, level->GetProperty("PlayerBaseSize")) << level->GetName();
        // A rescue level's flows place the trapped bug and bonus nectar under these two names.
        const bool rescue = level->GetStringProperty("Type") == "rescue";
        for (const cFlow* flow : level->GetFlows())
        {
            for (const sBugEntry* entry : flow->bugs)
            {
                // These two are placements and not bug kinds, so they have neither a card nor a
                // script to look for.
                if (rescue && (entry->bugClass == "trapped" || entry->bugClass == "nectarbonus"))
                    continue;
                EXPECT_NE(nullptr, headless.Game().FindBugInfo(entry->bugClass)) << entry->bugClass;
                const std::string script = headless.Folder() + "/Data/Scripts/Bugs/" +
                                           static_cast<const char*>(entry->bugClass) + ".zsc";
                EXPECT_TRUE(std::filesystem::exists(script)) << script;
            }
        }
        if (rescue)
        {
            // The kind behind "trapped" is named by RescueBug, so it is checked here instead.
            EXPECT_NE(nullptr, headless.Game().FindBugInfo(level->GetStringProperty("RescueBug")));
        }
    }
    cLevel* menu = static_cast<cLevel*>(levels.Find("mainmenu_01"));
    // Find may come back empty; the assertion stops the test before the pointer is used.
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(menu->IsMenuMode());
    EXPECT_EQ(10.0f, menu->GetEnemyBaseHP());
    cLevel* first = static_cast<cLevel*>(levels.Find("level_01"));
    ASSERT_NE(nullptr, first);
    // These figures mirror the sample scripts and must be changed along with them.
    EXPECT_EQ(8, first->GetScriptLines().GetCount());
    EXPECT_EQ(3.0f, first->GetEnemyBaseHP());
    // The golden mission: a battle of timeline sendings only.
    cLevel* golden = static_cast<cLevel*>(levels.Find("golden_battle"));
    ASSERT_NE(nullptr, golden);
    EXPECT_EQ(0, golden->GetFlows().GetCount());
    EXPECT_EQ(3.0f, golden->GetEnemyBaseHP());
    EXPECT_EQ(5.0f, golden->GetProperty("PlayerBaseSize"));
}

} // namespace
