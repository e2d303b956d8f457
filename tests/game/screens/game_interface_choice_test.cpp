// The in-game interface's bug slots and medals on the real game: priority insertion into the chosen
// and offered slots (ties, full slots), the first free slot, the searches, the bug buttons' clicks
// that run through them, the conditions under which a medal is earned, and a mission that ends once.
#include "engine/core/Interpreter.h"
#include "engine/gui/Text.h"
#include "game/level/Level.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Each test gets its own headless game with level_01 loaded and the interface put straight into
// the playing state, then calls the interface directly and reads the slots, medals or banner back.
// The fixture owns the cards it makes; the slots only point at them, so a card must outlive its
// time in a slot.
class GameInterfaceChoiceTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel level_01");
        // The load is run to its end before the interface is fetched and given a state, so no test
        // starts on a half-loaded level.
        ASSERT_TRUE(headless.FinishJobs());
        hud = world->GetInterface();
        // Medals depend on this state: the intro and the bug choice earn none, so tests that award
        // one without setting a state rely on this line.
        hud->SetState(cGameInterface::hs_playing);
    }
    void TearDown() override
    {
        // Reset comes before the deletes because slots may still hold pointers to these cards.
        hud->Reset();
        for (ceBugInfo* card : cards)
            delete card;
    }

    // A card of the priority, kept until the end of the test; with a kind, loaded from its script
    // and then given the priority.
    ceBugInfo* Card(float priority, const char* kind = nullptr)
    {
        auto* card = ZNEW ceBugInfo();
        if (kind != nullptr)
            card->Load(kind);
        // Set after the load, so the order in the slots follows the test's number and not a
        // priority from the script.
        card->SetProperty("Priority", priority);
        cards.push_back(card);
        return card;
    }

    // The chosen slots' cards of a side, slot 0 first.
    std::vector<ceBugInfo*> Chosen(int side) const
    {
        // The result has one entry per slot, with nullptr for an empty one, so a comparison checks
        // gaps and positions as well as cards.
        std::vector<ceBugInfo*> held;
        for (int slot = 0; slot < cGameInterface::ChosenSlots; ++slot)
            held.push_back(hud->GetChosenButton(side, slot)->GetBug());
        return held;
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cGameInterface* hud = nullptr;
    std::vector<ceBugInfo*> cards;
};

