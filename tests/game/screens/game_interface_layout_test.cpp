// The in-game interface as the world builds it: its items against the layout tables at two widths,
// the reset between missions and the cinema bars.
#include "engine/gui/ImagePanel.h"
#include "engine/render/Sprite.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/ItemTreeDump.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Starts a headless game at a chosen interface width and checks the interface its world built: a
// dump of the item tree against fixed lines, what Reset clears and keeps, and where bars and
// buttons rest after their slides. The width goes in before Start, because the items are laid out
// for the width in force at that moment. The result is null when the start fails, so callers
// assert on it first; otherwise it is the world's own interface, used only while the headless game
// lives. The last test builds and deletes worlds of its own.
cGameInterface* StartAt(cHeadlessGame& headless, int w)
{
    headless.SetInterfaceWidth(w);
    if (!headless.Start())
        return nullptr;
    return headless.Game().GetWorld()->GetInterface();
}

// The dump's lines without their indent that start with the prefix.
bool HasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    // Neither order nor depth in the tree counts. Names repeat, as InterfaceObject0007 does at
    // 1600, so the position and size in the prefix tell such items apart.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        // Only prefix.size() characters from the first non-space on are compared, so a short entry
        // such as "InterfaceObject0005 1152,1386 352x112" matches whatever flags, colour and image
        // follow.
        return line.compare(line.find_first_not_of(' '), prefix.size(), prefix) == 0;
    });
}

TEST(GameInterfaceLayoutTest, ItemsStandWhereTheTablesPutThemAtTheWidthOfTheStart)
{
    struct cWidthCase
    {
        int w;
        std::vector<std::string> lines;
    };
    // The second width shows how items follow it. From 1600 to 1500 a right-hand item moves by the
    // full 100 (1088 to 988), a centred one by half (552 to 502), and InterfaceObject0011 scales
    // by 1500/1600: x 200 becomes 187.5 and width 1200 becomes 1125.
    const cWidthCase cases[] = {
        {1600,
         {"GameInterface 0,0 1600x1200 a-h-",
          "InterfaceObject0000 0,-144 1600x136 av-- 00000000 GUI/main/maingui_black",
          "InterfaceObject0001 0,1216 1600x136 av-- 00000000 GUI/main/maingui_black",
          "InterfaceObject0003 1088,-250 512x96 av-- FFFFFFFF GUI/Main/maingui_top_right",
          "InterfaceObject0002 68,-4 72x72 avh- FFFFFFFF GUI/Gizmos/glow_star_01",
          "InterfaceObject0007 336,12 192x66 av-- FFFFD060/FFC09040 \"20/20\"",
          "InterfaceObject0004 -16,1386 352x112 avh- FFFFFFFF GUI/Main/maingui_base_small",
          "InterfaceObject0005 1252,1386 352x112 avh- FFFFFFFF GUI/Main/maingui_base_small_right",
          "InterfaceObject0001 96,68 238x26 av-- FFFFC060 GUI/Main/maingui_basebar_small",
          "InterfaceObject0007 552,1320 512x704 av-- 00000000 GUI/Menu/menu_briefing_panel",
          "InterfaceObject0000 552,1320 512x704 av-- 00000000 GUI/Menu/menu_briefing_panel",
          "InterfaceObject0000 0,40 512x72 av-- 00000000/00000000",
          "InterfaceObject0009 1072,1052 512x72 -v-- 00000000/00000000",
          "InterfaceObject0011 200,976 1200x256 av-- 00FFFFC0/00FFC080",
          "InterfaceObject0015 0,384 1600x256 -v-- C0804020/C0804020 \"Ace\"",
          "InterfaceObject0017 672,128 256x256 -v-- C0FFFFFF GUI/main/medal_gold_01",
          "InterfaceObject0000 -3,14 120x32 av-- FFC0C0FF/FF80C0FF",
          "Button -192,96 120x120 avh- GUI/main/maingui_circle",
          "Button7 -192,936 120x120 avh- GUI/main/maingui_circle",
          "Button 1672,96 120x120 avh- GUI/main/maingui_circle",
          "Button31 740,1320 120x120 avh- GUI/main/maingui_circle",
          "Button32 740,1320 120x64 avh-"}},
        {1500,
         {"GameInterface 0,0 1500x1200 a-h-",
          "InterfaceObject0007 502,1320 512x704 av-- 00000000 GUI/Menu/menu_briefing_panel",
          "InterfaceObject0003 988,-250 512x96 av-- FFFFFFFF GUI/Main/maingui_top_right",
          "InterfaceObject0005 1152,1386 352x112",
          "Button31 690,1320 120x120 avh-",
          "InterfaceObject0011 187.5,976 1125x256"}},
    };
    for (const cWidthCase& c : cases)
    {
        // Made inside the loop, so each width gets its own start and the previous game is gone
        // before the next.
        cHeadlessGame headless;
        cGameInterface* hud = StartAt(headless, c.w);
        ASSERT_NE(nullptr, hud);
        const std::vector<std::string> dump = DumpItemTree(hud);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(dump, line)) << c.w << ": " << line;
        EXPECT_EQ(10, hud->intKey);
    }
}

class GameInterfaceTestAt1600 : public testing::Test
{
protected:
    void SetUp() override
    {
        hud = StartAt(headless, 1600);
        // A fatal failure in SetUp keeps the test body from running, so the tests use hud without
        // checking it again.
        ASSERT_NE(nullptr, hud);
        // Shown as a ready world shows it, so that its slides run.
        hud->SetDisabled(false);
    }
    // The interface's own frames, without the world's camera step, which decides the bars itself.
    void Step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            hud->Update(0.1f, 0.1f);
    }
    cHeadlessGame headless;
    cGameInterface* hud = nullptr;
};

