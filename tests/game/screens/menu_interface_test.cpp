// The menu layer as the game builds it: its items against the layout tables at three widths, the
// brand logo and the map picture the device decides, the welcome line, the medals, the draw order of
// its siblings; the campaign-map and profile buttons; and what a close request saves.
#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "engine/render/ResourceManager.h"
#include "game/level/Level.h"
#include "game/players/Profile.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/ItemTreeDump.h"
#include "game/support/MenuAccess.h"
#include "game/support/MenuButtons.h"
#include "game/world/GameWorld.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Gives the started game's menu, or null when the start fails, so callers assert on the result
// before using it. The menu belongs to the game inside headless and must not be used after
// headless is gone. Files, textures limits and profiles have to be set up before this call.
cMenuInterface* StartAt(cHeadlessGame& headless, int w)
{
    headless.UseFrontEnd();
    // The width has to be known before Start, because the menu's items are placed from it while
    // the menu is built.
    headless.SetInterfaceWidth(w);
    if (!headless.Start())
        return nullptr;
    return headless.Game().GetMenu();
}

// The dump's lines, without their indent, that start with the prefix.
bool HasLine(const std::vector<std::string>& lines, const std::string& prefix)
{
    // Only as many characters as the prefix has are compared, so a row may stop after the position
    // or the size and leave the rest of the line open. The indent is skipped, so an item matches
    // at whatever depth it hangs. Each dump line must hold something besides spaces: for a blank
    // one find_first_not_of gives npos and compare throws.
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.compare(line.find_first_not_of(' '), prefix.size(), prefix) == 0;
    });
}

// The first line of the dump of the item.
std::string LineOf(cInterfaceObject* item)
{
    // The item itself comes first in its dump and its children follow, so the front line is enough
    // to compare one item in full.
    return DumpItemTree(item).front();
}

ciImagePanel* PanelChild(cInterfaceObject* parent, const char* name)
{
    // A child of another type gives null through the cast, so a caller asserts on the result
    // before the first use.
    return dynamic_cast<ciImagePanel*>(parent->FindChild(name));
}
} // namespace