TEST_F(GameInterfaceChoiceTest, ChosenSlotsKeepPriorityOrderWithTiesFirst)
{
    ceBugInfo* first5 = Card(5.0f);
    ceBugInfo* seven = Card(7.0f);
    ceBugInfo* three = Card(3.0f);
    ceBugInfo* second5 = Card(5.0f);
    // Traced: 5 takes slot 0; 7 goes behind it to slot 1; 3 goes in front and moves them to slots
    // 1 and 2; the second 5 goes before its equal, to slot 1. The returned button is the slot the
    // new card landed in.
    EXPECT_EQ(hud->GetChosenButton(0, 0), hud->InsertChosenBug(0, first5));
    EXPECT_EQ(hud->GetChosenButton(0, 1), hud->InsertChosenBug(0, seven));
    EXPECT_EQ(hud->GetChosenButton(0, 0), hud->InsertChosenBug(0, three));
    EXPECT_EQ(hud->GetChosenButton(0, 1), hud->InsertChosenBug(0, second5));
    const std::vector<ceBugInfo*> expected = {three, second5, first5, seven, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(expected, Chosen(0));
    EXPECT_EQ(std::vector<ceBugInfo*>(8, nullptr), Chosen(1)) << "the other side is untouched";
}

TEST_F(GameInterfaceChoiceTest, FullChosenSlotsRefuseAHigherPriorityAndDropTheLastForALowerOne)
{
    std::vector<ceBugInfo*> held;
    // Rising priorities append, so the card of priority p ends in slot p - 1 and held matches the
    // slots one to one.
    for (int p = 1; p <= 8; ++p)
    {
        held.push_back(Card(static_cast<float>(p)));
        ASSERT_NE(nullptr, hud->InsertChosenBug(1, held.back()));
    }
    // Priority 9 belongs behind the 8 in the last slot, where no slot is left, so the result is
    // null and nothing moves.
    EXPECT_EQ(nullptr, hud->InsertChosenBug(1, Card(9.0f)));
    EXPECT_EQ(held, Chosen(1));

    ceBugInfo* four = Card(4.0f);
    // The new 4 goes before the equal card in slot 3; held[3] to held[6] each move up one slot and
    // held[7] has nowhere to go.
    EXPECT_EQ(hud->GetChosenButton(1, 3), hud->InsertChosenBug(1, four));
    const std::vector<ceBugInfo*> expected = {held[0], held[1], held[2], four, held[3], held[4], held[5], held[6]};
    EXPECT_EQ(expected, Chosen(1)) << "the card of priority 8 drops out";
    EXPECT_EQ(nullptr, hud->InsertChosenBug(2, four)) << "no third side";
    // The one-argument form counts through both sides, eight slots each: side 1, slot 3 is 1 * 8 +
    // 3 = 11. Valid indices are 0 to 15, so 16 and -1 give null.
    EXPECT_EQ(hud->GetChosenButton(1, 3), hud->GetChosenButton(11));
    EXPECT_EQ(nullptr, hud->GetChosenButton(16));
    EXPECT_EQ(nullptr, hud->GetChosenButton(-1));
}

TEST_F(GameInterfaceChoiceTest, OfferedSlotsBecomeAvailableAndAFullListRefusesAHigherPriority)
{
    // Every slot starts as taken, so the later check shows that inserting makes the whole row
    // available, including slots that hold no card.
    for (int slot = 0; slot < cGameInterface::OfferedSlots; ++slot)
        hud->GetAvailableButton(0, slot)->kind = ciBugButton::bb_taken;
    hud->InsertAvailableBug(0, Card(2.0f));
    hud->InsertAvailableBug(0, Card(1.0f));
    EXPECT_EQ(1.0f, hud->GetAvailableButton(0, 0)->GetBug()->GetProperty("Priority"));
    EXPECT_EQ(2.0f, hud->GetAvailableButton(0, 1)->GetBug()->GetProperty("Priority"));
    for (int slot = 0; slot < cGameInterface::OfferedSlots; ++slot)
        EXPECT_EQ(ciBugButton::bb_available, hud->GetAvailableButton(0, slot)->kind) << slot;

    // With 1 and 2 already in, these 22 cards fill the row of 24, leaving priority 24 in slot 23.
    for (int p = 3; p <= 24; ++p)
        hud->InsertAvailableBug(0, Card(static_cast<float>(p)));
    ceBugInfo* last = hud->GetAvailableButton(0, 23)->GetBug();
    // The mark shows whether the refused card got as far as the slots: an accepted insertion would
    // turn it back to available.
    hud->GetAvailableButton(0, 23)->kind = ciBugButton::bb_taken;
    hud->InsertAvailableBug(0, Card(30.0f));
    EXPECT_EQ(last, hud->GetAvailableButton(0, 23)->GetBug());
    EXPECT_EQ(ciBugButton::bb_taken, hud->GetAvailableButton(0, 23)->kind) << "a refused card touches no slot";
}

TEST_F(GameInterfaceChoiceTest, ChoosingFillsTheFirstGapAndTheSearchesLookWhereTheyShould)
{
    std::vector<ceBugInfo*> held;
    for (int p = 1; p <= 8; ++p)
    {
        held.push_back(Card(static_cast<float>(p)));
        hud->InsertChosenBug(0, held.back());
    }
    // The lowest priority of all: ordered insertion would put it in slot 0, but ChooseBug ignores
    // priority and takes the first empty slot, here 4.
    ceBugInfo* extra = Card(0.5f);
    EXPECT_EQ(nullptr, hud->ChooseBug(0, extra)) << "all eight filled";
    hud->GetChosenButton(0, 4)->SetBug(nullptr);
    EXPECT_EQ(hud->GetChosenButton(0, 4), hud->ChooseBug(0, extra));
    EXPECT_EQ(extra, hud->GetChosenButton(0, 4)->GetBug());

    EXPECT_TRUE(hud->IsBugChosen(extra));
    ceBugInfo* other = Card(3.0f);
    hud->InsertChosenBug(1, other);
    EXPECT_FALSE(hud->IsBugChosen(other)) << "side 1's slots are not looked at";

    // The same card in two offered slots: the search runs from slot 23 down.
    hud->GetAvailableButton(1, 2)->SetBug(other);
    hud->GetAvailableButton(1, 20)->SetBug(other);
    EXPECT_EQ(hud->GetAvailableButton(1, 20), hud->FindAvailableButton(1, other));
    EXPECT_EQ(nullptr, hud->FindAvailableButton(0, other));
}

TEST_F(GameInterfaceChoiceTest, TheBugButtonsClicksMoveCardsThroughTheSlotsAndTheAntStays)
{
    // Priority 0 keeps the ant in slot 0, so the bee with priority 2 lands in slot 1, where the
    // test looks for it.
    ceBugInfo* ant = Card(0.0f, "ant");
    ceBugInfo* bee = Card(2.0f, "bee");
    ciBugButton* antSlot = hud->InsertChosenBug(0, ant);
    // The kind decides what a click does, so it is set by hand here; for the bee, the click on its
    // offered button does that.
    antSlot->kind = ciBugButton::bb_chosen;
    hud->InsertAvailableBug(0, bee);
    ciBugButton* offered = hud->FindAvailableButton(0, bee);
    ASSERT_NE(nullptr, offered);

    offered->OnClick(0);
    EXPECT_EQ(ciBugButton::bb_taken, offered->kind);
    ciBugButton* beeSlot = hud->GetChosenButton(0, 1);
    EXPECT_EQ(bee, beeSlot->GetBug());
    EXPECT_EQ(ciBugButton::bb_chosen, beeSlot->kind);

    // The way back: the chosen slot is emptied and the bee's offered button, which was only marked
    // taken, can be picked again.
    beeSlot->OnClick(0);
    EXPECT_EQ(nullptr, beeSlot->GetBug());
    EXPECT_EQ(ciBugButton::bb_available, offered->kind);

    antSlot->OnClick(0);
    EXPECT_EQ(ant, antSlot->GetBug()) << "the ant stays in its slot";
}

TEST_F(GameInterfaceChoiceTest, MedalTable)
{
    struct Case
    {
        const char* what;
        int medal;
        int state;
        bool twoPlayer;
        const char* type;
        bool earned;
    };
    // The first row earns the medal; each of the next five changes one condition and loses it. The
    // last two try both ends of the index range and other level types.
    const Case cases[] = {
        {"playing", 3, cGameInterface::hs_playing, false, "battle", true},
        {"two players", 3, cGameInterface::hs_playing, true, "battle", false},
        {"bug choice", 3, cGameInterface::hs_choosebugs, false, "battle", false},
        {"choice paused", 3, cGameInterface::hs_choosepaused, false, "battle", false},
        {"intro", 3, cGameInterface::hs_introfade, false, "battle", false},
        {"menu level", 3, cGameInterface::hs_playing, false, "menu", false},
        {"first", 0, cGameInterface::hs_playing, false, "gather", true},
        {"last", 9, cGameInterface::hs_playing, false, "defense", true},
    };
    cLevel* level = headless.Game().GetLevel();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without the reset, medal 3 from the first row would still be held in the rows that
        // expect none.
        hud->Reset();
        headless.Game().SetTwoPlayer(c.twoPlayer);
        level->SetStringProperty("Type", c.type);
        hud->SetState(c.state);
        hud->AwardMedal(c.medal);
        EXPECT_EQ(c.earned, hud->HasMedal(c.medal));
        EXPECT_FALSE(hud->IsMedalShown(c.medal)) << "earned is not yet shown";
    }
    headless.Game().SetTwoPlayer(false);
}

