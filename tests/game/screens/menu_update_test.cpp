// The menu's per-frame update at W 1600: the step counters of the results page, the armed follow-up,
// the wobble of the main menu's buttons, the help pages, the volume bars with and without a sound
// device, the name entry's cursor, the hand-over of a finished mission and the spare text.
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/ItemTreeDump.h"
#include "game/support/MenuAccess.h"
#include "game/support/MenuRoutes.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Finds a child by its name and gives null if that child is not a cInterfaceObject. Calls are
// nested to reach an item inside a panel.
cInterfaceObject* Item(cInterfaceObject* parent, const char* name)
{
    return dynamic_cast<cInterfaceObject*>(parent->FindChild(name));
}

// Every test starts from a running game at width 1600 with the menu in hidden mode. Most then call
// the menu's Update directly with chosen frame lengths, so that only the menu's clocks move;
// RunFrames is used where the whole game has to take part.
class MenuUpdateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        headless.UseFrontEnd();
        headless.SetInterfaceWidth(1600);
        headless.AddProfile(cProfileFixture());
        ASSERT_TRUE(headless.Start());
        menu = headless.Game().GetMenu();
        // No intro: the armed first screen is cancelled.
        menu->SetMode(cMenuInterface::mm_hidden);
    }

    cInterfaceObject* PausePanel() { return Item(menu, "InterfaceObject0016"); }
    // 0 is the bar of the effects volume, 1 that of the music volume. The cast gives null if the
    // item is no image panel.
    ciImagePanel* PauseFill(int i)
    {
        return dynamic_cast<ciImagePanel*>(Item(PausePanel(), i == 0 ? "InterfaceObject0002" : "InterfaceObject0005"));
    }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
};
} // namespace

TEST_F(MenuUpdateTest, HalfSecondAndCountStepsFallDueOnlyPastTheirLength)
{
    struct cCase
    {
        float frame;
        int halfSteps;
        int countSteps;
    };
    // Each row on a fresh menu, its clocks at 0.
    const cCase cases[] = {{1.2f, 2, 24}, {0.5f, 0, 10}, {0.12f, 0, 2}};
    for (const cCase& c : cases)
    {
        // A separate menu beside the game's own, so that no time is left on its clocks from the
        // row before. The test owns it and deletes it.
        auto* fresh = ZNEW cMenuInterface();
        fresh->SetMode(cMenuInterface::mm_hidden);
        fresh->Update(c.frame, c.frame);
        EXPECT_EQ(c.halfSteps, cMenuAccess::GetHalfSecondSteps(fresh)) << c.frame;
        // One step of tolerance, because 1.2 s and 0.5 s are whole multiples of the count step and
        // float rounding decides whether the last one is exceeded.
        EXPECT_NEAR(c.countSteps, cMenuAccess::GetCountSteps(fresh), 1) << c.frame;
        delete fresh;
    }
    auto* fresh = ZNEW cMenuInterface();
    fresh->SetMode(cMenuInterface::mm_hidden);
    fresh->Update(0.12f, 0.12f);
    // Here the count can be exact: 0.12 s lies clearly between two steps (0.10 s) and three (0.15
    // s).
    EXPECT_EQ(2, cMenuAccess::GetCountSteps(fresh));
    delete fresh;
    // Exactly 0.5 s is no step; the next frame completes it.
    fresh = ZNEW cMenuInterface();
    fresh->SetMode(cMenuInterface::mm_hidden);
    fresh->Update(0.5f, 0.5f);
    EXPECT_EQ(0, cMenuAccess::GetHalfSecondSteps(fresh));
    // The 0.5 s of the previous frame are kept, so the clock now stands at 0.51 s and one step is
    // due.
    fresh->Update(0.01f, 0.01f);
    EXPECT_EQ(1, cMenuAccess::GetHalfSecondSteps(fresh));
    delete fresh;
}