// Each row is looked up in the dump of the whole menu tree, not in one panel. The same item name
// can occur under several parents, as InterfaceObject0003 does; its position and size tell which
// one a row means. Children of a panel are listed relative to that panel, so their rows do not
// change with the width.
TEST(MenuInterfaceTest, ItemsStandWhereTheTablesPutThemAtTheWidthOfTheStart)
{
    struct cWidthCase
    {
        int w;
        std::vector<std::string> lines;
    };
    // Centred items stand at W/2 less half their own width: the 512 wide logo at 799 - 256 = 543
    // for 1599 and at 960 - 256 = 704 for 1920, the 630 wide pop-up at 800 - 315 = 485 for 1600.
    // Others keep a fixed distance from the right edge, such as Button2 at W - 400. Many wait
    // outside the 1200 high screen: y 1300 is below it, y -600 above it, x 1800 to the right of a
    // 1600 wide one.
    const cWidthCase cases[] = {
        // An odd width drops the half of W/2 but not of W x 0.5 and W x 0.25.
        {1599,
         {"MenuInterface 0,0 1599x1200 avh-", "InterfaceObject0001 543,344 512x512 av-- 00FFFFFF GUI/menu/company_logo_01",
          "InterfaceObject0008 799.5,1200 256x256 av-- FFFFFFFF GUI/menu/menu_button_status_b",
          "InterfaceObject0004 399.75,0 799.5x256 av-- 00FFFFC0/00FFC080",
          "InterfaceObject0000 0,1152 1599x256 av-- 00FFFFFF/00FFFFFF \"Moltara"}},
        {1600,
         {"MenuInterface 0,0 1600x1200 avh-", "Fader 0,0 1600x1200 av--",
          "InterfaceObject0003 0,24 1821x1024 a--- 00FFFFFF GUI/map/map_bg_hires",
          "InterfaceObject0019 288,1300 1024x960 a--- E0FFFFFF GUI/menu/menu_status_panel",
          "InterfaceObject0020 288,1300 1024x960 a--- E0FFFFFF GUI/menu/menu_status_panel",
          "InterfaceObject0018 485,1300 630x352 a--- E0FFFFFF GUI/menu/menu_popup_panel",
          "InterfaceObject0016 552,-600 496x560 a--- E0FFFFFF GUI/menu/menu_pause_panel",
          "InterfaceObject0013 1800,360 512x768 a--- C0FFFFFF GUI/menu/menu_profile_panel",
          "InterfaceObject0015 1800,400 512x288 a--- 80FFFFFF GUI/menu/menu_profilecreate_panel",
          "InterfaceObject0017 1800,400 496x560 a--- E0FFFFFF GUI/menu/menu_pause_panel",
          "InterfaceObject0021 544,1300 512x704 av-- E0FFFFFF GUI/menu/menu_briefing_panel",
          "InterfaceObject0014 1004,700 500x128 -v-- 00FF8040/00FF0000 \"That name is taken.\"",
          "InterfaceObject0010 0,0 1024x512 av-- CFFFFFC0/CFFFC080",
          "InterfaceObject0011 32,1300 1024x64 av-- 8FFFFFC0/8FFF8040 \"Welcome to the field!\"",
          "InterfaceObject0012 112,1200 1024x256 av-- FFFFFFFF GUI/menu/logo_01",
          "InterfaceObject0005 1000,-600 256x256 av-- FFFFFFFF GUI/menu/menu_button_story_b",
          "InterfaceObject0006 1700,100 256x256", "InterfaceObject0007 1700,800 256x256",
          "InterfaceObject0009 1700,1300 256x256",
          "Button 1632,16 256x64 avh- \"Menu\" GUI/menu/menu_popup_button",
          "Button1 1632,88 256x64 avh- \"Status\" GUI/menu/menu_popup_button",
          "Button2 1200,1300 256x96 avh- \"Story\" GUI/menu/menu_button_story_a",
          "Button6 1200,1300 256x96 avh- \"Quit\" GUI/menu/menu_button_quit_a",
          "Button7 340,1400 416x64 avh- \"Switch player\" GUI/menu/menu_profile_button",
          "Button8 1317,-128 256x64 avh- \"Menu\"", "Button9 673,1300 256x64 avh- \"Help\"",
          // The pause panel's volume bars take the mouse; effects above music.
          "InterfaceObject0001 208,144 238x26 avh- 80808080 GUI/Main/maingui_basebar_small",
          "InterfaceObject0002 208,144 238x26 avh- FF60FF30 GUI/Main/maingui_basebar_small",
          "InterfaceObject0003 64,120 128x72 av-- CFFFFFFF/CFFFFFFF \"Audio\"",
          "InterfaceObject0006 64,216 128x72 av-- CFFFFFFF/CFFFFFFF \"Music\"",
          "InterfaceObject0006 64,200 128x72 av-- CFFFFFFF/CFFFFFFF \"Music\"",
          "Button1 60,288 48x48 avh- GUI/menu/check_out", "Button3 60,408 48x48 avh- GUI/menu/check_out",
          "InterfaceObject0003 148,302 728x360 av-- FFFFFFFF GUI/menu/help_page_01",
          "Button2 100,160 120x120 -vh- GUI/main/maingui_circle",
          "Button4 440,160 120x120 -vh- GUI/main/maingui_circle", "Button2 40,660 90x90 avh-",
          "Button21 895,755 90x90 avh-", "InterfaceObject0005 40,230 96x64 av-- CF808080/CF404040 \"0/5\"",
          "InterfaceObject0023 895,230 96x64", "InterfaceObject0024 112,116 1024x66 av-- FFCFFFFF/FF80C0FF \"0\"",
          "InterfaceObject0025 64,120 32x32 av-- FFFFFFFF Particles/essence_01",
          "InterfaceObject0026 44,100 72x72 av-- FFFFFFFF GUI/Gizmos/glow_star_01"}},
        {1920,
         {"MenuInterface 0,0 1920x1200 avh-", "InterfaceObject0001 704,344 512x512",
          "InterfaceObject0003 160,24 1821x1024", "InterfaceObject0004 480,0 960x256",
          "InterfaceObject0008 960,1200", "InterfaceObject0016 712,-600", "InterfaceObject0018 645,1300",
          "InterfaceObject0019 448,1300", "InterfaceObject0021 704,1300", "InterfaceObject0014 1324,700",
          "Button 1952,16", "Button2 1520,1300", "Button8 1637,-128", "Button9 833,1300"}},
    };
    for (const cWidthCase& c : cases)
    {
        // Each width gets a game of its own, destroyed at the end of the round, since the places
        // are those of the width at the start.
        cHeadlessGame headless;
        cMenuInterface* menu = StartAt(headless, c.w);
        ASSERT_NE(nullptr, menu);
        const std::vector<std::string> dump = DumpItemTree(menu);
        // A missing row is reported and the loop goes on, so one run lists every row that does not
        // match at every width.
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(dump, line)) << "W " << c.w << ": " << line;
    }
}

