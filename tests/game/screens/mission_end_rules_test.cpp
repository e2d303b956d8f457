// The rules that end a mission, on the real game: a two-player game decided by the hives and the
// clock (ties included), a game against the level decided by the level's kind and the own hive, the
// first rule of a frame standing against later ones, and no rule outside the playing state.
#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "game/level/Level.h"
#include "game/players/Player.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The outcome of one frame of the rules: the state after it, won, the reason shown and the hives.
struct cOutcome
{
    bool ended;
    // Compared only when ended is true.
    bool won;
    // Empty while the mission goes on.
    std::string reason;
};

// Start loads a real level once per test, and Frame then puts any wanted situation into that
// mission. The table tests can therefore run all their rows without loading again.
class MissionEndRulesTest : public testing::Test
{
protected:
    // The number of players is set before the level is loaded, because the load decides whether
    // there is a second player. The interface, the level and the players are fetched only after
    // the loading jobs are done. Without secondProfile a two-player game runs with an empty second
    // slot.
    void Start(bool twoPlayer, const char* levelName, bool secondProfile = true)
    {
        cProfileFixture anna;
        anna.playerName = "Anna";
        headless.AddProfile(anna);
        cProfileFixture ben;
        ben.stem = "profile1";
        ben.playerName = "Ben";
        headless.AddProfile(ben);
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        if (twoPlayer && secondProfile)
            headless.Game().SetProfile(1, "profile1");
        headless.Game().SetTwoPlayer(twoPlayer);
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), cString("LoadLevel ") + levelName);
        ASSERT_TRUE(headless.FinishJobs());
        hud = world->GetInterface();
        level = headless.Game().GetLevel();
        own = world->GetPlayer(0);
        other = world->GetPlayer(1);
        ASSERT_NE(nullptr, own);
        // The second player exists exactly in a two-player game; Frame relies on this when it
        // tests for null.
        ASSERT_EQ(twoPlayer, other != nullptr);
    }

    // A fresh mission in play with the hives and the clock, one frame of the rules.
    cOutcome Frame(float ownHive, float otherHive, float time)
    {
        // Clears the outcome of the previous row. The state must then be set to playing, since the
        // rules do nothing in other states.
        hud->Reset();
        hud->SetState(cGameInterface::hs_playing);
        own->SetHiveHealth(ownHive);
        if (other != nullptr)
            other->SetHiveHealth(otherHive);
        // The level keeps half a second more than it is given, so that a countdown set to 0 still
        // shows 0:00 for a moment; this clock reads as `time`.
        level->SetProperty("DefenseTime", time - 0.5f);
        // Only the rules are called, not a game update, so the clock and the hives are judged
        // exactly as they were set.
        hud->ApplyMissionEndRules();
        const bool ended = hud->GetState() == cGameInterface::hs_end;
        // The reason is read only after an end, so a text left from earlier is never reported for
        // a mission still in play.
        return {ended, hud->IsWon(), ended ? static_cast<const char*>(hud->GetEndReasonText()->GetText()) : ""};
    }

    static std::string Text(const char* identifier)
    {
        return static_cast<const char*>(cInterpreter::GetText(identifier));
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cGameInterface* hud = nullptr;
    cLevel* level = nullptr;
    cePlayer* own = nullptr;
    cePlayer* other = nullptr;
};

