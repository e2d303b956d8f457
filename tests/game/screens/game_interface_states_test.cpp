// The in-game interface's states on a loaded mission: the chain of follow-ups on a fake clock (fresh
// and resumed), the delay that a paused world freezes, the same state entered twice, play started
// during the choice's slide-in, and what entering each state slides, shows, hides and colours.
#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/screens/BugButton.h"
#include "game/screens/MissionFixture.h"

#include <functional>
#include <vector>

namespace
{
// An exact binary fraction, so that the delays run out on known frames.
constexpr float Tick = 0.125f;

// Drives the interface of a loaded mission by frames of fixed length and checks which state
// follows, after how many frames, and where the items come to rest. A test loads a level, enters a
// state through RestartIntro or SetState, then steps on: FramesUntilChange measures the delay of a
// follow-up, while ExpectPlaces compares positions after enough time for the slides to end.
class GameInterfaceStatesTest : public cMissionFixture
{
protected:
    // Frames until the state changes (at most limit); the number of frames it took.
    int FramesUntilChange(int limit)
    {
        // Any state other than this one ends the count, so callers check separately which state
        // was reached.
        const int from = hud->GetState();
        // The step comes before the check, so a change on the very first frame counts as 1.
        for (int n = 1; n <= limit; ++n)
        {
            Step(1, Tick);
            if (hud->GetState() != from)
                return n;
        }
        // No change within the limit, which is how a test shows that a state has no follow-up.
        return -1;
    }
};

TEST_F(GameInterfaceStatesTest, AFreshMissionGoesFromIntroThroughTheTitleToPlay)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    EXPECT_EQ(cGameInterface::hs_intro, hud->GetState()) << "the set-up after the load enters the intro";
    // The counts below need the intro's full delay, so it is entered afresh.
    RestartIntro();
    // 2 s, 1 s and 0.1 s: 16, 8 and one frame of 1/8 s.
    const struct
    {
        int from;
        int frames;
        int to;
    } chain[] = {{cGameInterface::hs_intro, 16, cGameInterface::hs_introfade},
                 {cGameInterface::hs_introfade, 8, cGameInterface::hs_introend},
                 {cGameInterface::hs_introend, 1, cGameInterface::hs_playing}};
    for (const auto& link : chain)
    {
        // Each link starts where the one before ended, so a wrong state stops the test here
        // instead of spoiling the later counts.
        ASSERT_EQ(link.from, hud->GetState());
        EXPECT_EQ(link.frames, FramesUntilChange(40)) << link.from;
        EXPECT_EQ(link.to, hud->GetState());
    }
    EXPECT_FALSE(world->IsPaused());
    // 80 frames are 10 s, longer than any delay in the chain.
    EXPECT_EQ(-1, FramesUntilChange(80)) << "playing arms no follow-up";
}

TEST_F(GameInterfaceStatesTest, AResumedMissionSkipsTheTitleAndKeepsItsMedals)
{
    headless.WriteFile("@resume_01.zsc", "sp \"OriginalName\" \"level_01\"\r\nsp \"World\" \"field_01\"\r\n"
                                         "sp \"Type\" \"battle\"\r\nsp \"PlayerBaseSize\" 25\r\n"
                                         "sp \"Save_CurrentEnemyHP\" 3\r\nsp \"Save_PlayerHP\" 25\r\n"
                                         "sp \"Save_MedalState\" 2 1 0 2 5 0 0 0 0 0\r\n");
    headless.Game().EnsureLevel()->Load("resume_01", true);
    // The level has to be loaded first, since its World property names the world to load.
    headless.Game().LoadWorld(Level()->GetStringProperty("World"), true, false);
    ASSERT_TRUE(Load(""));
    ASSERT_TRUE(Level()->IsFromSave());
    // Neither side beaten, so that the end rules let the resumed mission play.
    Player(0)->SetHiveHealth(20.0f);
    ASSERT_GT(Level()->GetEnemyBaseHP(), 0.0f);
    RestartIntro();
    // A fresh mission would have hs_introfade here; the intro's own delay stays 2 s, hence 16
    // frames again.
    EXPECT_EQ(cGameInterface::hs_introend, hud->GetNextState());
    EXPECT_EQ(16, FramesUntilChange(40));
    EXPECT_EQ(cGameInterface::hs_introend, hud->GetState());
    EXPECT_FLOAT_EQ(16.0f, hud->GetBannerText()->GetX()) << "the objective goes to the corner at once";
    EXPECT_FLOAT_EQ(0.0f, hud->GetBannerText()->GetY());
    EXPECT_EQ(1, FramesUntilChange(4));
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState());
    // The first five values of Save_MedalState are 2 1 0 2 5: here 1 and 2 count as earned, 0 and
    // 5 do not.
    const bool earned[] = {true, true, false, true, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(earned[i], hud->HasMedal(i)) << i;
}