// The order is checked by kind and not by single names, so adding another button or panel keeps
// the test valid as long as it joins its own group in the child list.
TEST(MenuInterfaceTest, TheLayerLiesOverTheInGameInterfaceAndDrawsButtonsUnderTheFaderUnderItsPanels)
{
    cHeadlessGame headless;
    cMenuInterface* menu = StartAt(headless, 1600);
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(3010, menu->intKey);
    EXPECT_STREQ("MENUINTERFACE", menu->GetType());
    EXPECT_EQ(menu, menu->GetEventHandler());

    // Children draw in list order: every button, then the fader, then texts and image panels.
    const cSearchList& children = menu->GetChildren();
    // A letter is added only when the kind differs from the one before, so each unbroken run of
    // children shrinks to one letter. A button placed after the panels would give "BFIB" in place
    // of "BFI".
    std::string kinds;
    for (int i = 0; i < children.GetCount(); ++i)
    {
        const std::string name = static_cast<const char*>(children.GetAt(i)->GetName());
        // Whatever is neither named Button with an optional number nor exactly Fader counts as I,
        // which takes in both the texts and the image panels.
        const char kind = name.rfind("Button", 0) == 0 ? 'B' : name == "Fader" ? 'F' : 'I';
        if (kinds.empty() || kinds.back() != kind)
            kinds += kind;
    }
    EXPECT_EQ("BFI", kinds);
    // Nothing slid yet: the first screen is armed for 0.1 s on.
    EXPECT_EQ(0, menu->GetMode());
    // No frame has run since the start, so the whole delay is still left and the mode is still 0.
    // The first screen comes only once updates have used the delay up.
    EXPECT_FLOAT_EQ(0.1f, cMenuAccess::GetPendingDelay(menu));
}

TEST(MenuInterfaceTest, TheLargeMainButtonsCaptionsRestInTranslucentBlack)
{
    cHeadlessGame headless;
    cMenuInterface* menu = StartAt(headless, 1600);
    ASSERT_NE(nullptr, menu);
    // Change player keeps the toolkit's dim shade of its yellow over red caption.
    const std::uint32_t resting[cMenuInterface::MainButtonCount] = {0x80000000u, 0x80000000u, 0x80000000u,
                                                                    0x80000000u, 0x80000000u, 0x5F7F7F00u};
    // The expected colours are listed in the order of the main buttons. The array takes its size
    // from MainButtonCount: an added button without a colour here would be expected to have 0, and
    // so would show up as a mismatch.
    for (int i = 0; i < cMenuInterface::MainButtonCount; ++i)
    {
        cButton* button = cMenuAccess::GetMainButton(menu, i);
        // The label's colours are read right after Refresh, with no frame run and no mouse moved,
        // so they are those of a button at rest. Top and bottom are both compared because a
        // caption can run from one colour to another; at rest the two are equal, even for the
        // yellow over red one.
        button->Refresh();
        EXPECT_EQ(resting[i], button->GetLabel()->GetStyle().colors.top) << i;
        EXPECT_EQ(resting[i], button->GetLabel()->GetStyle().colors.bottom) << i;
    }
}

