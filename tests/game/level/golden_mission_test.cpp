// The golden missions: the sample data's "golden_battle" and "mainmenu_01" loaded through the real
// "LoadLevel" path (the level script, the world load on the job thread and the fades) and played in
// frames of 0.02 s with every seed fixed. Each frame waits for the bug kind jobs it queued, so that
// a bug always takes its kind over in the same frame and two runs are the same run.
//
// golden_battle is checked twice: by its discrete end (the enemy base destroyed and side 1's starts
// burning, player 0's statistics, the medals earned, the frame of the last strike) and by a
// trace of every second (counts, nectar, hives, each bug's state, waypoint and place) compared with
// the stored file tests/fixtures/golden/golden_battle_trace.txt. After a change that alters the
// mission on purpose, run the test once with ZARN_REGENERATE_GOLDEN=1 to rewrite the file, and
// review its diff.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "game/Game.h"
#include "game/bugs/Bug.h"
#include "game/entities/WayPoint.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/GatherersPlan.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr float FrameSeconds = 0.02f;
constexpr int FramesPerSecond = 50;
constexpr std::uint32_t Seed = 20261219u;

const std::string TracePath = std::string(ZARN_TEST_FIXTURES) + "/golden/golden_battle_trace.txt";

std::string Rounded(float value)
{
    char text[32];
    const float tenths = std::round(value * 10.0f) / 10.0f;
    std::snprintf(text, sizeof(text), "%.1f", tenths == 0.0f ? 0.0f : tenths);
    return text;
}

// A job that holds the job thread from its queuing until Open: the jobs queued after it wait.
class cJobGate : public cWorker
{
public:
    explicit cJobGate(cJobHandler* jobs) : jobs(jobs) { jobs->AddJob(this, 0, "Gate"); }
    ~cJobGate() { Open(); }
    cJobGate(const cJobGate&) = delete;
    cJobGate& operator=(const cJobGate&) = delete;

    // Lets the job thread go on: the gate's job is taken out when the thread has not come to it yet,
    // else waited for, so that the frame does not count it among the jobs still queued.
    void Open()
    {
        open.store(true);
        jobs->RemoveJobsOf(this);
        while (GetPendingJobCount() > 0)
            std::this_thread::yield();
    }
    // Spins rather than sleeps: the gate opens within every frame.
    void DoJob(cJob*) override
    {
        while (!open.load() && !jobs->IsStopping())
            std::this_thread::yield();
    }

private:
    cJobHandler* jobs;
    std::atomic<bool> open{false};
};

class GoldenMissionTest : public testing::Test
{
protected:
    // The sample data with a profile that unlocks the ant (or the kinds given), the seeds fixed, the level loaded the way
    // the game loads one, until the game screen shows.
    void StartLevel(const char* name, const std::string& profile = "UnlockBug \"ant\"\r\n")
    {
        ASSERT_TRUE(headless.Prepare());
        headless.WriteFile("@profile0.zsc", profile);
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        world = headless.Game().GetWorld();
        headless.Sounds().Clear();
        cModule::Execute(&headless.Game(), (std::string("LoadLevel ") + name).c_str());
        ASSERT_TRUE(headless.FinishJobs());
        for (int i = 0; i < 500 && headless.Game().GetFadeState() != cGame::fs_game; ++i)
            Frame();
        ASSERT_EQ(cGame::fs_game, headless.Game().GetFadeState());
        level = headless.Game().GetLevel();
        ASSERT_NE(nullptr, level);
    }

    // One frame, with the kind jobs queued before it (a launch) and in it waited for: a bug takes its
    // kind over in the first world step after its job has finished, so a job still running when the
    // frame starts, or one that ends within the frame that queued it, would let the machine's load
    // choose that step. The jobs a frame queues wait behind a gate until the game's update is done.
    void Frame()
    {
        WaitForJobs();
        if (headless.Game().quitRequested)
            return;
        cJobGate gate(headless.Game().GetJobHandler());
        headless.RunFrame(FrameSeconds, [&gate] { gate.Open(); });
        headless.ForgetRecordedCalls();
        WaitForJobs();
    }

    void WaitForJobs()
    {
        while (headless.Game().GetJobHandler()->GetJobCount() > 0)
            platform::Sleep(1);
    }

    const cSearchList& Bugs() const { return g_interpreter->GetGroup("Bugs")->GetMembers(); }

