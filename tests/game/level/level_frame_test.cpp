// The level's frame on a loaded field: the timeline runs one line per playing frame after an idle
// first one and holds on its waits (time, nectar, a launch; a wait of 0 or less ends in the next
// frame), hints never follow themselves and "addhint" brings the next choice within 5 s, the clock
// stands still while the side panels show and warns once when it passes below 31 s, and nothing of
// the mission runs outside the playing state.
#include "game/level/LevelField.h"
#include "game/players/Player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

class LevelFrameTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(field.Start()); }

    cLevelField field;
};

TEST_F(LevelFrameTest, TheTimelineRunsALinePerFrameAndHoldsOnItsWaits)
{
    // Each "sethintfreq n" line shows in the hint frequency when it has run.
    cLevel* level = field.Reload("timeline", "Script \"sethintfreq 1\"\r\nScript \"sethintfreq 2\"\r\n"
                                             "Script \"wait 0.5\"\r\nScript \"sethintfreq 3\"\r\n"
                                             "Script \"wait 0\"\r\nScript \"sethintfreq 4\"\r\n"
                                             "Script \"wait -1\"\r\nScript \"sethintfreq 5\"\r\n"
                                             "Script \"wait 0.00\"\r\nScript \"sethintfreq 6\"\r\n"
                                             "Script \"waituntilnectar 50\"\r\nScript \"sethintfreq 7\"\r\n"
                                             "Script \"waituntilinteraction\"\r\nScript \"sethintfreq 8\"\r\n");
    cePlayer* player = field.world->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    player->AddNectar(-player->GetNectarCount());
    struct sFrame
    {
        float frequency;
        int state;
        const char* what;
    };
    const sFrame frames[] = {
        {20, cLevel::ts_running, "the first playing frame only starts the timeline"},
        {1, cLevel::ts_running, "the first line"},
        {2, cLevel::ts_running, "the second line, a frame later"},
        {2, cLevel::ts_wait, "the wait starts"},
        {2, cLevel::ts_wait, "0.25 s left"},
        {2, cLevel::ts_running, "the wait ends"},
        {3, cLevel::ts_running, "the line after the wait"},
        {3, cLevel::ts_wait, "wait 0"},
        {3, cLevel::ts_running, "a wait of 0 ends in the next frame"},
        {4, cLevel::ts_running, ""},
        {4, cLevel::ts_wait, "wait -1"},
        {4, cLevel::ts_running, "a negative wait ends in the next frame"},
        {5, cLevel::ts_running, ""},
        {5, cLevel::ts_wait, "a saved wait with nothing left"},
        {5, cLevel::ts_running, "ends too"},
        {6, cLevel::ts_running, ""},
        {6, cLevel::ts_waitnectar, "waits for 50 nectar"},
        {6, cLevel::ts_waitnectar, "49 nectar are not enough"},
        {6, cLevel::ts_running, "50 are"},
        {7, cLevel::ts_running, ""},
        {7, cLevel::ts_waitinteraction, "waits for a launch"},
        {7, cLevel::ts_waitinteraction, "frames alone do not end it"},
        {8, cLevel::ts_running, "a launch (Interact) ends it, and the frame runs the next line"},
        {8, cLevel::ts_running, "an empty queue runs nothing"},
    };
    int frame = 0;
    for (const sFrame& expected : frames)
    {
        if (frame == 17)
            player->AddNectar(49);
        if (frame == 18)
            player->AddNectar(1);
        if (frame == 22)
            level->Interact();
        field.Step(0.25f);
        EXPECT_EQ(expected.frequency, level->GetHintFrequency()) << "frame " << frame << ": " << expected.what;
        EXPECT_EQ(expected.state, level->GetWaitState()) << "frame " << frame << ": " << expected.what;
        ++frame;
    }
    EXPECT_EQ(0, level->GetScriptLines().GetCount());
}

TEST_F(LevelFrameTest, AWaitThenASendingComesInTheFrameAfterTheWaitEnded)
{
    cLevel* level = field.Reload("waitsend", "Script \"wait 2\"\r\nScript \"sendenemy ant 1 null 0\"\r\n");
    field.Step(0.1f, 2);
    EXPECT_EQ(cLevel::ts_wait, level->GetWaitState());
    int frames = 0;
    while (field.NewBugs().empty() && frames < 100)
    {
        field.Step(0.1f);
        ++frames;
    }
    // 2 s of wait in 0.1 s frames (the last one reaching 0 within rounding), then the line's frame.
    EXPECT_NEAR(21, frames, 1);
}

TEST_F(LevelFrameTest, NothingOfTheMissionRunsOutsideThePlayingState)
{
    cLevel* level = field.Reload("intro", "sp \"Type\" \"defense\"\r\nsp \"DefenseTime\" 60\r\n"
                                          "addhint HINT_LVL01_A\r\nScript \"sethintfreq 1\"\r\n");
    field.world->GetInterface()->SetState(cGameInterface::hs_over);
    field.Step(0.5f, 10);
    EXPECT_FALSE(level->IsMissionStarted());
    EXPECT_EQ(60.5f, level->GetMissionClock());
    EXPECT_STREQ("", level->GetCurrentHint());
    EXPECT_EQ(cLevel::ts_start, level->GetWaitState());
    field.world->GetInterface()->SetState(cGameInterface::hs_playing);
    field.Step(0.5f);
    EXPECT_TRUE(level->IsMissionStarted());
    EXPECT_EQ(60.0f, level->GetMissionClock());
    EXPECT_STREQ(cInterpreter::GetText("HINT_LVL01_A"), level->GetCurrentHint());
}