TEST(MenuInterfaceTest, TheBrandLogoDecidesTheFirstScreen)
{
    {
        // The sample data has no brand logo: the legal notice comes first, the logo panel stays empty.
        cHeadlessGame plain;
        // The logo panel's place is that of a 1024x768 picture even without one: (1600 - 1024) / 2
        // = 288 and (1200 - 768) / 2 = 216. Only its size differs, 1600x1200 here against 1024x768
        // with the logo.
        cMenuInterface* menu = StartAt(plain, 1600);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(cMenuInterface::mm_legal, cMenuAccess::GetPendingMode(menu));
        EXPECT_TRUE(HasLine(DumpItemTree(menu), "InterfaceObject0002 288,216 1600x1200 av--"));
        // Five frames of 0.02 s make up the 0.1 s for which the first screen is armed, so the
        // pending mode becomes the current one.
        plain.RunFrames(5, 0.02f);
        EXPECT_EQ(cMenuInterface::mm_legal, menu->GetMode());
    }

    // A game that carries one has its texture before the menu is built.
    cHeadlessGame branded;
    // Prepare comes first because it provides the data folder into which the texture is copied;
    // StartAt then starts the game on that folder.
    ASSERT_TRUE(branded.Prepare());
    // Another picture of the sample data is copied under the logo's name. The menu goes by the
    // texture called brandlogo being there, not by what it shows.
    std::filesystem::copy_file(branded.Folder() + "/Data/Textures/GUI/menu/company_logo_01.ztx",
                               branded.Folder() + "/Data/Textures/brandlogo.ztx");
    ASSERT_NE(nullptr, StartAt(branded, 1920));
    // This has to stand before the construction below, because the menu decides on its first
    // screen in the constructor, from whether the texture is there.
    ASSERT_NE(nullptr, g_resourceManager->GetTexture("brandlogo", true));
    // The test builds this menu itself and so has to delete it. Only EXPECT checks lie between
    // here and the delete, none of which leaves the test early, so the delete is reached even
    // after a failed check.
    auto* second = ZNEW cMenuInterface();
    EXPECT_EQ(cMenuInterface::mm_intro, cMenuAccess::GetPendingMode(second));
    EXPECT_TRUE(HasLine(DumpItemTree(second), "InterfaceObject0002 448,216 1024x768 av-- 00FFFFFF brandlogo"));
    // One update of 0.1 s uses up the delay. The intro becomes current and the legal notice is
    // armed in the same step, so with a logo the notice is put off and not dropped.
    second->Update(0.1f, 0.1f);
    EXPECT_EQ(cMenuInterface::mm_intro, second->GetMode());
    EXPECT_EQ(cMenuInterface::mm_legal, cMenuAccess::GetPendingMode(second));
    delete second;
}

TEST(MenuInterfaceTest, TheLargestTextureChoosesTheMapPicture)
{
    // The two sizes lie on either side of the limit: 2048 is the first that gets the large
    // picture, 2047 the last that does not.
    const std::pair<int, const char*> cases[] = {{2047, "GUI/map/map_bg_lowres"}, {2048, "GUI/map/map_bg_hires"}};
    for (const auto& [largest, image] : cases)
    {
        cHeadlessGame headless;
        // The limit is set before the start because the picture is chosen while the menu is built.
        headless.SetLargestTexture(largest);
        cMenuInterface* menu = StartAt(headless, 1600);
        ASSERT_NE(nullptr, menu);
        EXPECT_EQ(image, item_dump::TextureName(cMenuAccess::GetMapBackground(menu)->GetImage())) << largest;
    }
}

TEST(MenuInterfaceTest, TheWelcomeLineNamesTheCurrentPlayer)
{
    // The last player is found through the configuration by the profile's file stem, profile0,
    // which the fixture has by default. The line then shows the player name stored in that
    // profile, so the two are deliberately different here. Both files must exist before the start.
    cHeadlessGame headless;
    cProfileFixture profile;
    profile.playerName = "Mia";
    headless.AddProfile(profile);
    headless.WriteFile("@config.zsc", "LastProfile profile0\r\n");
    cMenuInterface* menu = StartAt(headless, 1600);
    ASSERT_NE(nullptr, menu);
    EXPECT_TRUE(HasLine(DumpItemTree(menu), "InterfaceObject0011 32,1300 1024x64 av-- 8FFFFFC0/8FFF8040 "
                                            "\"Welcome, #o4#O4Mia#o0#O0!\""));
}