TEST_F(GameInterfaceStatesTest, AChoiceWaitsPausedAndAnEndLeadsToOver)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    hud->SetState(cGameInterface::hs_choosebugs);
    EXPECT_FALSE(world->IsPaused());
    // 3.5 / 0.125 = 28 frames. The world runs during this time, and only the follow-up state
    // pauses it.
    EXPECT_EQ(28, FramesUntilChange(40)) << "3.5 s";
    EXPECT_EQ(cGameInterface::hs_choosepaused, hud->GetState());
    EXPECT_TRUE(world->IsPaused());
    // Whatever resumes the world meanwhile, the next frame pauses it again.
    world->SetPaused(false);
    Step(1, Tick);
    EXPECT_TRUE(world->IsPaused());
    EXPECT_EQ(cGameInterface::hs_choosepaused, hud->GetState());

    hud->SetState(cGameInterface::hs_playing);
    EXPECT_FALSE(world->IsPaused());
    hud->SetState(cGameInterface::hs_end);
    EXPECT_EQ(32, FramesUntilChange(40)) << "4 s";
    EXPECT_EQ(cGameInterface::hs_over, hud->GetState());
    EXPECT_TRUE(world->IsPaused());
    // Nothing is armed after hs_over, so the interface stays there until another state is set.
    EXPECT_FLOAT_EQ(0.0f, hud->GetNextStateDelay());
}

TEST_F(GameInterfaceStatesTest, TheEndWaitsForAMedalBannerThatRunsAtDoubleSpeed)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    RestartIntro();
    hud->SetState(cGameInterface::hs_playing);
    hud->AwardMedal(4);
    // A frame of no length lets the banner start without using up any of its 10 s.
    Step(1, 0.0f);
    ASSERT_FLOAT_EQ(10.0f, hud->GetMedalBannerTime()) << "a banner of 10 s just started";
    hud->SetState(cGameInterface::hs_end);
    // Frames of 1/50 s: the 4 s run out with 2 s of banner left, the delay is armed again for it and
    // 0.1 s more, and the end comes 6.1 s after the banner (two frames of order aside).
    const float dt = 0.02f;
    // At double speed the banner loses 8 of its 10 s during the first 4 s of hs_end, which leaves
    // the 2 s that the new delay is made from.
    int frames = 0;
    // The bound of 1000 frames, 20 s, keeps the loop finite if the end never comes.
    while (hud->GetState() == cGameInterface::hs_end && frames < 1000)
    {
        Step(1, dt);
        ++frames;
        // 4 s are 200 frames of 0.02 s, and this is the frame after them. Unlike Tick, 0.02 has no
        // exact binary form, so the checks allow a few frames either way.
        if (frames == 201)
        {
            EXPECT_NEAR(2.1f, hud->GetNextStateDelay(), 3.0f * dt) << "armed again at 4 s";
        }
    }
    EXPECT_EQ(cGameInterface::hs_over, hud->GetState());
    EXPECT_NEAR(6.1f + dt, frames * dt, 2.0f * dt);
    EXPECT_FLOAT_EQ(0.0f, hud->GetMedalBannerTime());
}