TEST_F(LevelFrameTest, AHintNeverFollowsItselfAndAddingOneBringsTheNextChoiceCloser)
{
    cFixedTicks ticks(7);
    // A single hint is chosen once and then only retried every second.
    cLevel* level = field.Reload("onehint", "addhint HINT_LVL01_A\r\nsethintfreq 4\r\n");
    field.Step(0.5f);
    const std::string first = static_cast<const char*>(level->GetCurrentHint());
    EXPECT_EQ(static_cast<const char*>(cInterpreter::GetText("HINT_LVL01_A")), first);
    EXPECT_EQ(4.0f, level->GetHintTimer());
    field.Step(0.5f, 8);
    EXPECT_EQ(first, static_cast<const char*>(level->GetCurrentHint()));
    EXPECT_EQ(1.0f, level->GetHintTimer()) << "the same text was chosen again and is retried in 1 s";

    // Two hints: every change shows the other one.
    level = field.Reload("twohints", "addhint HINT_LVL01_A\r\naddhint HINT_LVL01_B\r\nsethintfreq 2.1\r\n");
    std::vector<std::string> shown;
    int retries = 0;
    for (int frame = 0; frame < 400; ++frame)
    {
        field.Step(0.25f);
        const std::string hint = static_cast<const char*>(level->GetCurrentHint());
        if (shown.empty() || shown.back() != hint)
            shown.push_back(hint);
        if (level->GetHintTimer() == 1.0f)
            ++retries;
    }
    EXPECT_GT(shown.size(), 10u);
    EXPECT_GT(retries, 0) << "the seed chose the shown hint again at least once";
    for (size_t i = 2; i < shown.size(); ++i)
        EXPECT_EQ(shown[i - 2], shown[i]);

    // "addhint" caps the wait for the next choice at 5 s and never lengthens it.
    struct sCase
    {
        float timerBefore;
        float timerAfter;
    };
    for (const sCase& c : {sCase{20.0f, 5.0f}, sCase{3.0f, 3.0f}})
    {
        level = field.Reload("addhint", "addhint HINT_LVL01_A\r\n");
        cModule::Execute(level, ("sethintfreq " + std::to_string(c.timerBefore)).c_str());
        field.Step(0.0f);
        ASSERT_EQ(c.timerBefore, level->GetHintTimer());
        cModule::Execute(level, "addhint HINT_LVL01_B");
        EXPECT_EQ(c.timerAfter, level->GetHintTimer()) << c.timerBefore;
    }

    // Removing the hint on show makes the next frame choose again: the other one, or none at all.
    level = field.Reload("removehint", "addhint HINT_LVL01_A\r\n");
    field.Step(0.1f);
    cModule::Execute(level, "addhint HINT_LVL01_B");
    cModule::Execute(level, "removehint HINT_LVL01_A");
    field.Step(0.1f);
    EXPECT_STREQ(cInterpreter::GetText("HINT_LVL01_B"), level->GetCurrentHint());
    cModule::Execute(level, "removehint HINT_LVL01_B");
    field.Step(0.1f);
    EXPECT_STREQ("", level->GetCurrentHint());
}

TEST_F(LevelFrameTest, TheClockCountsAndWarnsOnceWhenItPassesBelow31Seconds)
{
    struct sCase
    {
        const char* script;
        float seconds; // played in 0.5 s frames
        float clock;
        int warnings;
    };
    const sCase cases[] = {
        {"sp \"Type\" \"defense\"\r\nsp \"DefenseTime\" 30\r\n", 10.0f, 20.5f, 0},
        {"sp \"Type\" \"defense\"\r\nsp \"DefenseTime\" 60\r\n", 40.0f, 20.5f, 1},
        {"sp \"Type\" \"defense\"\r\nsp \"DefenseTime\" 60\r\n", 70.0f, 0.0f, 1},
        {"sp \"Type\" \"battle\"\r\n", 10.0f, 0.0f, 0},
        {"sp \"Type\" \"challenge\"\r\n", 10.0f, 10.0f, 0},
        {"sp \"Type\" \"challenge\"\r\nsp \"DefenseTime\" 5\r\n", 10.0f, 15.5f, 0},
    };
    for (const sCase& c : cases)
    {
        cLevel* level = field.Reload("clock", c.script);
        field.headless.Sounds().Clear();
        field.Step(0.5f, static_cast<int>(c.seconds * 2.0f));
        EXPECT_FLOAT_EQ(c.clock, level->GetMissionClock()) << c.script << c.seconds;
        const std::vector<std::string> names = field.headless.Sounds().SoundNames();
        EXPECT_EQ(c.warnings, static_cast<int>(std::count(names.begin(), names.end(), "sfx/timerunsout")))
            << c.script << c.seconds;
    }

    // While the panels show (the camera follows a bug with a text) the clock stands; the rest runs.
    cLevel* level = field.Reload("panels", "sp \"Type\" \"defense\"\r\nsp \"DefenseTime\" 60\r\n"
                                           "Script \"sethintfreq 7\"\r\n");
    field.world->GetInterface()->ShowPanels(true);
    field.Step(0.5f, 4);
    EXPECT_EQ(60.5f, level->GetMissionClock());
    EXPECT_EQ(7.0f, level->GetHintFrequency());
    field.world->GetInterface()->ShowPanels(false);
    field.Step(0.5f);
    EXPECT_EQ(60.0f, level->GetMissionClock());
}

} // namespace