TEST(MenuInterfaceTest, MedalsAreNamedMedalAndNumberedWithTwoDigits)
{
    // The names count from nothing and the pictures from one: the first medal is plain "medal"
    // with picture 01, and "medal9" is the tenth, with picture 10. The two cases cover the name
    // without a number and the step from a padded to a full two-digit number.
    cHeadlessGame headless;
    cMenuInterface* menu = StartAt(headless, 1600);
    ASSERT_NE(nullptr, menu);
    auto* status = dynamic_cast<cInterfaceObject*>(menu->FindChild("InterfaceObject0020"));
    ASSERT_NE(nullptr, status);
    const std::pair<const char*, const char*> cases[] = {{"medal", "01"}, {"medal9", "10"}};
    for (const auto& [name, number] : cases)
    {
        ciImagePanel* medal = PanelChild(status, name);
        ASSERT_NE(nullptr, medal) << name;
        EXPECT_EQ(std::string("GUI/main/medal_gold_") + number, item_dump::TextureName(medal->GetImage()));
        EXPECT_FALSE(medal->IsPassThrough());
        EXPECT_EQ(nullptr, medal->GetEventHandler());
        const std::string id = number;
        // The number that picks the picture also picks the texts: for medal9 the keys are
        // MEDAL_NAME_10 and MEDAL_DESC_10. The tooltip is the name, a space and the common word
        // for a medal.
        EXPECT_STREQ(cInterpreter::GetText(("MEDAL_NAME_" + id).c_str()) + " " + cInterpreter::GetText("GUI_MEDAL"),
                     medal->GetTooltip());
        EXPECT_STREQ(cInterpreter::GetText(("MEDAL_DESC_" + id).c_str()), medal->GetTooltipDetail());
    }
    // The loop looks its expected texts up in the same table as the menu, so a missing entry could
    // agree with itself. This spelled-out text shows that the lookup finds real words. The child
    // is known to exist from the assert in the loop.
    EXPECT_STREQ("Sweet Tooth medal", PanelChild(status, "medal")->GetTooltip());
}

TEST(MenuInterfaceTest, MapButtonsComeWithAMarkerAndALabelExceptForTheMenuLevel)
{
    // AddMapButton takes a type, a level name and a position on the map. The type chooses the
    // picture, and the level name becomes the name of the button and, behind xcomp_ and ztext_, of
    // its marker and its label.
    cHeadlessGame headless;
    cMenuInterface* menu = StartAt(headless, 1600);
    ASSERT_NE(nullptr, menu);
    ciImagePanel* map = cMenuAccess::GetMapBackground(menu);
    // The sample data already puts buttons such as multi_01 on the map, so the counts below are
    // taken against this number and not against zero.
    const int before = map->GetChildren().GetCount();
    menu->AddMapButton("menu", "backdrop", 10, 10);
    EXPECT_EQ(before, map->GetChildren().GetCount());

    menu->AddMapButton("multibattle", "duel", 512, 256);
    menu->AddMapButton("challenge", "arena", 0, 0);
    menu->AddMapButton("unknown", "odd", 0, 0);
    // Three calls with three children each make nine. The unknown type counts in full: it gets its
    // marker and label as well, and merely has no picture, which is why its line below ends right
    // after the name.
    EXPECT_EQ(before + 9, map->GetChildren().GetCount());
    const std::string buttons = MapButtonsOf(menu);
    EXPECT_NE(std::string::npos, buttons.find("arena GUI/map/map_button_challenge\n")) << buttons;
    EXPECT_NE(std::string::npos, buttons.find("duel GUI/map/map_button_battle\n")) << buttons;
    EXPECT_NE(std::string::npos, buttons.find("multi_01 GUI/map/map_button_battle\n")) << buttons;
    EXPECT_NE(std::string::npos, buttons.find("odd \n")) << buttons;
    // The position given is scaled alike both ways, 512 to 600 and 256 to 300, a factor of
    // 1.171875. The label is centred under the button: the button's middle is 600 + 102 / 2 = 651,
    // and 651 less half the label's 256 is 523. Its top, 428, lies 25 below the button's lower
    // edge at 403.
    EXPECT_EQ("duel 600,300 102x103 -vhd GUI/map/map_button_battle", LineOf(dynamic_cast<cInterfaceObject*>(map->FindChild("duel"))));
    EXPECT_EQ("xcomp_duel -256,-256 102x103 -v-- FFFFFFFF GUI/map/map_completed",
              LineOf(dynamic_cast<cInterfaceObject*>(map->FindChild("xcomp_duel"))));
    EXPECT_EQ("ztext_duel 523,428 256x64 -v-- CFFFFFC0/CFFFC080",
              LineOf(dynamic_cast<cInterfaceObject*>(map->FindChild("ztext_duel"))));
    auto* duel = dynamic_cast<cButton*>(map->FindChild("duel"));
    EXPECT_EQ(menu, duel->GetEventHandler());
    // The alpha is 0, so a new map button starts fully transparent although its picture is already
    // set.
    EXPECT_EQ(0x00808080u, duel->GetImage()->GetColor());
}

