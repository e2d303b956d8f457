// The in-game interface's input on the real game: the keyboard player's keys of a two-player game
// (digits in every state, letters and Space only in the bug choice, a refused key on a disabled
// button), both ready buttons needed to start, and the start button of a one-player game. Characters
// arrive through the world's handler, which serves its own launch keys first.
#include "engine/gui/Button.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class GameInterfaceEventsTest : public testing::Test
{
protected:
    void Start(bool twoPlayer)
    {
        headless.AddProfile(cProfileFixture());
        ASSERT_TRUE(headless.Start());
        headless.Game().SetProfile(0, "profile0");
        headless.Game().SetTwoPlayer(twoPlayer);
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), twoPlayer ? "LoadLevel multi_01" : "LoadLevel level_01");
        ASSERT_TRUE(headless.FinishJobs());
        hud = world->GetInterface();
        own = world->GetPlayer(0);
        ASSERT_NE(nullptr, own);
        card = own->FindCard("ant");
        ASSERT_NE(nullptr, card);
        own->SetProperty("NectarCount", 1000.0f);
    }
    void TearDown() override
    {
        if (hud != nullptr)
            hud->Reset();
    }

    // The keyboard player's buttons as a mission in the state shows them: chosen slots 0 to 6 buy
    // buttons of the card (slot 7 empty), offered slots 0 to 18 offering it; then a character
    // through the world's handler.
    void Type(int state, int character)
    {
        hud->Reset();
        hud->SetState(state);
        own->SetSelectedBugInfo(nullptr);
        for (int slot = 0; slot < 7; ++slot)
        {
            hud->GetChosenButton(0, slot)->SetBug(card);
            hud->GetChosenButton(0, slot)->kind = ciBugButton::bb_buy;
        }
        for (int slot = 0; slot < 19; ++slot)
        {
            hud->GetAvailableButton(0, slot)->SetBug(card);
            hud->GetAvailableButton(0, slot)->kind = ciBugButton::bb_available;
        }
        // Radio buttons: a press on a checked one would play no click.
        for (int slot = 0; slot < cGameInterface::ChosenSlots; ++slot)
        {
            hud->GetChosenButton(0, slot)->Uncheck();
            hud->GetChosenButton(0, slot)->Refresh();
        }
        for (int slot = 0; slot < cGameInterface::OfferedSlots; ++slot)
        {
            hud->GetAvailableButton(0, slot)->Uncheck();
            hud->GetAvailableButton(0, slot)->Refresh();
        }
        headless.Sounds().Clear();
        world->OnEvent(hud, 13, 0, static_cast<float>(character), 0.0f, nullptr);
    }

    // The offered slots that a key moved into the chosen slots (now taken).
    std::vector<int> TakenSlots() const
    {
        std::vector<int> taken;
        for (int slot = 0; slot < cGameInterface::OfferedSlots; ++slot)
        {
            if (hud->GetAvailableButton(0, slot)->kind == ciBugButton::bb_taken)
                taken.push_back(slot);
        }
        return taken;
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cGameInterface* hud = nullptr;
    cePlayer* own = nullptr;
    ceBugInfo* card = nullptr;
};