TEST_F(GameInterfaceChoiceTest, AMedalIsEarnedOnceAndIndicesOutsideTheTenAreIgnored)
{
    hud->AwardMedal(3);
    hud->AwardMedal(3);
    EXPECT_TRUE(hud->HasMedal(3));
    hud->AwardMedal(-1);
    hud->AwardMedal(10);
    for (int medal : {-1, 10, 11})
    {
        EXPECT_FALSE(hud->HasMedal(medal)) << medal;
        EXPECT_FALSE(hud->IsMedalShown(medal)) << medal;
    }
    // Shows that the stray indices did not land on another medal. It runs before the victory
    // below, which can itself earn medal 2.
    for (int medal = 0; medal < cGameInterface::MedalCount; ++medal)
        EXPECT_EQ(medal == 3, hud->HasMedal(medal)) << medal;

    // After the end banner has started no medal is earned.
    hud->ShowVictory("won");
    // Medal 5 is in range and not yet held, so only the ended mission can be the reason it is
    // refused.
    hud->AwardMedal(5);
    EXPECT_FALSE(hud->HasMedal(5));
}

TEST_F(GameInterfaceChoiceTest, AVictoryEarnsTheStrongHiveMedalFromTenHivePointsExceptInARescue)
{
    struct Case
    {
        const char* type;
        float hive;
        bool medal;
    };
    // 10 is enough and 9.5 is not, so the limit is inclusive; the rescue has as much hive as the
    // defense, so only its type denies the medal.
    const Case cases[] = {{"battle", 10.0f, true}, {"battle", 9.5f, false}, {"defense", 25.0f, true},
                          {"rescue", 25.0f, false}};
    cePlayer* own = world->GetPlayer(0);
    ASSERT_NE(nullptr, own);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.hive);
        hud->Reset();
        headless.Game().GetLevel()->SetStringProperty("Type", c.type);
        // Set before ShowVictory, which decides the medal from the hive's health at that moment.
        own->SetHiveHealth(c.hive);
        hud->SetState(cGameInterface::hs_playing);
        hud->ShowVictory("won");
        EXPECT_EQ(c.medal, hud->HasMedal(2));
        EXPECT_TRUE(hud->IsWon());
        EXPECT_EQ(cGameInterface::hs_end, hud->GetState());
    }
}