TEST_F(GameInterfaceTestAt1600, ResetEmptiesEveryButtonAndKeepsKindsAndSides)
{
    ceBugInfo* card = headless.Game().FindBugInfo("ant");
    ASSERT_NE(nullptr, card);
    // One chosen button of side 1 and one offered button of side 0 get a card and a kind, so Reset
    // has something to clear, and something to leave alone, in both groups.
    hud->GetChosenButton(1, 7)->SetBug(card);
    hud->GetChosenButton(1, 7)->kind = ciBugButton::bb_chosen;
    hud->GetAvailableButton(0, 23)->SetBug(card);
    hud->GetAvailableButton(0, 23)->kind = ciBugButton::bb_taken;
    hud->Reset();
    EXPECT_EQ(cGameInterface::hs_hidden, hud->GetState());
    for (int side = 0; side < cGameInterface::Sides; ++side)
    {
        for (int slot = 0; slot < cGameInterface::OfferedSlots; ++slot)
        {
            EXPECT_EQ(nullptr, hud->GetAvailableButton(side, slot)->GetBug());
            EXPECT_EQ(cString(""), hud->GetAvailableButton(side, slot)->GetTooltip());
            EXPECT_EQ(side, hud->GetAvailableButton(side, slot)->side);
            // Both groups share the slot index; the guard keeps it inside the range of the chosen
            // buttons.
            if (slot < cGameInterface::ChosenSlots)
            {
                EXPECT_EQ(nullptr, hud->GetChosenButton(side, slot)->GetBug());
            }
        }
    }
    // Reset takes the card but not the kind, so whoever reuses a button afterwards has to set its
    // kind.
    EXPECT_EQ(ciBugButton::bb_chosen, hud->GetChosenButton(1, 7)->kind);
    EXPECT_EQ(ciBugButton::bb_taken, hud->GetAvailableButton(0, 23)->kind);
}

TEST_F(GameInterfaceTestAt1600, CinemaBarsMoveOnceAndOutsidePlayingOnlyTheBars)
{
    // The bars are 136 high and slide from the places in the dump, -144 and 1216. At -8 the top
    // one ends at 128, and at 1072 the bottom one covers the last 128 of the 1200 units.
    hud->ShowPanels(true);
    Step(30);
    EXPECT_FLOAT_EQ(-8.0f, hud->GetTopBar()->GetY());
    EXPECT_FLOAT_EQ(1072.0f, hud->GetBottomBar()->GetY());
    // The colour mix ends at the target times 255/256: AF becomes AE.
    EXPECT_EQ(0xAE000000u, hud->GetTopBar()->GetImage()->GetColor());
    // A second call with the same value starts no new move.
    hud->ShowPanels(true);
    EXPECT_FALSE(hud->GetTopBar()->IsMoving());

    hud->ShowPanels(false);
    EXPECT_TRUE(hud->GetTopBar()->IsMoving());
    Step(40);
    EXPECT_FLOAT_EQ(-144.0f, hud->GetTopBar()->GetY());
    EXPECT_FLOAT_EQ(1216.0f, hud->GetBottomBar()->GetY());
    for (int j = 0; j < cGameInterface::ChosenSlots; ++j)
    {
        // -192 is the place the layout gives side 0's buttons, outside the left edge.
        EXPECT_FLOAT_EQ(-192.0f, hud->GetChosenButton(0, j)->GetX()) << "not playing: the buttons stay";
        EXPECT_FALSE(hud->GetChosenButton(0, j)->IsMoving());
    }
}

TEST_F(GameInterfaceTestAt1600, WhilePlayingTheChosenButtonsComeBackAsBuyButtons)
{
    hud->SetState(cGameInterface::hs_playing);
    hud->ShowPanels(true);
    // Set after playing was entered, so only the ShowPanels(false) below can turn it back into
    // bb_buy.
    hud->GetChosenButton(0, 3)->kind = ciBugButton::bb_chosen;
    hud->ShowPanels(false);
    Step(40);
    for (int j = 0; j < cGameInterface::ChosenSlots; ++j)
    {
        EXPECT_FLOAT_EQ(16.0f, hud->GetChosenButton(0, j)->GetX());
        // The slots stand 120 apart from 96 down, so slot 3 is at 456.
        EXPECT_FLOAT_EQ(96.0f + 120.0f * j, hud->GetChosenButton(0, j)->GetY());
        EXPECT_FLOAT_EQ(1672.0f, hud->GetChosenButton(1, j)->GetX()) << "one player: side 1 stays out";
    }
    EXPECT_EQ(ciBugButton::bb_buy, hud->GetChosenButton(0, 3)->kind);
}

TEST(GameInterfaceLifeTest, WorldsMakeAndDeleteTheirInterface)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Start());
    for (int i = 0; i < 2; ++i)
    {
        // An extra world beside the one the headless game runs; its interface exists as soon as
        // the constructor returns.
        auto* world = ZNEW cGameWorld();
        cGameInterface* hud = world->GetInterface();
        ASSERT_NE(nullptr, hud);
        EXPECT_TRUE(hud->IsDisabled());
        EXPECT_EQ(world, hud->GetEventHandler());
        delete world;
    }
    // The game's own world must still run its frames after the two extra ones are gone.
    headless.RunFrames(2, 0.1f);
}
} // namespace
