// The level half of a saved mission: its exact text for a known level 3 s into a 10 s light
// transition with a wait running (golden file); the text run on a cleared level and written again
// gives the same text but for the known differences; the waits come back as the timeline's queue,
// a wait saved with under a hundredth of a second left among them.
#include "engine/core/Interpreter.h"
#include "engine/core/Property.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"
#include "game/support/LaneWorld.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace
{

const char* const LevelScript = "sp \"DefenseTime\" 100\r\n"
                                "sp \"EnemyBaseSize\" 3\r\n"
                                "UnlockLevel \"level_00\"\r\n"
                                "UnlockLevel \"level_01\"\r\n"
                                "BugSetup 0 ant 3\r\n"
                                "BugSetup 0 wasp 1.5\r\n"
                                "BugSetup 1 wasp 2\r\n"
                                "SetLanes 0 0\r\n"
                                "SetLanes 0 1\r\n"
                                "SetLanes 1 0\r\n"
                                "setflow 0 6 20 10\r\n"
                                "setflow 1 4 10 5\r\n"
                                "addhint HINT_B\r\n"
                                "addhint HINT_A\r\n"
                                "sethintfreq 15\r\n"
                                "Script \"sendenemy ant 0 null 2\"\r\n"
                                "Script \"addhint HINT_C\"\r\n";

class LevelSaveTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Prepare());
        lane_world::Write(headless, LevelScript);
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel lane");
        ASSERT_TRUE(headless.FinishJobs());
        level = headless.Game().GetLevel();
        ASSERT_NE(nullptr, level);
        ASSERT_NE(nullptr, world->GetPlayer(0));
    }

    void Run(const char* line) { cModule::Execute(level, line); }

    std::string Script(cLevel* of) { return static_cast<const char*>(of->GetScript("", false)); }

    // The text written as a saved level half and run on a fresh level, which is returned.
    std::unique_ptr<cLevel> Resume(const std::string& text)
    {
        headless.WriteFile("@resumed_level.zsc", text + "\r\n");
        auto resumed = std::make_unique<cLevel>();
        resumed->Load("resumed_level", true);
        return resumed;
    }

    // One level frame in the playing state.
    void PlayFrame(cLevel* of)
    {
        world->GetInterface()->SetState(cGameInterface::hs_playing);
        of->Update(0.02f);
    }

    cFixedTicks ticks{77};
    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cLevel* level = nullptr;
};

} // namespace

TEST_F(LevelSaveTest, ThreeSecondsIntoATenSecondTransitionGivesTheGoldenText)
{
    Run("setlight 10 ff5090a0 20202020 ffffffff 1 30 0 180 200");
    level->Update(3.0f);
    Run("wait 3.25");
    level->DamageEnemyBase(1.0f);
    world->GetPlayer(0)->AddNectar(35 - world->GetPlayer(0)->GetNectarCount());
    const std::string text = Script(level);

    // The light at 30 %: colours weighed in 255ths (76) with the channel sums shifted by 8.
    EXPECT_EQ(0u, text.find("setlight 0 fe172a2f 63636363 fefefefe 1.00 51.00 0.00 75.00 60.00\r\n"
                            "Script \"setlight 7.00 ff5090a0 20202020 ffffffff 1.00 30.00 0.00 180.00 200.00\"\r\n"
                            "Script \"wait 3.25\"\r\n"
                            "Script \"sendenemy ant 0 null 2\"\r\n"))
        << text.substr(0, 300);
    EXPECT_EQ(ReadFile(std::string(ZARN_TEST_FIXTURES) + "/golden/level_save.zsc"), text);
}

TEST_F(LevelSaveTest, WithNothingRunningTheDefaultLightAndNoQueue)
{
    auto fresh = std::make_unique<cLevel>();
    const std::string text = Script(fresh.get());
    EXPECT_EQ(0u, text.find("setlight 0 ff000000 80808080 ffffffff 1.00 60.00 0.00 30.00 0.00\r\n"
                            "sethintfreq 20.00\r\n"
                            "sp \""))
        << text.substr(0, 200);
    // The empty chosen buttons of the in-game interface.
    EXPECT_NE(std::string::npos, text.find("sp \"Save_Bug7\" \"null\"\r\n"));
    EXPECT_NE(std::string::npos, text.find("sp \"Save_MedalState\" 0.0000000000 0.0000000000"));
}

TEST_F(LevelSaveTest, SaveResumeSaveGivesTheSameTextButTheClock)
{
    Run("setlight 10 ff5090a0 20202020 ffffffff 1 30 0 180 200");
    level->Update(3.0f);
    Run("waituntilnectar 50");
    const std::string first = Script(level);
    std::unique_ptr<cLevel> resumed = Resume(first);
    EXPECT_STREQ("lane", resumed->GetName());
    EXPECT_FLOAT_EQ(101.0f, resumed->GetMissionClock()) << "the saved clock plus half a second";
    const std::string second = Script(resumed.get());

    // The known differences: half a second more on the clock, and an empty text reads back as "0".
    std::string expected = std::regex_replace(first, std::regex("\"\""), "\"0\"");
    expected = std::regex_replace(expected, std::regex("sp \"DefenseTime\" 100.5000000000"),
                                  "sp \"DefenseTime\" 101.0000000000");
    EXPECT_EQ(expected, second);
}

// Each case: the wait running at the save, and what the resumed timeline does with it.
TEST_F(LevelSaveTest, WaitsComeBackAsTheTimelinesQueue)
{
    struct sCase
    {
        const char* wait;
        const char* row;
        int expectedState; // after the wait's line has run
    };
    const sCase cases[] = {
        {"wait 3.25", "Script \"wait 3.25\"\r\n", cLevel::ts_wait},
        {"waituntilnectar 50", "Script \"waituntilnectar 50.00\"\r\n", cLevel::ts_waitnectar},
        {"waituntilinteraction", "Script \"waituntilinteraction\"\r\n", cLevel::ts_waitinteraction},
        // Under a hundredth of a second left is written as 0.00; it ends in the frame after.
        {"wait 0.004", "Script \"wait 0.00\"\r\n", cLevel::ts_running},
    };
    for (const sCase& c : cases)
    {
        SCOPED_TRACE(c.wait);
        Run(c.wait);
        const std::string text = Script(level);
        EXPECT_NE(std::string::npos, text.find(c.row));
        std::unique_ptr<cLevel> resumed = Resume(text);
        // The first playing frame starts the timeline, the next one runs the wait's line.
        PlayFrame(resumed.get());
        PlayFrame(resumed.get());
        if (c.expectedState != cLevel::ts_running)
        {
            EXPECT_EQ(c.expectedState, resumed->GetWaitState());
            continue;
        }
        // The stalled wait ends, and the pending lines follow.
        for (int i = 0; i < 4 && resumed->GetHints().Find("HINT_C") == nullptr; ++i)
            PlayFrame(resumed.get());
        EXPECT_NE(nullptr, resumed->GetHints().Find("HINT_C"));
    }
}