TEST_F(GameInterfaceStatesTest, APausedWorldFreezesTheDelayAndTheSameStateRestartsNothing)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    RestartIntro();
    Step(4, Tick);
    world->SetPaused(true);
    Step(100, Tick);
    EXPECT_EQ(cGameInterface::hs_intro, hud->GetState());
    // Four frames took 0.5 s of the intro's 2 s; the 12.5 s stepped while paused took nothing.
    EXPECT_FLOAT_EQ(1.5f, hud->GetNextStateDelay());
    world->SetPaused(false);

    hud->SetState(cGameInterface::hs_choosebugs);
    // Eight frames use 1 s of the 3.5 s. Entering the same state again must leave the remaining
    // 2.5 s as they are.
    Step(8, Tick);
    hud->SetState(cGameInterface::hs_choosebugs);
    EXPECT_FLOAT_EQ(2.5f, hud->GetNextStateDelay()) << "not armed again";
    hud->SetState(cGameInterface::hs_playing);
    ciBugButton* slot = hud->GetChosenButton(0, 0);
    // These 4 s outlast the 2.5 s that were left, so a surviving follow-up would have moved the
    // state to hs_choosepaused. They also let the slides finish.
    Step(40, 0.1f);
    ASSERT_FALSE(slot->IsMoving());
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState()) << "play started early drops the choice's follow-up";
    hud->SetState(cGameInterface::hs_playing);
    // One frame is run before the check, so that a slide started by the repeated call would show.
    Step(1, 0.1f);
    EXPECT_FALSE(slot->IsMoving()) << "no slide restarted";
}

// Where an item ends once its slides are over: position and whether it is hidden.
struct cPlace
{
    const char* what;
    // A function rather than a pointer, so that a table can name its items by getter and the
    // lookup happens on the interface passed to ExpectPlaces.
    std::function<cInterfaceObject*(cGameInterface*)> item;
    float x;
    float y;
    // Compared with IsDisabled, not with the position: an item can rest outside the screen and
    // still not be hidden.
    bool hidden;
};

// Compares once and runs no frames, so the caller must first step past the slides. The checks
// don't stop at a failure, so one run reports each misplaced item with its state.
void ExpectPlaces(cGameInterface* hud, const std::vector<cPlace>& places, const char* state)
{
    for (const cPlace& place : places)
    {
        cInterfaceObject* item = place.item(hud);
        EXPECT_FLOAT_EQ(place.x, item->GetX()) << state << ": " << place.what;
        EXPECT_FLOAT_EQ(place.y, item->GetY()) << state << ": " << place.what;
        EXPECT_EQ(place.hidden, item->IsDisabled()) << state << ": " << place.what;
    }
}

cInterfaceObject* Chosen(cGameInterface* hud, int side, int slot)
{
    return hud->GetChosenButton(side, slot);
}

