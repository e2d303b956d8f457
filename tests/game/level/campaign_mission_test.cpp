// Every mission of the sample campaign played headless as a player would, over many draws: the
// level loaded through the real "LoadLevel" path, the virtual clock started at one seed per run and
// running on with the game's time, fast-forwarded in frames of 0.1 s (ten simulation steps each),
// each frame waiting for the bug kind jobs it queued. A sensible plan must win each run within the
// mission's time; doing nothing must lose where the mission can be lost. A mission's runs follow
// each other in one process.
//
// The plans launch the way the interface does (a card chosen, then a start clicked once the card has
// reloaded, the start is free and the nectar allows), and keep a few gatherers out, so that a player
// with too little nectar always has nectar coming in.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "game/Game.h"
#include "game/TickSource.h"
#include "game/bugs/Bug.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "game/world/GameWorld.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

constexpr float FrameSeconds = 0.1f;
constexpr int FramesPerSecond = 10;
constexpr int SeedCount = 10;

// The kinds a profile holds when it reaches the mission, and the missions it has completed.
const std::string NewProfile = "UnlockBug \"ant\"\r\nUnlockBug \"bee\"\r\nUnlockBug \"littlebeetle\"\r\n";

// What a plan sees and does in one frame.
class cPlayerHands
{
public:
    cPlayerHands(cGameWorld* world, cePlayer* player) : world(world), player(player) {}

    // A launch of the kind on the lane, when the interface would let one happen now.
    bool Launch(const char* kind, int lane)
    {
        ceBugInfo* card = player->FindCard(kind);
        ceStart* start = world->FindStart(0, lane);
        if (card == nullptr || start == nullptr || player->GetNectarCount() < card->GetProperty("Price") ||
            card->GetReloadProgress() < 1.0f || world->GetBugCount(0) >= 20 || start->IsBurning() || start->IsWaiting())
            return false;
        player->SetSelectedBugInfo(card);
        world->LaunchBug(player, 0, start);
        return true;
    }

    // The bugs of the kind that side 0 has in play.
    int Count(const char* kind) const
    {
        const cSearchList& bugs = g_interpreter->GetGroup("Bugs")->GetMembers();
        int count = 0;
        for (int i = 0; i < bugs.GetCount(); ++i)
        {
            const ceBug* bug = cLevel::BugAt(bugs, i);
            if (bug != nullptr && bug->IsInPlay() && bug->GetPlayerID() == 0 && bug->GetBugClass() == kind &&
                bug->GetHealth() > 0.0f)
                ++count;
        }
        return count;
    }

private:
    cGameWorld* world;
    cePlayer* player;
};

using Plan = std::function<void(cPlayerHands&)>;

void DoNothing(cPlayerHands&) {}

// Gatherers on the lanes given, one kept out on each; then fighters as the nectar allows, on the
// lanes given in turn.
Plan GatherThenFight(std::vector<int> gatherLanes, int gatherers, const char* fighter, std::vector<int> fightLanes)
{
    auto next = std::make_shared<std::size_t>(0);
    return [=](cPlayerHands& hands) {
        if (hands.Count("ant") < gatherers)
        {
            hands.Launch("ant", gatherLanes[static_cast<std::size_t>(hands.Count("ant")) % gatherLanes.size()]);
            return;
        }
        if (!fightLanes.empty() && hands.Launch(fighter, fightLanes[*next % fightLanes.size()]))
            ++*next;
    };
}

struct sOutcome
{
    bool ended = false;
    bool won = false;
    int seconds = 0;
    int nectar = 0;
    float hive = 0.0f;
    float enemy = 0.0f;
};

std::string Describe(const sOutcome& outcome)
{
    std::ostringstream text;
    text << (outcome.ended ? (outcome.won ? "won" : "lost") : "running") << " after " << outcome.seconds
         << " s, nectar " << outcome.nectar << ", hive " << outcome.hive << ", enemy base " << outcome.enemy;
    return text.str();
}