    // One line of the trace, then a line per bug in name order.
    std::string TraceLine(int second) const
    {
        cePlayer* player = world->GetPlayer(0);
        std::ostringstream line;
        line << "t=" << second << " bugs=" << world->GetBugCount(0) << "/" << world->GetBugCount(1)
             << " nectar=" << (player != nullptr ? player->GetNectarCount() : -1)
             << " hive=" << Rounded(player != nullptr ? player->GetHiveHealth() : -1.0f)
             << " enemy=" << Rounded(level->GetEnemyBaseHP()) << "\n";
        for (int i = 0; i < Bugs().GetCount(); ++i)
        {
            const ceBug* bug = cLevel::BugAt(Bugs(), i);
            const cVector3 at = bug->GetPosition();
            line << "  " << static_cast<const char*>(bug->GetName()) << " side=" << bug->GetPlayerID()
                 << " state=" << bug->GetState() << " wp="
                 << (bug->GetCurrentWaypoint() != nullptr ? static_cast<const char*>(bug->GetCurrentWaypoint()->GetName())
                                                          : "-")
                 << " at=" << Rounded(at.x) << "," << Rounded(at.y) << "," << Rounded(at.z) << "\n";
        }
        return line.str();
    }

    cFixedTicks ticks{Seed};
    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cLevel* level = nullptr;
};

TEST_F(GoldenMissionTest, GoldenBattleEndsInTheStoredVictoryAndFollowsTheStoredTrace)
{
    StartLevel("golden_battle");
    cGameInterface* ui = world->GetInterface();
    // The mission's intro ends by itself in the playing state.
    for (int i = 0; i < 500 && ui->GetState() != cGameInterface::hs_playing; ++i)
        Frame();
    ASSERT_EQ(cGameInterface::hs_playing, ui->GetState());

    std::string trace;
    std::vector<int> strikes; // frames in which the enemy base lost points
    float enemy = level->GetEnemyBaseHP();
    int frame = 0;
    for (; frame < 120 * FramesPerSecond && level->GetEnemyBaseHP() > 0.0f; ++frame)
    {
        if (frame % FramesPerSecond == 0)
            trace += TraceLine(frame / FramesPerSecond);
        Frame();
        if (level->GetEnemyBaseHP() < enemy)
            strikes.push_back(frame + 1);
        enemy = level->GetEnemyBaseHP();
    }
    cePlayer* player = world->GetPlayer(0);
    ASSERT_NE(nullptr, player);
    std::ostringstream end;
    end << "end frame=" << frame << " strikes=" << strikes.size()
        << " last_strike=" << (strikes.empty() ? -1 : strikes.back()) << " created=" << player->bugsCreated
        << " lost=" << player->bugsLost << " battles_won=" << player->totalBattlesWon
        << " unhit=" << player->reachedWithoutBattle << " essence=" << player->GetEssenceCount() << "\n"
        << "medals";
    for (int medal = 0; medal < cGameInterface::MedalCount; ++medal)
    {
        if (ui->HasMedal(medal))
            end << " " << medal;
    }
    end << "\n";
    trace += TraceLine(frame / FramesPerSecond) + end.str();

    // What the mission must come to, whatever the stored trace says.
    EXPECT_EQ(0.0f, level->GetEnemyBaseHP());
    for (int lane = 0; lane < 3; ++lane)
    {
        if (ceStart* start = world->FindStart(1, lane))
        {
            EXPECT_TRUE(start->IsBurning()) << lane;
        }
    }
    EXPECT_TRUE(ui->HasMedal(8)) << "three ants struck without ever having been hit";

    if (std::getenv("ZARN_REGENERATE_GOLDEN") != nullptr)
    {
        std::ofstream(TracePath, std::ios::binary) << trace;
        GTEST_SKIP() << "regenerated " << TracePath;
    }
    std::ifstream stored(TracePath, std::ios::binary);
    ASSERT_TRUE(stored.good()) << "no stored trace; run once with ZARN_REGENERATE_GOLDEN=1";
    std::stringstream expected;
    expected << stored.rdbuf();
    EXPECT_EQ(expected.str(), trace);
}