TEST_F(MenuUpdateTest, AFollowUpFiresWhenItsDelayLandsOnZeroAndADelayOfZeroNever)
{
    menu->SetMode(cMenuInterface::mm_intro);
    // 1.5, 2.5 and their sum 4.0 are exact in binary, so the delay lands on zero itself and not
    // merely near it.
    menu->Update(1.5f, 1.5f);
    EXPECT_EQ(cMenuInterface::mm_intro, menu->GetMode());
    menu->Update(2.5f, 2.5f);
    EXPECT_EQ(cMenuInterface::mm_legal, menu->GetMode());
    // The screen that was opened has armed a follow-up of its own.
    EXPECT_FLOAT_EQ(4.0f, cMenuAccess::GetPendingDelay(menu));

    menu->SetMode(cMenuInterface::mm_options);
    // Exactly the delay that was pending on the previous page. If choosing the options had left it
    // armed, the menu would move on now.
    menu->Update(4.0f, 4.0f);
    EXPECT_FLOAT_EQ(0.0f, cMenuAccess::GetPendingDelay(menu));
    // A delay of 0 means that nothing is armed. Were it taken for one that has run out, the menu
    // would leave the options within these 10 s.
    for (int i = 0; i < 20; ++i)
        menu->Update(0.5f, 0.5f);
    EXPECT_EQ(cMenuInterface::mm_options, menu->GetMode());
    EXPECT_FLOAT_EQ(0.0f, cMenuAccess::GetPendingDelay(menu));
}

TEST_F(MenuUpdateTest, AWobbleFromEightDiesInTwoSecondsWithTheImageBackToItsSize)
{
    cButton* button = cMenuAccess::GetMainButton(menu, 2);
    headless.Game().SetProfile(0, "profile0");
    menu->SetMode(cMenuInterface::mm_mainmenu);
    // The mouse entering the button sets its wobble to 8, whatever the menu's arrival left.
    menu->OnEvent(button, InterfaceEvent::Enter, 0, 0.0f, 0.0f, nullptr);
    ASSERT_FLOAT_EQ(8.0f, cMenuAccess::GetWobble(menu, 2));
    menu->Update(0.25f, 0.25f);
    button->Refresh();
    // A quarter of a second takes 1 off the 8, a rate of 4 per second, which gives the two seconds
    // in all.
    EXPECT_FLOAT_EQ(7.0f, cMenuAccess::GetWobble(menu, 2));
    EXPECT_NE(button->GetWidth(), button->GetImage()->GetWidth()) << "the image grows while it wobbles";
    // 35 frames of 0.05 s are 1.75 s, 2.0 s together with the first frame. A remainder above zero
    // must still be there.
    for (int i = 0; i < 35; ++i)
        menu->Update(0.05f, 0.05f);
    EXPECT_GT(cMenuAccess::GetWobble(menu, 2), 0.0f);
    // The frame that uses up the remainder has to stop at exactly 0 and not run on below it, and
    // the image must then be as wide as the button again.
    menu->Update(0.05f, 0.05f);
    EXPECT_FLOAT_EQ(0.0f, cMenuAccess::GetWobble(menu, 2));
    button->Refresh();
    EXPECT_FLOAT_EQ(button->GetWidth(), button->GetImage()->GetWidth());
}

TEST_F(MenuUpdateTest, TheHelpPagesTurnWithinOneToSix)
{
    cInterfaceObject* help = Item(menu, "InterfaceObject0019");
    auto* title = dynamic_cast<cText*>(Item(help, "InterfaceObject0002"));
    auto* image = dynamic_cast<ciImagePanel*>(Item(help, "InterfaceObject0003"));
    auto* previous = dynamic_cast<cButton*>(Item(help, "Button1"));
    auto* next = dynamic_cast<cButton*>(Item(help, "Button2"));
    menu->SetMode(cMenuInterface::mm_help);
    struct cCase
    {
        int page;
        bool previous;
        bool next;
        const char* place;
    };
    // Pages are counted from 0. The first and the last page each disable the button that would
    // lead past the end; place is the image's position as "x,y", which differs between pages.
    const cCase cases[] = {{0, false, true, "148,302"}, {2, true, true, "143,302"}, {3, true, true, "148,354"},
                           {5, true, false, "148,302"}};
    for (const cCase& c : cases)
    {
        menu_routes::TurnToHelpPage(menu, c.page);
        menu->Update(0.02f, 0.02f);
        // Texts and textures count from 1: page 2 shows 3/6, the text GUI_HELP_PAGE_03 and the
        // texture help_page_03.
        const std::string n = std::to_string(c.page + 1);
        EXPECT_STREQ(cInterpreter::GetText("GUI_HELP_PAGE") + " " + n.c_str() + "/6\n" +
                         cInterpreter::GetText(("GUI_HELP_PAGE_0" + n).c_str()),
                     title->GetText());
        EXPECT_EQ(c.previous, previous->GetEnabled()) << c.page;
        EXPECT_EQ(c.next, next->GetEnabled()) << c.page;
        EXPECT_EQ("GUI/menu/help_page_0" + n, item_dump::TextureName(image->GetImage()));
        EXPECT_EQ(c.place, item_dump::Number(image->GetX()) + "," + item_dump::Number(image->GetY())) << c.page;
    }
    menu_routes::TurnToHelpPage(menu, 0);
    menu->Update(0.02f, 0.02f);
    // The loop compares looked-up texts with looked-up texts. This literal line checks in addition
    // that the lookup yields the real wording.
    EXPECT_STREQ("Page 1/6\nYour hive", title->GetText());
}