// One run of the mission with every seed the game takes from the tick count drawn from the seed.
sOutcome Play(const char* level, const std::string& profile, std::uint32_t seed, const Plan& plan, int limitSeconds)
{
    cVirtualClock clock{seed};
    cHeadlessGame headless;
    sOutcome outcome;
    // The tick count runs on with the game's own time from the seed, as a clock would: each nectar,
    // bug and projectile made in a later frame draws from a seed of its own.
    std::uint32_t milliseconds = 0;
    auto frame = [&headless, &milliseconds] {
        milliseconds += static_cast<std::uint32_t>(FrameSeconds * 1000.0f);
        game::SetVirtualTime(milliseconds);
        headless.RunFrames(1, FrameSeconds);
        headless.ForgetRecordedCalls();
        while (headless.Game().GetJobHandler()->GetJobCount() > 0)
            platform::Sleep(1);
    };
    if (!headless.Prepare())
        return outcome;
    headless.WriteFile("@profile0.zsc", profile);
    if (!headless.Start())
        return outcome;
    headless.Game().SetProfile(0, "profile0");
    cGameWorld* world = headless.Game().GetWorld();
    cModule::Execute(&headless.Game(), (std::string("LoadLevel ") + level).c_str());
    if (!headless.FinishJobs())
        return outcome;
    cGameInterface* ui = world->GetInterface();
    for (int i = 0; i < 2000 && ui->GetState() != cGameInterface::hs_playing; ++i)
        frame();
    cLevel* game = headless.Game().GetLevel();
    cePlayer* player = world->GetPlayer(0);
    if (game == nullptr || player == nullptr || ui->GetState() != cGameInterface::hs_playing)
        return outcome;

    cPlayerHands hands(world, player);
    int frames = 0;
    for (; frames < limitSeconds * FramesPerSecond && ui->GetState() == cGameInterface::hs_playing; ++frames)
    {
        plan(hands);
        frame();
    }
    outcome.ended = ui->GetState() != cGameInterface::hs_playing;
    outcome.won = ui->IsWon();
    outcome.seconds = frames / FramesPerSecond;
    outcome.nectar = player->GetNectarCount();
    outcome.hive = player->GetHiveHealth();
    outcome.enemy = game->GetEnemyBaseHP();
    return outcome;
}

std::uint32_t SeedOf(int run)
{
    return 20261224u + static_cast<std::uint32_t>(run) * 7919u;
}

struct sMission
{
    const char* level;
    std::string profile;
    Plan plan;
    int limitSeconds;    // the mission's own time, or what a sensible plan needs when it has none
    bool idleLoses;      // the mission can be lost, and is lost by a player who never launches
};

void PlayMission(const sMission& mission)
{
    for (int run = 0; run < SeedCount; ++run)
    {
        const sOutcome outcome = Play(mission.level, mission.profile, SeedOf(run), mission.plan, mission.limitSeconds);
        EXPECT_TRUE(outcome.ended && outcome.won) << mission.level << " seed " << SeedOf(run) << ": " << Describe(outcome);
    }
    if (!mission.idleLoses)
        return;
    for (int run = 0; run < 2; ++run)
    {
        const sOutcome outcome = Play(mission.level, mission.profile, SeedOf(run), DoNothing, mission.limitSeconds + 60);
        EXPECT_TRUE(outcome.ended && !outcome.won) << mission.level << " idle, seed " << SeedOf(run) << ": "
                                                   << Describe(outcome);
    }
}

TEST(CampaignMissionTest, TheFirstBattleIsWonByAGathererAndBeetlesOnTheQuietLane)
{
    PlayMission({"level_01", NewProfile, GatherThenFight({2}, 1, "littlebeetle", {2}), 300, true});
}

TEST(CampaignMissionTest, TheFirstDefenceIsHeldByBeetlesOnEveryLane)
{
    PlayMission({"level_02", NewProfile, GatherThenFight({2}, 1, "littlebeetle", {0, 2, 1}), 100, true});
}

TEST(CampaignMissionTest, TheRescueIsWonByABeetleSentDownTheMiddleLane)
{
    PlayMission({"rescue_01", NewProfile, GatherThenFight({1}, 0, "littlebeetle", {1}), 130, true});
}

TEST(CampaignMissionTest, TheGatheringIsWonByGatherersAlone)
{
    PlayMission({"gather_01", NewProfile, GatherThenFight({0, 2}, 4, nullptr, {}), 420, true});
}

TEST(CampaignMissionTest, TheNightDefenceIsHeldByBeetlesOnTheEnemyLanes)
{
    PlayMission({"defense_01", NewProfile, GatherThenFight({1}, 1, "littlebeetle", {0, 1}), 190, true});
}

TEST(CampaignMissionTest, TheRidgeIsTakenByBeetlesOnTheQuietLane)
{
    PlayMission({"battle_02", NewProfile, GatherThenFight({2}, 1, "littlebeetle", {2}), 300, true});
}

// A challenge is never won: it lasts until the hive falls. Defending its lanes must hold out longer
// than leaving it alone, on every draw.
TEST(CampaignMissionTest, TheChallengeLastsLongerDefendedThanLeftAlone)
{
    for (int run = 0; run < SeedCount; ++run)
    {
        const sOutcome idle = Play("challenge_01", NewProfile, SeedOf(run), DoNothing, 600);
        const sOutcome defended =
            Play("challenge_01", NewProfile, SeedOf(run), GatherThenFight({2}, 2, "littlebeetle", {0, 1}), 600);
        EXPECT_TRUE(idle.ended && !idle.won) << "seed " << SeedOf(run) << ": " << Describe(idle);
        EXPECT_TRUE(defended.ended && !defended.won) << "seed " << SeedOf(run) << ": " << Describe(defended);
        EXPECT_GT(defended.seconds, idle.seconds + 10) << "seed " << SeedOf(run) << ": " << Describe(defended);
    }
}

} // namespace