TEST_F(GameInterfaceStatesTest, EntryActionsPutEveryItemWhereTheStateWantsIt)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    // The enemy hive's panel comes out only for a hive below 10.1, and the table below expects it
    // on screen.
    ASSERT_LT(Level()->GetEnemyBaseHP(), 10.1f);
    // Marks a button of the side without a player, to show later that entering play leaves its
    // kind alone.
    hud->GetChosenButton(1, 2)->kind = ciBugButton::bb_chosen;

    hud->SetState(cGameInterface::hs_choosebugs);
    EXPECT_EQ(cGameInterface::hs_choosepaused, hud->GetNextState());
    // 6 s pass the 3.5 s delay, so the places below are those reached with hs_choosepaused already
    // entered.
    Step(30, 0.2f);
    ExpectPlaces(hud,
                 {{"top panel", [](cGameInterface* h) { return h->GetTopPanel(0); }, 0, 0, false},
                  {"choice panel", [](cGameInterface* h) { return h->GetChoicePanel(0); }, 226, 224, false},
                  {"slot 7", [](cGameInterface* h) { return Chosen(h, 0, 7); }, 16, 936, false},
                  {"offered 0", [](cGameInterface* h) { return h->GetAvailableButton(0, 0); }, 256, 336, false},
                  {"offered 18", [](cGameInterface* h) { return h->GetAvailableButton(0, 18); }, 480, 816, false},
                  {"offered 19 stays", [](cGameInterface* h) { return h->GetAvailableButton(0, 19); }, 740, 1320,
                   false},
                  {"ready", [](cGameInterface* h) { return h->GetReadyButton(0); }, 592, 816, false},
                  {"hive", [](cGameInterface* h) { return h->GetHivePanel(); }, -16, 1088, false},
                  {"enemy hive", [](cGameInterface* h) { return h->GetEnemyHivePanel(); }, W - 356, 1088, false},
                  {"objective", [](cGameInterface* h) { return h->GetBannerText(); }, 16, 0, false}},
                 "choosebugs");
    EXPECT_EQ(cButton::TypePush, hud->GetReadyButton(0)->GetButtonType());
    EXPECT_EQ(cInterpreter::GetText("GUI_START"), hud->GetReadyButton(0)->GetText());
    // A colour mix ends slightly short of its target, hence the comparison with a tolerance.
    EXPECT_TRUE(NearColour(0xE0FFFFFFu, hud->GetChoicePanel(0)->GetImage()->GetColor())) << "faded in once paused";

    hud->SetState(cGameInterface::hs_playing);
    Step(40, 0.2f);
    // At W 1600 the values W / 2 - 248 and W / 2 - 60 are 552 and 740, the places from the layout,
    // with y 1320 below the 1200 units of the screen. W + 72 is 1672, right of the edge.
    ExpectPlaces(hud,
                 {{"slot 0", [](cGameInterface* h) { return Chosen(h, 0, 0); }, 16, 96, false},
                  {"side 1 slot 2 off the edge", [](cGameInterface* h) { return Chosen(h, 1, 2); }, W + 72, 336,
                   false},
                  {"choice panel", [](cGameInterface* h) { return h->GetChoicePanel(0); }, W / 2 - 248, 1320, true},
                  {"offered 5", [](cGameInterface* h) { return h->GetAvailableButton(0, 5); }, W / 2 - 60, 1320,
                   true},
                  {"ready", [](cGameInterface* h) { return h->GetReadyButton(0); }, W / 2 - 60, 1320, true},
                  {"objective", [](cGameInterface* h) { return h->GetBannerText(); }, 16, 0, false}},
                 "playing");
    EXPECT_EQ(ciBugButton::bb_buy, hud->GetChosenButton(0, 4)->kind);
    EXPECT_EQ(ciBugButton::bb_chosen, hud->GetChosenButton(1, 2)->kind) << "one player: side 1 keeps its kind";
    EXPECT_FALSE(hud->GetPlayerLabel(0)->IsActive());

    hud->SetState(cGameInterface::hs_end);
    EXPECT_EQ(cGameInterface::hs_over, hud->GetNextState());
    EXPECT_FLOAT_EQ(4.0f, hud->GetNextStateDelay());
    // 3 s let the slides end but stay below the 4 s delay, so the state is still hs_end when the
    // places are checked.
    Step(15, 0.2f);
    ExpectPlaces(hud,
                 {{"reason", [](cGameInterface* h) { return h->GetEndReasonText(); }, 0, 0, false},
                  {"objective", [](cGameInterface* h) { return h->GetBannerText(); }, 0, -250, true}},
                 "end");
    EXPECT_TRUE(NearColour(0xCFFFCF80u, hud->GetEndTitleText()->GetStyle().colors.top)) << "not won";

    hud->SetState(cGameInterface::hs_hidden);
    // 4 s outlast the 1 s that was left of the end's delay, yet the world of hs_over is never
    // reached: entering hs_hidden drops the follow-up.
    Step(20, 0.2f);
    // The top panel only slides out and stays enabled, while the other items listed here are
    // hidden as well.
    ExpectPlaces(hud,
                 {{"top panel", [](cGameInterface* h) { return h->GetTopPanel(0); }, 0, -250, false},
                  {"slot 3", [](cGameInterface* h) { return Chosen(h, 0, 3); }, -192, 456, true},
                  {"side 1 slot 3", [](cGameInterface* h) { return Chosen(h, 1, 3); }, W + 72, 456, true},
                  {"hive", [](cGameInterface* h) { return h->GetHivePanel(); }, -16, 1328, true},
                  {"enemy hive", [](cGameInterface* h) { return h->GetEnemyHivePanel(); }, W - 356, 1328, true},
                  {"reason", [](cGameInterface* h) { return h->GetEndReasonText(); }, 0, -250, true},
                  {"objective", [](cGameInterface* h) { return h->GetBannerText(); }, 16, -250, true}},
                 "hidden");
    EXPECT_TRUE(world->IsPaused());
    EXPECT_FLOAT_EQ(0.0f, hud->GetNextStateDelay());
}

