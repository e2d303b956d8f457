// The computer side's sendings on a loaded field: a flow's phases (a bug in its first frame, then
// pauses and sending phases), a seeded flow's fixed class and lane sequence, the full field that
// holds every flow back, the air defence's shares and rows, and the single sendings of
// "sendplayer" and "sendenemy" with their texts, random lanes and burning starts.
#include "game/level/Flow.h"
#include "game/level/LevelField.h"
#include "game/players/Start.h"
#include "game/support/BugSetters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace
{

class LevelFlowsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(field.Start()); }

    // The frames (counted from 1) in which a bug was sent, over n frames of dt.
    std::vector<int> SendingFrames(int n, float dt, std::vector<std::string>* bugs = nullptr)
    {
        std::vector<int> frames;
        for (int frame = 1; frame <= n; ++frame)
        {
            field.Step(dt);
            const std::vector<std::string> made = field.NewBugs();
            if (!made.empty())
                frames.push_back(frame);
            if (bugs != nullptr)
                bugs->insert(bugs->end(), made.begin(), made.end());
        }
        return frames;
    }

    cLevelField field;
};

TEST_F(LevelFlowsTest, AFlowSendsInItsFirstFrameThenPausesAndAlternates)
{
    struct sCase
    {
        const char* script;
        int frames;
        std::vector<int> sendings;
    };
    const sCase cases[] = {
        // Interval 6, active 20, pause 10, in frames of 1 s: a bug and a pause at once, then
        // four bugs a phase.
        {"BugSetup 0 ant 3\r\nBugSetup 0 bee 1\r\nSetLanes 0 0\r\nSetLanes 0 1\r\nsetflow 0 6 20 10\r\n", 75,
         {1, 12, 18, 24, 30, 42, 48, 54, 60, 72}},
        // A sending phase of 0 s sends exactly one bug.
        {"BugSetup 0 ant 1\r\nSetLanes 0 1\r\nsetflow 0 1 0 5\r\n", 25, {1, 7, 13, 19, 25}},
        // Weights of 0 run the phases and send nothing; so do a flow without lanes and a flow
        // that was never made.
        {"BugSetup 0 ant 0\r\nSetLanes 0 0\r\nsetflow 0 1 10 0\r\n", 20, {}},
        {"BugSetup 0 ant 1\r\nsetflow 0 1 10 0\r\n", 20, {}},
        {"setflow 0 1 10 0\r\n", 20, {}},
        // A flow without "setflow" is off.
        {"BugSetup 0 ant 1\r\nSetLanes 0 0\r\n", 20, {}},
    };
    for (const sCase& c : cases)
    {
        field.Reload("phases", c.script);
        EXPECT_EQ(c.sendings, SendingFrames(c.frames, 1.0f)) << c.script;
    }
}

TEST_F(LevelFlowsTest, ASeededFlowSendsAFixedClassAndLaneSequence)
{
    const std::uint32_t seed = 4242;
    cFixedTicks ticks(seed);
    field.Reload("seeded", "BugSetup 0 ant 3\r\nBugSetup 0 bee 1\r\nSetLanes 0 0\r\nSetLanes 0 1\r\nSetLanes 0 2\r\n"
                           "setflow 0 1 1000 0\r\n");
    std::vector<std::string> sent;
    // The first sending pauses the flow for a frame; then it sends every frame.
    EXPECT_EQ(12u, SendingFrames(13, 1.0f, &sent).size());

    // Each sending draws its weight, then its lane, from the level's generator.
    std::uint32_t state = seed;
    auto step = [&state] { state = state * 69069u + 1u; };
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i)
    {
        step();
        const float target = static_cast<float>(state) * (1.0f / 4294967296.0f) * 4.0f;
        const char* bugClass = target < 3.0f ? "ant" : "bee";
        step();
        expected.push_back(std::string(bugClass) + " 1 " + std::to_string((state >> 1) % 3u));
    }
    EXPECT_EQ(expected, sent);
    EXPECT_EQ(state, field.level->GetRandom()->GetState()) << "no other draw came in between";
}

TEST_F(LevelFlowsTest, AFullFieldHoldsTheFlowsBackUntilABugHasGone)
{
    cLevel* level = field.Reload("full", "BugSetup 0 ant 1\r\nSetLanes 0 2\r\n");
    std::vector<ceBug*> enemies;
    for (int i = 0; i < 20; ++i)
    {
        ceBug* bug = field.world->SpawnBug("ant", 1, i % 2, false, true);
        ASSERT_NE(nullptr, bug);
        cBugSetters::SetFreezeTimer(bug, 1000.0f);
        enemies.push_back(bug);
    }
    field.NewBugs();
    // The game's own frames: the world counts the bugs of each side for the level's next frame.
    field.headless.RunFrames(1, 0.1f);
    cModule::Execute(level, "setflow 0 0.5 1000 0");
    field.headless.RunFrames(20, 0.1f);
    EXPECT_TRUE(field.NewBugs().empty());
    field.DeleteBug(enemies.back());
    field.headless.RunFrames(2, 0.1f);
    EXPECT_EQ((std::vector<std::string>{"ant 1 2"}), field.NewBugs());
}

