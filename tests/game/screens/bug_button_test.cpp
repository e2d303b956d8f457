// The bug button on the real game: its look by kind, nectar and reload, the captions of the reload
// countdown, the fade-in of the menu's kinds, a card without a reload time, and the kinds' clicks.
#include "engine/core/Interpreter.h"
#include "engine/core/Module.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/players/BugInfo.h"
#include "game/players/Player.h"
#include "game/screens/BugButton.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Puts one bug button, attached to no interface, and a hand-made card of price 10 into a game that
// has level_01 loaded. Most tests set the button's kind, side 0's nectar and the card's reload
// timer, call Refresh() and read back what it made of them: enabled state, caption, tooltip and
// colours. The click tests call OnClick() directly and check its effect on the player, the menu or
// the button itself.
class BugButtonTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        cModule::Execute(&headless.Game(), "LoadLevel level_01");
        ASSERT_TRUE(headless.FinishJobs());
        player = world->GetPlayer(0);
        ASSERT_NE(nullptr, player);
        // The card and the button belong to the test: neither is handed to a player or an
        // interface here, so TearDown() has to delete them.
        card = ZNEW ceBugInfo();
        card->SetProperty("Price", 10.0f);
        card->SetProperty("ReloadTime", 100.0f);
        button = ZNEW ciBugButton();
        button->SetBug(card);
    }
    // GoogleTest calls this even after a fatal failure in SetUp(); both pointers start as null, so
    // the deletes then do nothing. The button goes first because it may still point at the card.
    void TearDown() override
    {
        delete button;
        delete card;
    }
    // Refresh() comes last because it works from the three values just set. No frame runs in
    // between, so the timer is still exactly the one given.
    void Look(int kind, int nectar, float timer)
    {
        button->kind = kind;
        player->SetProperty("NectarCount", static_cast<float>(nectar));
        card->SetReloadTimer(timer);
        button->Refresh();
    }

    cHeadlessGame headless;
    cGameWorld* world = nullptr;
    cePlayer* player = nullptr;
    ceBugInfo* card = nullptr;
    ciBugButton* button = nullptr;
};

// One row of RefreshTable: kind, nectar and timer go into Look(), the other fields are what
// Refresh() must make of them.
struct cLookCase
{
    int kind;
    int nectar;
    float timer;
    bool usable;
    const char* caption;
    std::uint32_t priceTop;
    std::uint32_t pictureColor;
};

TEST_F(BugButtonTest, RefreshTable)
{
    // The price is 10, so 9 and 10 stand on the two sides of the limit. Captions round the seconds
    // up: 61.5 becomes 62 and shows as 1:02, 0.4 shows as 0:01. An available button is usable even
    // with 0 nectar.
    const cLookCase cases[] = {
        {ciBugButton::bb_buy, 9, 0.0f, false, "", 0xFFFF8080u, 0xC0C08080u},     // too little nectar
        {ciBugButton::bb_buy, 10, 0.0f, true, "", 0xFFFFFFC0u, 0xC0C0C0C0u},     // exactly the price
        {ciBugButton::bb_buy, 11, 0.0f, true, "", 0xFFFFFFC0u, 0xC0C0C0C0u},
        {ciBugButton::bb_buy, 11, 61.5f, false, "1:02", 0xFF808080u, 0xC08080C0u}, // reload running
        {ciBugButton::bb_buy, 11, 0.4f, false, "0:01", 0xFF808080u, 0xC08080C0u},
        {ciBugButton::bb_buy, 9, 61.5f, false, "1:02", 0xFFFF8080u, 0xC0C08080u}, // nectar wins over reload
        {ciBugButton::bb_taken, 11, 0.0f, false, "", 0xFF808080u, 0xC0404040u},
        {ciBugButton::bb_taken, 9, 0.0f, false, "", 0xFFFF8080u, 0xC0C08080u},
        {ciBugButton::bb_available, 0, 0.0f, true, "", 0xFFFFFFC0u, 0xC0C0C0C0u},
    };
    for (const cLookCase& c : cases)
    {
        Look(c.kind, c.nectar, c.timer);
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.nectar << " " << c.timer);
        EXPECT_EQ(c.usable, button->GetEnabled());
        EXPECT_EQ(cString(c.caption), button->GetText());
        EXPECT_EQ(c.priceTop, button->GetPriceText()->GetStyle().colors.top);
        EXPECT_EQ(c.pictureColor, button->GetPicture()->GetColor());
        EXPECT_EQ(cString("10"), button->GetPriceText()->GetText());
    }
}