TEST(MenuInterfaceTest, TheProfileListHoldsUpToEightProfilesAndTheNewPlayerButton)
{
    struct cCase
    {
        int profiles;
        std::vector<std::string> lines;
    };
    // Rows are 72 apart: slot 0 stands at 120, slot 6 at 120 + 6 x 72 = 552, the eighth and last
    // at 624. The new player button takes the first free row, so with seven profiles it stands at
    // 624, and with eight there is no row left for it. The button names run one ahead of the
    // slots, so P6 is Button7.
    const cCase cases[] = {
        {0, {"Button1 48,120 416x64 avh- \"New player\" GUI/menu/menu_profile_button"}},
        {7,
         {"Button1 48,120 416x64 avh- \"P0\"", "Button 348,6", "Button7 48,552 416x64 avh- \"P6\"",
          "Button8 48,624 416x64 avh- \"New player\""}},
        {8, {"Button8 48,624 416x64 avh- \"P7\""}},
    };
    for (const cCase& c : cases)
    {
        cHeadlessGame headless;
        // The folder has to be there before the profile files are written, and the files before
        // the start, since the list is filled while the game starts.
        ASSERT_TRUE(headless.Prepare());
        for (int i = 0; i < c.profiles; ++i)
            headless.WriteFile("@profile" + std::to_string(i) + ".zsc", "sp \"PlayerName\" \"P" + std::to_string(i) + "\"\r\n");
        cMenuInterface* menu = StartAt(headless, 1600);
        ASSERT_NE(nullptr, menu);
        // The new player button is not part of this count, yet it sits in the slot after the last
        // profile. That is why slot 0 below gives a button, and through it the panel, even with no
        // profiles.
        EXPECT_EQ(c.profiles, cMenuAccess::GetProfileButtonCount(menu));
        cInterfaceObject* panel = cMenuAccess::GetProfileButton(menu, 0)->GetParentItem();
        const std::vector<std::string> dump = DumpItemTree(panel);
        for (const std::string& line : c.lines)
            EXPECT_TRUE(HasLine(dump, line)) << c.profiles << ": " << line;
        EXPECT_EQ(c.profiles < 8, ProfileButtonsOf(menu).find("<new>") != std::string::npos);
        for (int slot = 0; slot < c.profiles; ++slot)
        {
            // The slot's file stem and its buttons must agree, since the list is addressed by
            // slot. The delete button is a child of its profile's button, so it moves and goes
            // with it.
            EXPECT_EQ("profile" + std::to_string(slot), std::string(cMenuAccess::GetProfileName(menu, slot)));
            EXPECT_EQ(cMenuAccess::GetProfileButton(menu, slot),
                      cMenuAccess::GetDeleteButton(menu, slot)->GetParentItem());
        }

        // A clear deletes exactly the list's buttons: the title and the back button stay.
        menu->ClearProfileButtons();
        EXPECT_EQ(0, cMenuAccess::GetProfileButtonCount(menu));
        // The new player button is deleted too, though it was never counted: the same two children
        // are left with none, seven or eight profiles.
        EXPECT_EQ(2, panel->GetChildren().GetCount()) << c.profiles;
    }
}

// The interface keeps pointers to the hovered and the pressed item. The list's buttons are deleted
// while both point at one of them, which is what happens when a click on the list leads to its
// being rebuilt.
TEST(MenuInterfaceTest, ClearingTheProfileListForgetsTheButtonUnderTheMouseAndThePressedOne)
{
    cHeadlessGame headless;
    headless.AddProfile(cProfileFixture());
    cMenuInterface* menu = StartAt(headless, 1600);
    ASSERT_NE(nullptr, menu);
    headless.RunFrames(1, 0.02f);
    // The list is brought on screen by hand and the mouse put on the first profile's button.
    cInterfaceObject* panel = cMenuAccess::GetProfileButton(menu, 0)->GetParentItem();
    panel->SetDisabled(false);
    panel->SetIPosition(1000, 360);
    menu->GetFader()->FadeOut(0.0f);
    headless.RunFrames(2, 0.02f);
    cInterface* layer = headless.Game().interface;
    // The panel's corner, the button's place in it and a point inside the button add up to 1148,
    // 510. The offset of 100, 30 is well within the button's 416x64 and left of the delete button,
    // which starts at 348 and would otherwise be the one hovered.
    layer->SetMousePixel(1000 + 48 + 100, 360 + 120 + 30);
    headless.RunFrames(2, 0.02f);
    // Without this the checks after the clear would prove nothing, as the hovered item could have
    // been null all along.
    ASSERT_EQ(cMenuAccess::GetProfileButton(menu, 0), layer->GetHovered());
    layer->MouseDown(0);
    headless.RunFrames(1, 0.02f);

    menu->ClearProfileButtons();
    EXPECT_EQ(nullptr, layer->GetHovered());
    EXPECT_EQ(nullptr, layer->GetPressedItem());
    // The release and the next frames meet no deleted button.
    layer->MouseUp(0);
    headless.RunFrames(3, 0.02f);
    // Clearing removes buttons only: the profile is still in the game's list, and the new button
    // starts again at slot 0, bringing the count back to one.
    menu->AddProfileButton(static_cast<cProfile*>(headless.Game().GetProfileList().GetAt(0)));
    EXPECT_EQ(1, cMenuAccess::GetProfileButtonCount(menu));
}