TEST_F(GameInterfaceChoiceTest, ADefeatInTheFrameOfAVictoryLeavesTheVictory)
{
    headless.Sounds().Clear();
    hud->ShowVictory("WIN_REASON");
    // The first result stands: this defeat and the second victory change neither the outcome nor
    // the reason and play no sound.
    hud->ShowDefeat("LOSE_REASON");
    hud->ShowVictory("AGAIN");
    EXPECT_TRUE(hud->IsWon());
    // Comparing the whole list also catches an extra sound from the ignored calls, which is why it
    // was cleared first.
    EXPECT_EQ(std::vector<std::string>{"sfx/victory_03"}, headless.Sounds().SoundNames());
    EXPECT_EQ(cString("WIN_REASON"), hud->GetEndReasonText()->GetText());
    EXPECT_EQ(0xC040FF40u, hud->GetEndReasonText()->GetStyle().colors.bottom);
    EXPECT_EQ(cInterpreter::GetText("GUI_VICTORY"), hud->GetEndTitleText()->GetText());
    EXPECT_EQ(688.0f, hud->GetEndTitleText()->GetY());
    EXPECT_EQ(cGameInterface::hs_end, hud->GetState());

    // A defeat on its own: its sound, not won.
    hud->Reset();
    // The victory left the interface in hs_end, where a further result is ignored, so the defeat
    // needs a fresh playing state.
    hud->SetState(cGameInterface::hs_playing);
    headless.Sounds().Clear();
    hud->ShowDefeat("LOSE_REASON");
    hud->ShowVictory("LATE");
    EXPECT_FALSE(hud->IsWon());
    EXPECT_EQ(std::vector<std::string>{"sfx/lose_03"}, headless.Sounds().SoundNames());
    EXPECT_EQ(cString("LOSE_REASON"), hud->GetEndReasonText()->GetText());
    EXPECT_EQ(0xC0FF0000u, hud->GetEndReasonText()->GetStyle().colors.bottom);
    EXPECT_EQ(cInterpreter::GetText("GUI_DEFEAT"), hud->GetEndTitleText()->GetText());
    EXPECT_EQ(cGameInterface::hs_end, hud->GetState());
}
} // namespace