TEST_F(MenuUpdateTest, VolumeBarsAreCutAtTheVolumeAndBrightenUnderTheMouse)
{
    cGame& game = headless.Game();
    menu->SetMode(cMenuInterface::mm_pause);
    game.soundManager->SetSFXVolume(0.5f);
    game.soundManager->SetMusicVolume(0.5f);
    menu->Update(0.02f, 0.02f);
    for (int i = 0; i < 2; ++i)
    {
        // Only the width follows the volume; the height stays at 26.
        EXPECT_FLOAT_EQ(119.0f, PauseFill(i)->GetWidth()) << i;
        EXPECT_FLOAT_EQ(26.0f, PauseFill(i)->GetHeight());
        // 4000FF00 + 3F << 24 + 7F << 16.
        EXPECT_EQ(0x7F7FFF00u, PauseFill(i)->GetImage()->GetColor()) << i;
    }

    // The mouse on the effects bar, once the pause panel has come down: that bar alone brightens.
    headless.RunFrames(60, 0.02f);
    // The mouse position below is worked out from this resting place, so the panel must have
    // finished its slide first.
    ASSERT_FLOAT_EQ(256.0f, PausePanel()->GetY());
    // Panel, bar within the panel, and a point inside the bar: x is 552 + 208 + 30 = 790, y is 256
    // + 144 + 10 = 410.
    game.interface->SetMousePixel(552 + 208 + 30, 256 + 144 + 10);
    headless.RunFrames(3, 0.02f);
    // Under the mouse the base alpha is 80 instead of 40: 80 + 3F = BF. The share that comes from
    // the volume is the same for both bars.
    EXPECT_EQ(0xBF7FFF00u, PauseFill(0)->GetImage()->GetColor());
    EXPECT_EQ(0x7F7FFF00u, PauseFill(1)->GetImage()->GetColor());

    // Without a sound device both bars are empty.
    delete game.soundManager;
    // The game holds a plain pointer, so the replacement must be in place before the next frame
    // runs.
    game.soundManager = new cSoundManager(nullptr);
    headless.RunFrames(2, 0.02f);
    EXPECT_FLOAT_EQ(0.0f, PauseFill(0)->GetWidth());
    // With no volume to add, the bare base colours remain. The mouse still rests on the effects
    // bar, which keeps its alpha of 80 while the music bar has 40.
    EXPECT_EQ(0x8000FF00u, PauseFill(0)->GetImage()->GetColor());
    EXPECT_EQ(0x4000FF00u, PauseFill(1)->GetImage()->GetColor());
}

TEST_F(MenuUpdateTest, TheNameEntrysCursorBlinksTwiceASecond)
{
    auto* name = dynamic_cast<cText*>(Item(Item(menu, "InterfaceObject0015"), "InterfaceObject0001"));
    menu->SetMode(cMenuInterface::mm_newplayer);
    menu_routes::TypeName(menu, "Ann");
    // The steps add up to 0.1, 0.3, 0.55 and 0.75 s. The cursor's look changes from each quarter
    // of a second to the next, so a full blink takes half a second. The cursor is part of the
    // displayed text, behind the typed name.
    const std::pair<float, const char*> frames[] = {
        {0.1f, "Ann#o3#O3|"}, {0.2f, "Ann#o1#O1|"}, {0.25f, "Ann#o3#O3|"}, {0.2f, "Ann#o1#O1|"}};
    for (const auto& [step, text] : frames)
    {
        menu->Update(step, step);
        EXPECT_STREQ(text, name->GetText()) << step;
    }
}