namespace
{
// What a close request leaves in the user folder: each profile's "MissionInProgress" value (slot 0
// first, "-" for no file) and whether the saved mission's pair of files is there.
struct cSaveOutcome
{
    // Two characters, one for each slot: "1-" means that slot 0 offers a saved mission and slot 1
    // has no file.
    std::string flags;
    bool pair = false;
};

// Starts a game with the profiles current (each with a saved mission), sets the scene and sends the
// close request.
cSaveOutcome SaveOnQuitAfter(int profiles, bool twoPlayer, const std::function<void(cHeadlessGame&)>& scene)
{
    // The number of profiles and the two-player switch are independent, so a two-player game with
    // an empty second slot can be set up as well.
    cHeadlessGame headless;
    for (int i = 0; i < profiles; ++i)
    {
        cProfileFixture profile;
        profile.stem = "profile" + std::to_string(i);
        // Each profile starts out with a mission on offer, so a 1 at the end means that it was
        // kept or saved anew, and a 0 that the request withdrew it.
        profile.missionInProgress = true;
        headless.AddProfile(profile);
    }
    // This text equals none of the expected flags, so a failed start shows up as a failure of the
    // case by its name.
    if (!headless.Start())
        return {"start failed", false};
    cGame& game = headless.Game();
    for (int i = 0; i < profiles; ++i)
        game.SetProfile(i, ("profile" + std::to_string(i)).c_str());
    // The switch is set before the scene, because the menu takes it into account when it changes
    // its mode.
    game.SetTwoPlayer(twoPlayer);
    scene(headless);
    // The files are written anew only by the close request.
    for (int i = 0; i < profiles; ++i)
        std::filesystem::remove(headless.UserFolder() + "/profile" + std::to_string(i) + ".zsc");
    game.GetMenu()->SaveOnQuit();

    cSaveOutcome outcome;
    // Both slots are read whatever the number of profiles, so a file written for an empty slot
    // would be noticed.
    for (int i = 0; i < 2; ++i)
    {
        const std::string text = ReadFile(headless.UserFolder() + "/profile" + std::to_string(i) + ".zsc");
        const std::size_t at = text.find("MissionInProgress ");
        // The key with its space is 18 characters long, so at + 18 is the first character of the
        // value.
        outcome.flags += at == std::string::npos ? '-' : text[at + 18];
    }
    // Only slot 0 is looked at, and one file without the other does not count as a saved mission.
    outcome.pair = std::filesystem::exists(headless.UserFolder() + "/profile0_level.zsc") &&
                   std::filesystem::exists(headless.UserFolder() + "/profile0_world.zsc");
    return outcome;
}

void InMode(cHeadlessGame& headless, int mode)
{
    headless.Game().GetMenu()->SetMode(mode);
}

// A one-player mission started from the map and played on, with the menu in the mode.
void InMission(cHeadlessGame& headless, int mode = cMenuInterface::mm_ingame)
{
    cGame& game = headless.Game();
    headless.EnterMission("level_01");
    headless.FinishJobs();
    // At most 400 frames of 0.02 s, 8 s of game time, are given to the fade, so a load that never
    // finishes ends in a failed check and not in an endless loop.
    for (int i = 0; i < 400 && game.GetFadeState() != cGame::fs_game; ++i)
        headless.RunFrames(1, 0.02f);
    // The state is set by hand and a frame is run on it before the mission is checked as started.
    // The menu's mode comes last, so the pause or help panel opens over a mission that is already
    // running.
    game.GetWorld()->GetInterface()->SetState(cGameInterface::hs_playing);
    headless.RunFrames(1, 0.02f);
    EXPECT_TRUE(game.GetLevel()->IsMissionStarted());
    game.GetMenu()->SetMode(mode);
}
} // namespace