TEST_F(GameInterfaceEventsTest, KeyboardPlayersKeyTable)
{
    Start(true);
    const std::string click = "sfx/menu_buttonclick_02";
    const std::string wrong = "sfx/menu_wrong_01";
    struct Case
    {
        int state;
        int character;
        bool selects;            // a buy button was pressed: the card is selected for launching
        std::vector<int> taken;  // offered slots moved into the chosen slots
        std::vector<std::string> sounds;
    };
    const int states[] = {cGameInterface::hs_hidden, cGameInterface::hs_introfade, cGameInterface::hs_playing,
                          cGameInterface::hs_choosebugs, cGameInterface::hs_choosepaused, cGameInterface::hs_end};
    std::vector<Case> cases;
    for (int state : states)
    {
        const bool choosing = state == cGameInterface::hs_choosebugs || state == cGameInterface::hs_choosepaused;
        cases.push_back({state, '1', true, {}, {click}});
        cases.push_back({state, '7', true, {}, {click}});
        cases.push_back({state, '8', false, {}, {wrong}}); // slot 7 holds no card: disabled
        cases.push_back({state, 'A', false, choosing ? std::vector<int>{0} : std::vector<int>{},
                         choosing ? std::vector<std::string>{click} : std::vector<std::string>{}});
        cases.push_back({state, 'c', false, choosing ? std::vector<int>{2} : std::vector<int>{},
                         choosing ? std::vector<std::string>{click} : std::vector<std::string>{}});
        cases.push_back({state, 'S', false, choosing ? std::vector<int>{18} : std::vector<int>{},
                         choosing ? std::vector<std::string>{click} : std::vector<std::string>{}});
        cases.push_back({state, 's', false, choosing ? std::vector<int>{18} : std::vector<int>{},
                         choosing ? std::vector<std::string>{click} : std::vector<std::string>{}});
        for (int nothing : {'T', 'Z', 't', 'z', '9', '0'})
            cases.push_back({state, nothing, false, {}, {}});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " key '" << static_cast<char>(c.character) << "'");
        Type(c.state, c.character);
        EXPECT_EQ(c.selects, own->GetSelectedBugInfo() == card);
        EXPECT_EQ(c.taken, TakenSlots());
        EXPECT_EQ(c.sounds, headless.Sounds().SoundNames());
        if (c.sounds == std::vector<std::string>{wrong})
        {
            EXPECT_FLOAT_EQ(0.6f, headless.Sounds().sounds[0].volume);
        }
        EXPECT_EQ(c.state, hud->GetState());
    }
}

TEST_F(GameInterfaceEventsTest, BothReadyButtonsStartATwoPlayerMission)
{
    Start(true);
    cButton* keyboard = hud->GetReadyButton(0);
    cButton* mouse = hud->GetReadyButton(1);
    keyboard->SetType(cButton::TypeCheck);
    mouse->SetType(cButton::TypeCheck);

    // Space outside the choice does nothing.
    Type(cGameInterface::hs_playing, ' ');
    EXPECT_FALSE(keyboard->IsChecked());

    // Space toggles the keyboard player's ready button; alone it starts nothing.
    Type(cGameInterface::hs_choosepaused, ' ');
    EXPECT_TRUE(keyboard->IsChecked());
    EXPECT_EQ(cGameInterface::hs_choosepaused, hud->GetState());
    world->OnEvent(hud, 13, 0, 32.0f, 0.0f, nullptr);
    EXPECT_FALSE(keyboard->IsChecked());
    EXPECT_EQ(cGameInterface::hs_choosepaused, hud->GetState());

    // With the mouse player ready, Space starts the mission.
    mouse->Check();
    world->OnEvent(hud, 13, 0, 32.0f, 0.0f, nullptr);
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState());

    // A click of the mouse player's ready button starts once both are checked; a click of the
    // keyboard player's only toggles it.
    hud->SetState(cGameInterface::hs_choosepaused);
    keyboard->Uncheck();
    mouse->Uncheck();
    mouse->OnClick(0);
    EXPECT_EQ(cGameInterface::hs_choosepaused, hud->GetState());
    keyboard->OnClick(0);
    EXPECT_TRUE(keyboard->IsChecked());
    EXPECT_EQ(cGameInterface::hs_choosepaused, hud->GetState());
    mouse->OnClick(0); // unchecks it
    mouse->OnClick(0);
    EXPECT_EQ(cGameInterface::hs_playing, hud->GetState());
}

TEST_F(GameInterfaceEventsTest, InAOnePlayerGameOnlyTheStartButtonsClickStarts)
{
    Start(false);
    cButton* start = hud->GetReadyButton(0);
    for (int state : {cGameInterface::hs_hidden, cGameInterface::hs_introend, cGameInterface::hs_choosepaused,
                      cGameInterface::hs_end})
    {
        SCOPED_TRACE(state);
        Type(state, ' ');
        Type(state, '1');
        hud->OnEvent(hud->GetReadyButton(1), 5, 0, 0.0f, 0.0f, nullptr);
        hud->OnEvent(start, 3, 0, 0.0f, 0.0f, nullptr);
        EXPECT_EQ(state, hud->GetState()) << "keys, the other button and a press start nothing";
        EXPECT_EQ(nullptr, own->GetSelectedBugInfo());
        start->OnClick(0);
        EXPECT_EQ(cGameInterface::hs_playing, hud->GetState());
    }
}
} // namespace