TEST_F(LevelFlowsTest, TheAirDefenceAnswersSideZerosFlyersByItsShareAndRow)
{
    struct sCase
    {
        const char* what;
        float level;
        std::vector<std::pair<const char*, int>> bugs; // class, side
        float share;                                   // percent of the sendings
        std::set<std::string> classes;                 // what the air defence sends ("" for nothing)
    };
    const std::pair<const char*, int> bomber{"bomberbee", 0};
    const sCase cases[] = {
        {"one bomber bee at level 1", 1.0f, {bomber}, 5.0f, {"wildbee"}},
        {"one bomber bee at level 3", 3.0f, {bomber}, 15.0f, {"caterpillar", "wasp"}},
        {"four bomber bees at level 3: at most half", 3.0f, {bomber, bomber, bomber, bomber}, 50.0f,
         {"caterpillar", "wasp"}},
        {"level 2.7 scales by 2.7 and uses row 2", 2.7f, {bomber}, 13.5f, {"wasp", "wildbee"}},
        {"row 8", 8.0f, {bomber, bomber, bomber, bomber}, 50.0f, {"poisonpillar", "wasphero"}},
        {"a row past 8 sends nothing", 9.0f, {bomber, bomber, bomber, bomber}, 50.0f, {""}},
        {"a wild bee raises the balance but does not arm", 3.0f, {{"wildbee", 0}, {"wildbee", 0}}, 0.0f, {}},
        {"a caterpillar of side 1 cancels the bomber bee", 3.0f, {bomber, {"caterpillar", 1}}, 0.0f, {}},
        {"side 1's wasps take the balance below 0", 3.0f, {bomber, {"wasp", 1}, {"wasp", 1}, {"wasp", 1}}, 0.0f, {}},
    };
    const int draws = 4000;
    for (const sCase& c : cases)
    {
        cFixedTicks ticks(99);
        cLevel* level = field.Reload("air", "sp \"AirDefenseLevel\" " + std::to_string(c.level) +
                                                "\r\nBugSetup 0 ant 1\r\nSetLanes 0 0\r\n");
        for (const auto& bug : c.bugs)
            ASSERT_NE(nullptr, field.world->SpawnBug(bug.first, bug.second, 1, false, true)) << c.what;
        const cFlow& flow = *level->GetFlows()[0];
        int answered = 0;
        std::set<std::string> classes;
        for (int i = 0; i < draws; ++i)
        {
            int lane = -1;
            const char* bugClass = level->ChooseSending(flow, &lane);
            if (bugClass != nullptr && std::string(bugClass) == "ant")
                continue;
            ++answered;
            classes.insert(bugClass != nullptr ? bugClass : "");
        }
        EXPECT_NEAR(c.share, 100.0f * static_cast<float>(answered) / draws, 2.0f) << c.what;
        EXPECT_EQ(c.classes, classes) << c.what;
    }
}

TEST_F(LevelFlowsTest, SingleSendingsShowTheirTextAndSkipABurningStart)
{
    cFixedTicks ticks(5);
    cLevel* level = field.Reload("single", "");
    struct sCase
    {
        const char* line;
        std::vector<std::string> bugs;
        bool selected;
    };
    const sCase cases[] = {
        {"sendenemy ant 1 null 0", {"ant 1 1"}, false},
        {"sendplayer bee 2.7 TXT_FIRST_ENEMY 2", {"bee 0 2"}, true},
        {"sendenemy wasp 7 TXT_FIRST_ENEMY 2", {}, false},
    };
    for (const sCase& c : cases)
    {
        field.world->SetSelectedEntity(nullptr);
        cModule::Execute(level, c.line);
        EXPECT_EQ(c.bugs, field.NewBugs()) << c.line;
        cBody* selected = field.world->GetSelectedEntity();
        EXPECT_EQ(c.selected, selected != nullptr) << c.line;
        if (selected != nullptr)
        {
            EXPECT_EQ(10.0f, static_cast<ceBug*>(selected)->GetTextDuration());
        }
    }

    // A lane below 0 is drawn among the lanes 0 to 2.
    std::map<std::string, int> lanes;
    for (int i = 0; i < 30; ++i)
    {
        cModule::Execute(level, "sendenemy ant -1 null 0");
        for (const std::string& bug : field.NewBugs())
            ++lanes[bug];
    }
    EXPECT_EQ((std::set<std::string>{"ant 1 0", "ant 1 1", "ant 1 2"}),
              ([&lanes] {
                  std::set<std::string> keys;
                  for (const auto& entry : lanes)
                      keys.insert(entry.first);
                  return keys;
              }()));

    // A burning start sends nothing: no bug, no text, no camera.
    field.world->FindStart(1, 0)->StartBurning();
    field.world->SetSelectedEntity(nullptr);
    cModule::Execute(level, "sendenemy ant 0 TXT_FIRST_ENEMY 0");
    EXPECT_TRUE(field.NewBugs().empty());
    EXPECT_EQ(nullptr, field.world->GetSelectedEntity());
}

} // namespace