TEST_F(MenuUpdateTest, AFinishedMissionReachesTheResultsOnceTheMapHasStoppedZooming)
{
    headless.EnterMission("level_01");
    ASSERT_TRUE(headless.FinishJobs());
    cGame& game = headless.Game();
    // Runs the game until the fade has reached play, for at most 400 frames or 8 s.
    for (int i = 0; i < 400 && game.GetFadeState() != cGame::fs_game; ++i)
        headless.RunFrames(1, 0.02f);
    cGameInterface* hud = game.GetWorld()->GetInterface();
    game.SetProfile(0, "profile0");
    menu_routes::OpenStatusPage(menu, true);
    // Makes sure the flag is set beforehand; otherwise finding it cleared at the end would prove
    // nothing.
    ASSERT_TRUE(cMenuAccess::IsFromMainMenu(menu));
    // The map opened, then left for the mission as a level button leaves it: the map fades out, then
    // zooms out for a second.
    menu->SetMode(cMenuInterface::mm_map);
    menu->Update(1.01f, 1.01f);
    menu->SetMode(cMenuInterface::mm_ingame);
    menu->Update(0.02f, 0.02f);
    ASSERT_EQ(-1.0f, cMenuAccess::GetMapZoomRate(menu));
    // The end of the mission is set by hand, while the map is still zooming out at a rate of -1.
    hud->SetState(cGameInterface::hs_over);
    menu->Update(0.02f, 0.02f);
    EXPECT_EQ(cMenuInterface::mm_ingame, menu->GetMode()) << "the zoom is still running";
    EXPECT_EQ(cGameInterface::hs_over, hud->GetState());
    // This frame ends the zoom but does not yet hand over the mission; that takes one more frame
    // with the map at rest.
    menu->Update(1.0f, 1.0f);
    ASSERT_EQ(0.0f, cMenuAccess::GetMapZoomRate(menu));
    EXPECT_EQ(cMenuInterface::mm_ingame, menu->GetMode()) << "the frame in which the zoom stops";

    menu->Update(0.02f, 0.02f);
    EXPECT_EQ(cMenuInterface::mm_results, menu->GetMode());
    // The hand-over also hides the mission's interface and clears the mark that the page was
    // opened from the main menu.
    EXPECT_EQ(cGameInterface::hs_hidden, hud->GetState());
    EXPECT_FALSE(cMenuAccess::IsFromMainMenu(menu));
}

TEST_F(MenuUpdateTest, WhileAWorldLoadsTheFinishedMissionWaits)
{
    headless.EnterMission("level_01");
    ASSERT_TRUE(headless.FinishJobs());
    cGame& game = headless.Game();
    for (int i = 0; i < 400 && game.GetFadeState() != cGame::fs_game; ++i)
        headless.RunFrames(1, 0.02f);
    game.SetFadeState(cGame::fs_loading);
    // The requested fade state may take some frames to arrive, so the game runs on until it does.
    for (int i = 0; i < 100 && game.GetFadeState() != cGame::fs_loading; ++i)
        headless.RunFrames(1, 0.02f);
    // Without this check the test could pass for a wrong reason, with the loading state never
    // reached.
    ASSERT_EQ(cGame::fs_loading, game.GetFadeState());
    game.GetWorld()->GetInterface()->SetState(cGameInterface::hs_over);
    // Updates the menu alone. A whole game frame could move the fade state on and spoil the
    // situation being tested.
    menu->Update(0.02f, 0.02f);
    EXPECT_EQ(cMenuInterface::mm_ingame, menu->GetMode());
}

TEST_F(MenuUpdateTest, TheSpareTextIsNotVisibleInAMission)
{
    cInterfaceObject* spare = Item(menu, "InterfaceObject0010");
    // Active beforehand, so finding it inactive below is the work of the mission mode.
    ASSERT_TRUE(spare->IsActive());
    menu->SetMode(cMenuInterface::mm_ingame);
    menu->Update(0.02f, 0.02f);
    EXPECT_FALSE(spare->IsActive());
}