TEST_F(GoldenMissionTest, GoldenMenuSendsForEachSideEveryTwentySecondsSilently)
{
    StartLevel("mainmenu_01");
    ASSERT_TRUE(level->IsMenuMode());
    // A bug is new when its name is, or when the bug of that name is younger than last frame's: the
    // world gives a fallen bug's name to the next one.
    std::map<std::string, float> ages;
    std::vector<int> frames;
    std::vector<std::string> sendings;
    for (int frame = 1; frame <= 50 * FramesPerSecond; ++frame)
    {
        Frame();
        for (int i = 0; i < Bugs().GetCount(); ++i)
        {
            const ceBug* bug = cLevel::BugAt(Bugs(), i);
            const std::string name = static_cast<const char*>(bug->GetName());
            const auto known = ages.find(name);
            const bool isNew = known == ages.end() || bug->GetAge() < known->second;
            ages[name] = bug->GetAge();
            if (!isNew)
                continue;
            EXPECT_EQ(0.0f, bug->GetTextDuration()) << "no text in the menu level";
            const int lane = static_cast<int>(std::lround((bug->GetPosition().x + 80.0f) / 80.0f));
            frames.push_back(frame);
            sendings.push_back(std::string(static_cast<const char*>(bug->GetBugClass())) + " " +
                               std::to_string(bug->GetPlayerID()) + " " + std::to_string(lane));
        }
    }
    // About 1, 21 and 41 s after the game screen showed, both sides in the same frame.
    ASSERT_EQ(6u, frames.size());
    const float times[] = {1.0f, 21.0f, 41.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(times[i], FrameSeconds * static_cast<float>(frames[2 * i]), 0.05f) << i;
        EXPECT_EQ(frames[2 * i], frames[2 * i + 1]) << i;
    }
    // Seeded by the tick count at the load: the only draws are one lane per bug, side 1's first.
    std::uint32_t state = Seed;
    auto lane = [&state] {
        state = state * 69069u + 1u;
        return std::to_string((state >> 1) % 3u);
    };
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
    {
        expected.push_back("ant 1 " + lane());
        expected.push_back("ant 0 " + lane());
    }
    EXPECT_EQ(expected, sendings);
    // Nothing of the bugs plays behind the menu; the world's own ambience loops as in every world.
    const std::string ambience = static_cast<const char*>(world->GetStringProperty("AmbientSfx"));
    for (const cPlayedSound& sound : headless.Sounds().sounds)
        EXPECT_EQ(ambience, sound.name);
}

} // namespace

// The first mission played as a new player would, by the clicks of cGatherersPlan: a gatherer first,
// then, whenever the nectar allows, a beetle, from the start whose lane no enemy flow takes. Ants of both sides walk to their lane's end, turn
// round and bring their nectar home, and what they bring buys the beetles that win the battle.
TEST_F(GoldenMissionTest, TheFirstMissionIsWonWithWhatTheGatherersBringHome)
{
    // The kinds a new profile starts with.
    StartLevel("level_01", "UnlockBug \"ant\"\r\nUnlockBug \"bee\"\r\nUnlockBug \"littlebeetle\"\r\n");
    cGameInterface* ui = world->GetInterface();
    for (int i = 0; i < 1000 && ui->GetState() != cGameInterface::hs_playing; ++i)
        Frame();
    ASSERT_EQ(cGameInterface::hs_playing, ui->GetState());
    cePlayer* player = world->GetPlayer(0);
    ASSERT_NE(nullptr, player);

    // The launches are the clicks of a player on the buy buttons and the start's arrow.
    cGatherersPlan plan(headless.Game());
    // A bug is home when it was carrying nectar back and has let it go on its own lane's start.
    std::map<const ceBug*, bool> carryingHome;
    int homecomings[2] = {0, 0};
    int gathered = 0; // nectar added by homecomings of side 0
    int frame = 0;
    for (; frame < 300 * FramesPerSecond && !ui->IsWon() && ui->GetState() == cGameInterface::hs_playing; ++frame)
    {
        plan.Step();
        const int nectarBefore = player->GetNectarCount();
        Frame();
        for (int i = 0; i < Bugs().GetCount(); ++i)
        {
            const ceBug* bug = cLevel::BugAt(Bugs(), i);
            if (bug == nullptr || !bug->IsInPlay() || !(bug->GetBugClass() == "ant"))
                continue;
            const bool carrying = bug->IsReturning() && bug->GetCarriedNectar() != nullptr;
            if (carryingHome[bug] && !carrying && bug->GetHealth() > 0.0f && !bug->IsReturning())
            {
                ++homecomings[bug->GetPlayerID()];
                if (bug->GetPlayerID() == 0 && player->GetNectarCount() == nectarBefore + 3)
                    gathered += 3;
            }
            carryingHome[bug] = carrying;
        }
    }
    EXPECT_GE(plan.Launches(), 2) << "the ant and a beetle at least";
    EXPECT_GE(homecomings[0], 1) << "an ant of the player came home with nectar";
    EXPECT_GE(homecomings[1], 1) << "an enemy ant came home with nectar";
    EXPECT_GE(gathered, 3);
    EXPECT_TRUE(ui->IsWon()) << "after " << frame / FramesPerSecond << " s, nectar " << player->GetNectarCount()
                             << ", enemy base " << level->GetEnemyBaseHP();
    EXPECT_EQ(0.0f, level->GetEnemyBaseHP());
}