TEST(MenuInterfaceTest, ACloseRequestSavesTheMissionOnlyWhileOneMayBeSavedAndKeepsSavedOnesOtherwise)
{
    struct cCase
    {
        const char* name;
        int profiles;
        bool twoPlayer;
        std::function<void(cHeadlessGame&)> scene;
        const char* flags;
        bool pair;
    };
    // The pair tells a new save from an old one: "1-" with the pair means that the request saved
    // the running mission, "1-" without it that the earlier offer was left alone. "0-" appears
    // only for a running mission that may not be saved, where the earlier offer is withdrawn.
    const cCase cases[] = {
        // A running mission, also while its pause panel, help panel or abort question is open.
        {"playing", 1, false, [](cHeadlessGame& h) { InMission(h); }, "1-", true},
        {"paused", 1, false, [](cHeadlessGame& h) { InMission(h, cMenuInterface::mm_pause); }, "1-", true},
        {"reading the help", 1, false, [](cHeadlessGame& h) { InMission(h, cMenuInterface::mm_help); }, "1-", true},
        {"asked whether to abort", 1, false, [](cHeadlessGame& h) { InMission(h, cMenuInterface::mm_abortconfirm); },
         "1-", true},
        // After "save and quit" the menu is hidden; the mission saved then stays offered.
        {"hidden after save and quit", 1, false, [](cHeadlessGame& h) { InMode(h, cMenuInterface::mm_hidden); }, "1-",
         false},
        {"in the main menu", 1, false, [](cHeadlessGame& h) { InMode(h, cMenuInterface::mm_mainmenu); }, "1-", false},
        // A load is requested: the mission has not started, the saved one stays.
        {"during a load", 1, false,
         [](cHeadlessGame& h) {
             // The menu is in the mode of play here, but no mission has started, so the mode alone
             // must not lead to a save.
             InMode(h, cMenuInterface::mm_ingame);
             h.Game().SetFadeState(cGame::fs_loading);
         },
         "1-", false},
        {"a mission that may not be saved", 1, false,
         [](cHeadlessGame& h) {
             // Saving is switched off after the mission is entered, since going to the map
             // switches it on again.
             InMission(h);
             h.Game().GetMenu()->DisableSaveQuit();
         },
         "0-", false},
        {"two players", 2, true, [](cHeadlessGame& h) { InMode(h, cMenuInterface::mm_ingame); }, "11", false},
        {"two players, the second slot empty", 1, true, [](cHeadlessGame& h) { InMode(h, cMenuInterface::mm_ingame); },
         "1-", false},
        {"no profile", 0, false, [](cHeadlessGame& h) { InMode(h, cMenuInterface::mm_ingame); }, "--", false},
    };
    for (const cCase& c : cases)
    {
        const cSaveOutcome outcome = SaveOnQuitAfter(c.profiles, c.twoPlayer, c.scene);
        EXPECT_EQ(c.flags, outcome.flags) << c.name;
        EXPECT_EQ(c.pair, outcome.pair) << c.name;
    }
}

TEST(MenuInterfaceTest, SaveAndQuitIsSwitchedOffForTheMissionAndBackOnByTheMap)
{
    cHeadlessGame headless;
    cMenuInterface* menu = StartAt(headless, 1600);
    ASSERT_NE(nullptr, menu);
    cButton* saveQuit = cMenuAccess::GetSaveQuitButton(menu);
    EXPECT_TRUE(saveQuit->GetEnabled());
    menu->DisableSaveQuit();
    EXPECT_FALSE(saveQuit->GetEnabled());
    EXPECT_TRUE(saveQuit->IsDirty());
    // The second call shows that the method sets a state and does not toggle it.
    menu->DisableSaveQuit();
    EXPECT_FALSE(saveQuit->GetEnabled());
    menu->SetMode(cMenuInterface::mm_map);
    EXPECT_TRUE(saveQuit->GetEnabled());
    // A two-player mission offers no save and quit.
    menu->SetMode(cMenuInterface::mm_hidden);
    // The button is still enabled from the map visit above, so finding it disabled afterwards
    // shows that entering the map switches it off for two players and does not merely leave it as
    // it was.
    headless.Game().SetTwoPlayer(true);
    menu->SetMode(cMenuInterface::mm_map);
    EXPECT_FALSE(saveQuit->GetEnabled());
}