TEST_F(GameInterfaceStatesTest, AStrongEnemyHiveKeepsItsPanelAway)
{
    ASSERT_TRUE(Load("LoadLevel level_01"));
    // Exactly the limit: 10.1 already counts as strong.
    Level()->SetProperty("EnemyBaseSize", 10.1f);
    ASSERT_GE(Level()->GetEnemyBaseHP(), 10.1f);
    for (int state : {cGameInterface::hs_playing, cGameInterface::hs_choosebugs})
    {
        // Going through hs_hidden sends both panels back down to 1328, so each state has to bring
        // them out by itself.
        hud->SetState(cGameInterface::hs_hidden);
        Step(20, 0.2f);
        hud->SetState(state);
        Step(30, 0.2f);
        EXPECT_FLOAT_EQ(1328.0f, hud->GetEnemyHivePanel()->GetY()) << state;
        // The player's own panel still comes out, so the enemy hive's strength affects only the
        // enemy's panel.
        EXPECT_FLOAT_EQ(1088.0f, hud->GetHivePanel()->GetY()) << state;
    }
}

TEST_F(GameInterfaceStatesTest, TheIntroStartsTheCountersAtThePlayersValues)
{
    // Set before the load, so that the mission gets a player for side 1.
    headless.Game().SetTwoPlayer(true);
    ASSERT_TRUE(Load("LoadLevel multi_01"));
    ASSERT_NE(nullptr, Player(1));
    // Two different values, neither of them 0, so swapped or unread counters would show.
    Player(1)->SetProperty("NectarCount", 55.0f);
    Player(1)->SetProperty("EssenceCount", 7.0f);
    RestartIntro();
    // The intro puts the counters straight at the players' values instead of counting up to them.
    EXPECT_EQ(55, hud->GetShownNectar(1));
    EXPECT_EQ(7, hud->GetShownEssence(1));
    // Two players without profiles: the labels have no names, and nothing is read from a null slot.
    hud->SetState(cGameInterface::hs_playing);
    // A label is the name, a comma and the input device. With no name only ", " and the device
    // remain: the keyboard for side 0, the mouse for side 1.
    EXPECT_EQ(cString(", ") + cInterpreter::GetText("GUI_KEYBOARD"), hud->GetPlayerLabel(0)->GetText());
    EXPECT_EQ(cString(", ") + cInterpreter::GetText("GUI_MOUSE"), hud->GetPlayerLabel(1)->GetText());
    EXPECT_TRUE(hud->GetPlayerLabel(1)->IsActive());

    headless.Game().SetTwoPlayer(false);
    ASSERT_TRUE(Load("LoadLevel level_01"));
    ASSERT_EQ(nullptr, Player(1));
    RestartIntro();
    // Side 1 showed 55 and 7 before, so these zeros prove that the intro overwrites the counters
    // even where there is no player to read from.
    EXPECT_EQ(0, hud->GetShownNectar(1)) << "a side without a player shows 0";
    EXPECT_EQ(0, hud->GetShownEssence(1));
    // The property is a float and the counter a whole number, so the expected value is cut to an
    // int.
    EXPECT_EQ(static_cast<int>(Player(0)->GetProperty("NectarCount")), hud->GetShownNectar(0));
}
} // namespace