TEST_F(MissionEndRulesTest, TwoPlayerTable)
{
    Start(true, "multi_01");
    const std::string annaWins = "Anna " + Text("GUI_SYWINS");
    const std::string benWins = "Ben " + Text("GUI_SYWINS");
    struct Case
    {
        const char* what;
        float own, other, time;
        cOutcome outcome;
        float ownAfter, otherAfter;
    };
    // When time is up the weaker hive loses 10 but does not fall below 0: 12 becomes 2, 9 becomes
    // 0. A tie costs nobody anything and counts as not won. A hive that is down decides before the
    // clock, the own hive first, so both down in one frame gives Ben the win. Hives at or below 0
    // are then left as they are.
    const Case cases[] = {
        {"playing on", 20.0f, 20.0f, 60.0f, {false, false, ""}, 20.0f, 20.0f},
        {"own hive down", 0.0f, 20.0f, 60.0f, {true, false, benWins}, 0.0f, 20.0f},
        {"other hive down", 20.0f, -1.0f, 60.0f, {true, true, annaWins}, 20.0f, -1.0f},
        {"both down in one frame", 0.0f, 0.0f, 60.0f, {true, false, benWins}, 0.0f, 0.0f},
        {"time up, 14 to 9", 14.0f, 9.0f, 0.0f, {true, true, annaWins}, 14.0f, 0.0f},
        {"time up, 9 to 14", 9.0f, 14.0f, -0.5f, {true, false, benWins}, 0.0f, 14.0f},
        {"time up, 12 to 12", 12.0f, 12.0f, 0.0f, {true, false, Text("GUI_TIMEUP")}, 12.0f, 12.0f},
        {"time up, 25 to 12", 25.0f, 12.0f, 0.0f, {true, true, annaWins}, 25.0f, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const cOutcome outcome = Frame(c.own, c.other, c.time);
        EXPECT_EQ(c.outcome.ended, outcome.ended);
        if (outcome.ended)
        {
            EXPECT_EQ(c.outcome.won, outcome.won);
        }
        EXPECT_EQ(c.outcome.reason, outcome.reason);
        // Checked in every row, so a rule that touches a hive without ending the mission is
        // noticed too.
        EXPECT_EQ(c.ownAfter, own->GetHiveHealth());
        EXPECT_EQ(c.otherAfter, other->GetHiveHealth());
    }
}

TEST_F(MissionEndRulesTest, AWinnerWhoseSlotHoldsNoProfileIsNamedByNothing)
{
    Start(true, "multi_01", false);
    ASSERT_EQ(nullptr, headless.Game().GetProfile(1));
    // The missing name becomes an empty string, and the space that would follow it remains at the
    // front.
    EXPECT_EQ(" " + Text("GUI_SYWINS"), Frame(0.0f, 20.0f, 60.0f).reason);
    EXPECT_EQ("Anna " + Text("GUI_SYWINS"), Frame(20.0f, 0.0f, 60.0f).reason);
}

TEST_F(MissionEndRulesTest, GameAgainstTheLevelTable)
{
    Start(false, "level_01");
    struct Case
    {
        const char* what;
        const char* type;
        int nectar;
        float goal;
        float base;
        float hive;
        float time;
        cOutcome outcome;
    };
    // The kind decides which rules count. A battle ignores the clock, a defense is won by time or
    // by the base falling, a rescue is lost when time runs out, and a challenge ends through
    // neither. A goal is met at equality, 300 of 300. The last row has two rules due at once: the
    // kind's own rule comes before the loss of the own hive.
    const Case cases[] = {
        {"gather, goal held", "gather", 300, 300.0f, 25.0f, 25.0f, 60.0f, {true, true, Text("GUI_MISSIONCOMPLETE")}},
        {"gather, 250 held", "gather", 250, 300.0f, 25.0f, 25.0f, 60.0f, {false, false, ""}},
        {"battle, base down", "battle", 0, 0.0f, 0.0f, 25.0f, 60.0f, {true, true, Text("GUI_ENEMYDESTROYED")}},
        {"battle, base standing", "battle", 0, 0.0f, 1.0f, 25.0f, 0.0f, {false, false, ""}},
        {"defense, time up", "defense", 0, 0.0f, 25.0f, 25.0f, 0.0f, {true, true, Text("GUI_SURVIVED")}},
        {"defense, base down early", "defense", 0, 0.0f, 0.0f, 25.0f, 60.0f, {true, true, Text("GUI_SURVIVED")}},
        {"defense, holding out", "defense", 0, 0.0f, 25.0f, 25.0f, 60.0f, {false, false, ""}},
        {"rescue, time up", "rescue", 0, 0.0f, 0.0f, 25.0f, 0.0f, {true, false, Text("GUI_TIMEUP")}},
        {"challenge, base and time", "challenge", 0, 0.0f, 0.0f, 25.0f, 0.0f, {false, false, ""}},
        {"challenge, own hive down", "challenge", 0, 0.0f, 25.0f, 0.0f, 60.0f, {true, false, Text("GUI_PLDESTROYED")}},
        {"battle, own hive down", "battle", 0, 0.0f, 25.0f, -2.0f, 60.0f, {true, false, Text("GUI_PLDESTROYED")}},
        {"type win and own hive down", "battle", 0, 0.0f, 0.0f, 0.0f, 60.0f, {true, true, Text("GUI_ENEMYDESTROYED")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The level loaded at the start is given another kind for each row instead of loading one
        // level per kind.
        level->SetStringProperty("Type", c.type);
        level->SetProperty("GoalNectar", c.goal);
        own->SetProperty("NectarCount", static_cast<float>(c.nectar));
        level->SetProperty("Save_CurrentEnemyHP", c.base);
        // Confirms that the property just written is the value the level reports as the base's
        // health.
        ASSERT_EQ(c.base, level->GetEnemyBaseHP());
        // There is no second player here, so the second argument goes unused.
        const cOutcome outcome = Frame(c.hive, 0.0f, c.time);
        EXPECT_EQ(c.outcome.ended, outcome.ended);
        if (outcome.ended)
        {
            EXPECT_EQ(c.outcome.won, outcome.won);
        }
        EXPECT_EQ(c.outcome.reason, outcome.reason);
    }
}

TEST_F(MissionEndRulesTest, NoRuleRunsOutsideThePlayingState)
{
    Start(false, "level_01");
    level->SetStringProperty("Type", "defense");
    for (int state : {cGameInterface::hs_introfade, cGameInterface::hs_choosebugs, cGameInterface::hs_choosepaused,
                      cGameInterface::hs_hidden})
    {
        SCOPED_TRACE(state);
        hud->Reset();
        // Both the hive and the clock are run down, so more than one rule would fire if the state
        // did not hold them back.
        own->SetHiveHealth(0.0f);
        level->SetProperty("DefenseTime", -0.5f);
        hud->SetState(state);
        hud->ApplyMissionEndRules();
        EXPECT_EQ(state, hud->GetState());
    }
    // Once play resumes the expired time is noticed: the first rule of the kind wins.
    hud->SetState(cGameInterface::hs_playing);
    hud->ApplyMissionEndRules();
    EXPECT_EQ(cGameInterface::hs_end, hud->GetState());
    // The hive is still at 0 from the loop. Winning shows that the rule of the defense was applied
    // before the loss of the own hive.
    EXPECT_TRUE(hud->IsWon());
}
} // namespace