// With 20 bugs the bug limit is named first, before too little nectar and a running reload; with 19
// too little nectar is.
TEST_F(BugButtonTest, BugLimitWinsTheTooltip)
{
    for (int i = 0; i < ciBugButton::MaxBugs; ++i)
    {
        cBody* bug = world->SpawnEntity("CountedBug", "BUG");
        ASSERT_NE(nullptr, bug);
        bug->SetProperty("SideID", 0.0f);
        world->Update(0.0f, 0.0f);
        // Nectar 5 against price 10 and a running reload hold in every round, so only the bug
        // count can change which reason the tooltip names.
        Look(ciBugButton::bb_buy, 5, 30.0f);
        const int count = world->GetBugCount(0);
        ASSERT_EQ(i + 1, count);
        if (count == 19)
        {
            EXPECT_EQ(cInterpreter::GetText("TOOLTIP_NEEDMORENECTAR"), button->GetTooltip());
        }
    }
    EXPECT_EQ(cInterpreter::GetText("TOOLTIP_TOOMANYBUGS"), button->GetTooltip());
    // Guards the check above: if both keys gave the same text, it would pass without proving which
    // reason won.
    EXPECT_NE(cInterpreter::GetText("TOOLTIP_NEEDMORENECTAR"), button->GetTooltip());
    EXPECT_EQ(0xFFFF8080u, button->GetPriceText()->GetStyle().colors.top);
    Look(ciBugButton::bb_buy, 50, 0.0f);
    EXPECT_FALSE(button->GetEnabled()) << "enough nectar and no reload, but no room for a bug";
}

TEST_F(BugButtonTest, EmptyAndHiddenButtonsAreDisabledWithoutTooltip)
{
    button->kind = ciBugButton::bb_hidden;
    button->Refresh();
    EXPECT_FALSE(button->GetEnabled());
    EXPECT_EQ(cString(""), button->GetTooltip());
    EXPECT_TRUE(button->GetPriceBar()->IsDisabled());
    button->kind = ciBugButton::bb_buy;
    // A button without a card must survive Refresh() too, even as a kind that normally reads its
    // price from one.
    button->SetBug(nullptr);
    button->Refresh();
    EXPECT_FALSE(button->GetEnabled());
}

TEST_F(BugButtonTest, LockedButtonFadesInAndShowsQuestionMark)
{
    button->kind = ciBugButton::bb_locked;
    button->ResetTimer();
    // Half a second gives half the opacity: 0.5 * 255 = 127.5, cut to 0x7F in the top byte. The
    // next step brings the total to 1.1 seconds, where the opacity must stop at 0xFF and not wrap.
    button->Update(0.5f, 0.5f);
    button->Refresh();
    EXPECT_EQ(0x7F202020u, button->GetPicture()->GetColor());
    button->Update(0.6f, 0.6f);
    button->Refresh();
    EXPECT_EQ(0xFF202020u, button->GetPicture()->GetColor());
    EXPECT_EQ(cString("?"), button->GetText());
    EXPECT_TRUE(button->GetPriceBar()->IsDisabled());
}

TEST_F(BugButtonTest, CardWithoutReloadTimeShowsFullPictureAndNoCaption)
{
    card->SetProperty("ReloadTime", 0.0f);
    // The timer is set to 3.0 although the full reload time is 0, so a share of one in the other
    // would divide by zero. Nectar 0 against price 10 is enough to disable the button.
    Look(ciBugButton::bb_buy, 0, 3.0f);
    EXPECT_FALSE(button->GetEnabled());
    EXPECT_EQ(cString(""), button->GetText());
    button->SetSize(120.0f, 120.0f);
    button->Refresh();
    EXPECT_EQ(cString(""), button->GetText());
}

TEST_F(BugButtonTest, BuyClickSelectsTheCardForItsSide)
{
    Look(ciBugButton::bb_buy, 50, 0.0f);
    button->OnClick(0);
    EXPECT_EQ(card, player->GetSelectedBugInfo());
}

TEST_F(BugButtonTest, HeroClickGoesToResultsAndHidesTheButton)
{
    // The kind is set without a Refresh(), and no frame runs after the click: both the menu mode
    // and the button's kind must change within OnClick().
    button->kind = ciBugButton::bb_hero;
    button->OnClick(0);
    EXPECT_EQ(cMenuInterface::mm_results, headless.Game().GetMenu()->GetMode());
    EXPECT_EQ(ciBugButton::bb_hidden, button->GetKind());
}

TEST_F(BugButtonTest, ChosenSlotLetsItsCardGo)
{
    // The click only takes the card off the button; the card itself lives on until TearDown()
    // deletes it.
    button->kind = ciBugButton::bb_chosen;
    button->OnClick(0);
    EXPECT_EQ(nullptr, button->GetBug()) << "a card other than the ant leaves its slot";
}
} // namespace
