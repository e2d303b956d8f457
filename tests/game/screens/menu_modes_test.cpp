// The menu's mode switch on the real game at W 1600: asking for the current mode changes nothing,
// the shortcut to the main menu and the profile screens it turns into, the follow-ups of the intro,
// the away places, the in-mission corner buttons, the pause of the world, the options' boxes, the
// second player's profile list, the hero choice and the music each screen asks for.
#include "engine/core/Interpreter.h"
#include "engine/core/SoundManager.h"
#include "engine/gui/Button.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Text.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/ItemTreeDump.h"
#include "game/support/LogLines.h"
#include "game/support/MenuAccess.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The literal places expected in these tests hold for this interface width, so changing it means
// working out every x and y again.
constexpr int W = 1600;

// The menu's items by their names in its child lists (the layout test pins these names).
cInterfaceObject* Item(cInterfaceObject* parent, const char* name)
{
    // The cast gives null for a child of another type, and callers use the result unchecked, so
    // the name passed must be that of an existing interface object.
    return dynamic_cast<cInterfaceObject*>(parent->FindChild(name));
}

// The menu's own clock and its items' places.
struct cMenuView
{
    // The menu's update alone, without the rest of the frame.
    void Pass(float seconds, float step = 0.05f) const
    {
        // The small tolerance absorbs the rounding of the summed float, which could otherwise add
        // one update too many. Pass(0.6f) thus runs exactly 12 updates of 0.05 s, and a duration
        // that is no multiple of the step is rounded up to the next whole step.
        for (float t = 0.0f; t < seconds - 0.0001f; t += step)
            menu->Update(step, step);
    }

    static std::string Place(cInterfaceObject* item)
    {
        // Position and visibility go into one string, such as "1317,-128 hidden", so a single
        // comparison checks both and a failure prints both.
        return item_dump::Number(item->GetX()) + "," + item_dump::Number(item->GetY()) +
               (item->IsDisabled() ? " hidden" : "");
    }

    cInterfaceObject* GameMenuButton() const { return Item(menu, "Button8"); }
    cInterfaceObject* GameHelpButton() const { return Item(menu, "Button9"); }
    cInterfaceObject* MapMenuButton() const { return Item(menu, "Button"); }
    cInterfaceObject* MapStatusButton() const { return Item(menu, "Button1"); }
    cInterfaceObject* NameExists() const { return Item(menu, "InterfaceObject0014"); }
    cButton* CreateBack() const { return dynamic_cast<cButton*>(Item(Item(menu, "InterfaceObject0015"), "Button1")); }
    // Child names are unique only within their parent: this "Button" belongs to
    // InterfaceObject0013, while MapMenuButton finds another "Button" directly under the menu. The
    // parent therefore has to be looked up first.
    cButton* ProfileBack() const { return dynamic_cast<cButton*>(Item(Item(menu, "InterfaceObject0013"), "Button")); }
    cText* PopupTitle() const
    {
        return dynamic_cast<cText*>(Item(Item(menu, "InterfaceObject0018"), "InterfaceObject0000"));
    }

    // Points into the running game and is not owned here. It stays null until a game has started,
    // so Pass and the item getters must not be used before then.
    cMenuInterface* menu = nullptr;
};

// Every line the console shows, kept past the console's own end at the shut-down.
std::vector<std::string>& ShownLines()
{
    // A function's static outlives the fixture and its game, so lines shown while the game shuts
    // down still have somewhere to go. It is also shared by the whole test program, so a test must
    // clear it before counting.
    static std::vector<std::string> lines;
    return lines;
}
void KeepShownLine(const cString& line)
{
    // The sink is handed over as a plain function pointer and can carry no state of its own, hence
    // the shared list. The line is copied into a std::string and does not depend on the cString
    // afterwards.
    ShownLines().push_back(static_cast<const char*>(line));
}

// Deriving from the view lets the test bodies call Pass, Place and the item getters directly.
// GoogleTest builds a new fixture for each test, so no menu state passes from one test to the
// next.
class MenuModesTest : public testing::Test, public cMenuView
{
protected:
    // Called from the test bodies rather than from SetUp, so that a test can first add profiles or
    // write a configuration for the game to find at its start. It returns void because ASSERT_TRUE
    // needs that, which also keeps it out of a constructor.
    void Start()
    {
        headless.UseFrontEnd();
        headless.SetInterfaceWidth(W);
        ASSERT_TRUE(headless.Start());
        menu = headless.Game().GetMenu();
    }

    cHeadlessGame headless;
};
} // namespace

TEST_F(MenuModesTest, AskingForTheCurrentModeChangesNothing)
{
    Start();
    menu->SetMode(cMenuInterface::mm_legal);
    Pass(1.0f);
    // Read one second into the legal notice, so a follow-up armed anew by the second request would
    // show later as a delay about 1 s too long.
    const float delay = cMenuAccess::GetPendingDelay(menu);
    const std::string button = Place(cMenuAccess::GetMainButton(menu, 0));
    // The "name exists" warning is up, as the name entry shows it.
    NameExists()->SetDisabled(false);
    menu->SetMode(cMenuInterface::mm_legal);
    // No move, the follow-up still armed, and no warning fade (one to transparent hides the
    // warning when it ends).
    Pass(0.6f);
    EXPECT_FALSE(NameExists()->IsDisabled());
    EXPECT_FALSE(cMenuAccess::GetMainButton(menu, 0)->IsMoving());
    EXPECT_EQ(button, Place(cMenuAccess::GetMainButton(menu, 0)));
    EXPECT_EQ(cMenuInterface::mm_returntomenu, cMenuAccess::GetPendingMode(menu));
    EXPECT_FLOAT_EQ(delay - 0.6f, cMenuAccess::GetPendingDelay(menu));
    // A real change fades the warning out.
    menu->SetMode(cMenuInterface::mm_options);
    // The same 0.6 s as after the repeated request: the warning disappearing now shows that the
    // wait above was long enough to notice a fade.
    Pass(0.6f);
    EXPECT_TRUE(NameExists()->IsDisabled());
}

TEST_F(MenuModesTest, AChangeDuringTheIntroOrTheLegalNoticeCancelsItsFollowUp)
{
    Start();
    for (int first : {cMenuInterface::mm_intro, cMenuInterface::mm_legal})
    {
        menu->SetMode(first);
        Pass(1.0f);
        menu->SetMode(cMenuInterface::mm_options);
        // For the intro this makes 5 s in total, past the 4 s after which its follow-up would have
        // come, so a follow-up still armed would have replaced the options by now.
        Pass(4.0f);
        EXPECT_EQ(cMenuInterface::mm_options, menu->GetMode()) << first;
        menu->SetMode(cMenuInterface::mm_hidden);
    }
    // Left alone, the intro goes on to the legal notice after 4 s.
    menu->SetMode(cMenuInterface::mm_intro);
    // One update of 0.05 s beyond the 4 s, so that rounding in the countdown cannot leave the
    // change just short of happening.
    Pass(4.05f);
    EXPECT_EQ(cMenuInterface::mm_legal, menu->GetMode());
    EXPECT_EQ(cMenuInterface::mm_returntomenu, cMenuAccess::GetPendingMode(menu));
}

TEST_F(MenuModesTest, TheMainMenuNeedsAProfileAndACurrentPlayer)
{
    {
        // No profile at all: the new-profile entry, which cannot be left.
        Start();
        menu->SetMode(cMenuInterface::mm_mainmenu);
        EXPECT_EQ(cMenuInterface::mm_newplayer, menu->GetMode());
        EXPECT_FALSE(CreateBack()->GetEnabled());
        EXPECT_FALSE(ProfileBack()->GetEnabled());
    }
}

TEST_F(MenuModesTest, WithProfilesButNoneCurrentThePlayerIsChosenFirst)
{
    // The default fixture is stored under the stem profile0, the name given to SetProfile below.
    headless.AddProfile(cProfileFixture());
    Start();
    menu->SetMode(cMenuInterface::mm_mainmenu);
    EXPECT_EQ(cMenuInterface::mm_chooseplayer, menu->GetMode());
    EXPECT_FALSE(ProfileBack()->GetEnabled());
    // Once a player is current the main menu opens, its buttons dropping in and wobbling.
    headless.Game().SetProfile(0, "profile0");
    // The earlier request ended in the player choice, so the main menu is not the current mode and
    // this second request counts as a real change.
    menu->SetMode(cMenuInterface::mm_mainmenu);
    EXPECT_EQ(cMenuInterface::mm_mainmenu, menu->GetMode());
    // Read before any update, this is the starting place above the screen; after 3.5 s the same
    // button has come 400 to the left and 980 down, to 1000,580.
    EXPECT_EQ("1400,-400", Place(cMenuAccess::GetMainButton(menu, 0)));
    EXPECT_FLOAT_EQ(24.0f, cMenuAccess::GetWobble(menu, 1));
    Pass(3.5f);
    EXPECT_EQ("1000,580", Place(cMenuAccess::GetMainButton(menu, 0)));
    EXPECT_EQ("1050,800", Place(cMenuAccess::GetMainButton(menu, 3)));
    EXPECT_EQ("340,900", Place(cMenuAccess::GetMainButton(menu, 5)));
}

TEST_F(MenuModesTest, ReturningToTheMenuWhileTheMenuLevelRunsOpensTheMainMenuAndFadesTheIntro)
{
    headless.AddProfile(cProfileFixture());
    // LastProfile makes profile0 the current player when the game starts, so the main menu can
    // open without a call to SetProfile. It has to be written before Start.
    headless.WriteFile("@config.zsc", "LastProfile profile0\r\n");
    Start();
    menu->SetMode(cMenuInterface::mm_hidden);
    cModule::Execute(&headless.Game(), "LoadLevel mainmenu_01");
    ASSERT_TRUE(headless.FinishJobs());
    for (int i = 0; i < 400 && headless.Game().GetFadeState() != cGame::fs_game; ++i)
        headless.RunFrames(1, 0.02f);
    // The loop gives up after 400 frames of 0.02 s, 8 s of game time, so a fade that never
    // finishes fails here instead of hanging the test.
    ASSERT_EQ(cGame::fs_game, headless.Game().GetFadeState());

    menu->SetMode(cMenuInterface::mm_returntomenu);
    EXPECT_EQ(cMenuInterface::mm_mainmenu, menu->GetMode());
    EXPECT_EQ(cFader::Lightening, menu->GetFader()->GetState());
    Pass(1.5f);
    // 1.5 s is half of the 3 s fade, hence 0.5. One update of 0.05 s changes the level by about
    // 0.017, so the tolerance allows for roughly three updates.
    EXPECT_NEAR(0.5f, menu->GetFader()->GetLevel(), 0.05f) << "the intro fades out over 3 s";
}

TEST_F(MenuModesTest, ItemsSlideAwayToTheirPlaces)
{
    struct cCase
    {
        const char* name;
        bool twoPlayer;
        int shown;
        int away;
        // A function and not a pointer, because the item exists only once the game of its case has
        // started; it is called with that case's own view.
        std::function<cInterfaceObject*(const cMenuView&)> item;
        const char* place;
    };
    // The first two cases differ only in the number of players: the same button leaves through the
    // top (y -128) for one player and through the bottom (y 1300) for two.
    const cCase cases[] = {
        {"one player's menu button", false, cMenuInterface::mm_ingame, cMenuInterface::mm_mainmenu,
         [](const cMenuView& t) { return t.GameMenuButton(); }, "1317,-128 hidden"},
        {"two players' menu button", true, cMenuInterface::mm_ingame, cMenuInterface::mm_mainmenu,
         [](const cMenuView& t) { return t.GameMenuButton(); }, "673,1300 hidden"},
        {"profile list", false, cMenuInterface::mm_chooseplayer, cMenuInterface::mm_newplayer,
         [](const cMenuView& t) { return Item(t.menu, "InterfaceObject0013"); }, "1800,360 hidden"},
        {"options", false, cMenuInterface::mm_options, cMenuInterface::mm_mainmenu,
         [](const cMenuView& t) { return Item(t.menu, "InterfaceObject0017"); }, "1800,400 hidden"},
        {"pause panel", false, cMenuInterface::mm_pause, cMenuInterface::mm_ingame,
         [](const cMenuView& t) { return Item(t.menu, "InterfaceObject0016"); }, "552,-600 hidden"},
        {"help panel", false, cMenuInterface::mm_help, cMenuInterface::mm_ingame,
         [](const cMenuView& t) { return Item(t.menu, "InterfaceObject0019"); }, "288,1300 hidden"},
        {"pop-up", false, cMenuInterface::mm_abortconfirm, cMenuInterface::mm_pause,
         [](const cMenuView& t) { return Item(t.menu, "InterfaceObject0018"); }, "485,1300 hidden"},
    };
    for (const cCase& c : cases)
    {
        // The main menu opens only for a current player.
        cHeadlessGame game;
        // A new game for each case keeps places and delays left by one case out of the next. The
        // profile and configuration must be in place before Start.
        game.AddProfile(cProfileFixture());
        game.WriteFile("@config.zsc", "LastProfile profile0\r\n");
        game.UseFrontEnd();
        game.SetInterfaceWidth(W);
        ASSERT_TRUE(game.Start());
        cMenuView view;
        view.menu = game.Game().GetMenu();
        game.Game().SetTwoPlayer(c.twoPlayer);
        view.menu->SetMode(c.shown);
        // Long enough for the in-game buttons, which come in late and are expected in place after
        // 6.5 s elsewhere. An item still on its way in would make the slide away start from the
        // wrong place.
        view.Pass(7.0f);
        view.menu->SetMode(c.away);
        view.Pass(1.5f);
        EXPECT_EQ(c.place, view.Place(c.item(view))) << c.name;
    }
}

TEST_F(MenuModesTest, BackFromThePauseOrHelpTheInGameButtonsDoNotJump)
{
    Start();
    menu->SetMode(cMenuInterface::mm_ingame);
    EXPECT_EQ("1317,-128", Place(GameMenuButton()));
    Pass(6.5f);
    EXPECT_EQ("1317,16", Place(GameMenuButton()));
    EXPECT_EQ("673,1120", Place(GameHelpButton()));

    menu->SetMode(cMenuInterface::mm_pause);
    Pass(1.5f);
    menu->SetMode(cMenuInterface::mm_ingame);
    // Checked without any update in between, so a button put back to its starting place at y -128
    // would be caught before it could slide in again.
    EXPECT_EQ("1317,16", Place(GameMenuButton()));

    menu->SetMode(cMenuInterface::mm_help);
    Pass(1.5f);
    EXPECT_EQ("673,1300 hidden", Place(GameHelpButton()));
    menu->SetMode(cMenuInterface::mm_ingame);
    EXPECT_EQ("1317,16", Place(GameMenuButton()));
    // Far less than the 6.5 s allowed for the first entrance, so a help button that waited through
    // that entrance again would not be back yet.
    Pass(1.1f);
    EXPECT_EQ("673,1120", Place(GameHelpButton())) << "back at once after the help";
}

TEST_F(MenuModesTest, ATwoPlayerMissionShowsNoHelpButtonInThePauseOrOnTheResults)
{
    Start();
    headless.Game().SetTwoPlayer(true);
    menu->SetMode(cMenuInterface::mm_ingame);
    Pass(6.5f);
    EXPECT_EQ("673,1120", Place(GameMenuButton())) << "the menu button takes the bottom centre";
    menu->SetMode(cMenuInterface::mm_pause);
    Pass(1.5f);
    EXPECT_EQ("673,1300", Place(GameHelpButton())) << "in the pause: still below the screen";
    // A help button brought in before stays no longer than the mission.
    GameHelpButton()->MoveTo(673.0f, 1120.0f, 0.0f, 0.0f, false);
    // Two updates let the move take effect before the mode changes.
    Pass(0.1f);
    menu->SetMode(cMenuInterface::mm_results);
    Pass(1.5f);
    // The button was put at y 1120 by hand, so reaching 1300 shows that the results send it down.
    // From where the pause left it, the coordinates would have matched without any move.
    EXPECT_EQ("673,1300 hidden", Place(GameHelpButton())) << "on the results";
    EXPECT_EQ("673,1300 hidden", Place(GameMenuButton())) << "on the results";
}

TEST_F(MenuModesTest, TheResultsSendTheMapsCornerButtonsUpAndTheMapBringsThemBack)
{
    Start();
    menu->SetMode(cMenuInterface::mm_map);
    Pass(1.5f);
    EXPECT_EQ("1317,16", Place(MapMenuButton()));
    EXPECT_EQ("1317,88", Place(MapStatusButton()));
    EXPECT_FLOAT_EQ(1.0f, cMenuAccess::GetMapZoom(menu)) << "zoomed in over the first second";
    menu->SetMode(cMenuInterface::mm_results);
    Pass(1.5f);
    // The two buttons rest 72 apart, at y 16 and 88, but share one place when away.
    EXPECT_EQ("1317,-128 hidden", Place(MapMenuButton()));
    EXPECT_EQ("1317,-128 hidden", Place(MapStatusButton()));
    EXPECT_EQ("288,128", Place(Item(menu, "InterfaceObject0020")));
}

TEST_F(MenuModesTest, ThePauseAndTheHelpStopTheWorldAndTheMissionResumesIt)
{
    Start();
    cGameWorld* world = headless.Game().GetWorld();
    // The order matters: the mission between the pause and the help sets the world running again,
    // so each true is a fresh stop. The options come last, after a running mission, and so show
    // that they do not stop it.
    const std::pair<int, bool> steps[] = {{cMenuInterface::mm_pause, true},   {cMenuInterface::mm_ingame, false},
                                          {cMenuInterface::mm_help, true},    {cMenuInterface::mm_ingame, false},
                                          {cMenuInterface::mm_options, false}};
    for (const auto& [mode, paused] : steps)
    {
        menu->SetMode(mode);
        // No update runs before this check, so the world has to stop or resume within SetMode
        // itself.
        EXPECT_EQ(paused, world->IsPaused()) << mode;
    }
    // In a mission the menu lets clicks through; on any other screen it takes them.
    menu->SetMode(cMenuInterface::mm_ingame);
    EXPECT_TRUE(menu->IsPassThrough());
    menu->SetMode(cMenuInterface::mm_pause);
    EXPECT_FALSE(menu->IsPassThrough());
}

TEST_F(MenuModesTest, TheOptionsBoxesShowTheConfiguration)
{
    Start();
    cGame& game = headless.Game();
    cInterfaceObject* options = Item(menu, "InterfaceObject0017");
    struct cCase
    {
        bool windowed;
        int width;
        bool cursors;
        const char* boxes[3];
    };
    // The cases differ in all three settings, so each box must change its picture from one to the
    // other; a box that ignored the configuration would fail in one of them.
    const cCase cases[] = {
        {true, 1600, true, {"GUI/menu/check_out", "GUI/menu/check_out", "GUI/menu/check_in"}},
        {false, 0, false, {"GUI/menu/check_in", "GUI/menu/check_in", "GUI/menu/check_out"}},
    };
    for (const cCase& c : cases)
    {
        game.windowed = c.windowed;
        game.width = c.width;
        game.customCursors = c.cursors;
        menu->SetMode(cMenuInterface::mm_options);
        const char* names[3] = {"Button1", "Button2", "Button3"};
        for (int i = 0; i < 3; ++i)
        {
            auto* box = dynamic_cast<cButton*>(Item(options, names[i]));
            EXPECT_EQ(c.boxes[i], item_dump::TextureName(box->GetImage())) << names[i];
            // Checked after the picture is chosen, so a texture change that also resized the box
            // would be noticed.
            EXPECT_FLOAT_EQ(48.0f, box->GetWidth());
        }
        // Asking for the current mode changes nothing, so without leaving the options the second
        // case would still see the boxes of the first.
        menu->SetMode(cMenuInterface::mm_hidden);
    }
}

TEST_F(MenuModesTest, TheSecondPlayerCannotPickTheFirstPlayersProfile)
{
    cProfileFixture first;
    cProfileFixture second;
    second.stem = "profile1";
    headless.AddProfile(first);
    headless.AddProfile(second);
    Start();
    // The first player must have a profile before the choice opens: that is what makes the screen
    // ask for the second player and lock button 0, which stands for profile0.
    headless.Game().SetProfile(0, "profile0");
    headless.Game().SetTwoPlayer(true);
    menu->SetMode(cMenuInterface::mm_chooseplayer);
    EXPECT_FALSE(cMenuAccess::GetProfileButton(menu, 0)->GetEnabled());
    EXPECT_TRUE(cMenuAccess::GetProfileButton(menu, 1)->GetEnabled());
    auto* title = dynamic_cast<cText*>(Item(Item(menu, "InterfaceObject0013"), "InterfaceObject0000"));
    // The expected title is looked up by its key, so the test does not depend on the wording.
    // STREQ compares the characters, where EXPECT_EQ would compare two addresses.
    EXPECT_STREQ(cInterpreter::GetText("GUI_2NDPLAYER"), title->GetText());
}

TEST_F(MenuModesTest, TheHeroChoiceOffersTheHeroesNotOwnedAndThenTheYesNoPopupComesBack)
{
    cProfileFixture profile;
    // Three bugs are unlocked but only two count as heroes, which leaves one to offer and leads to
    // the last-hero title below.
    profile.unlockedBugs = {"ant", "beetlehero", "toxichero"};
    headless.AddProfile(profile);
    Start();
    headless.Game().SetProfile(0, "profile0");
    cInterfaceObject* popup = Item(menu, "InterfaceObject0018");
    auto* yes = Item(popup, "Button");
    std::vector<ciBugButton*> heroes;
    for (const char* name : {"Button2", "Button3", "Button4"})
        heroes.push_back(dynamic_cast<ciBugButton*>(Item(popup, name)));
    // Disabled by hand beforehand, so finding it enabled later proves that the hero choice itself
    // enables the button on offer.
    heroes[2]->SetEnabled(false);

    menu->SetMode(cMenuInterface::mm_herochoice);
    // Two owned: the last hero is offered, the owned ones show nothing.
    EXPECT_STREQ(cInterpreter::GetText("GUI_LASTHERO"), PopupTitle()->GetText());
    EXPECT_EQ(nullptr, heroes[0]->GetBug());
    EXPECT_EQ(nullptr, heroes[1]->GetBug());
    EXPECT_TRUE(heroes[2]->GetEnabled());
    EXPECT_EQ(ciBugButton::bb_hero, heroes[2]->GetKind());
    // Owned heroes leave their buttons active but without a bug, so being active does not mean
    // that a button offers something.
    for (ciBugButton* hero : heroes)
        EXPECT_TRUE(hero->IsActive());
    EXPECT_FALSE(yes->IsActive());

    // Switched directly from the hero choice, because both screens use the same pop-up and the
    // mode change has to swap its buttons and title.
    menu->SetMode(cMenuInterface::mm_abortconfirm);
    EXPECT_TRUE(yes->IsActive());
    EXPECT_TRUE(Item(popup, "Button1")->IsActive());
    for (ciBugButton* hero : heroes)
        EXPECT_FALSE(hero->IsActive());
    EXPECT_STREQ(cInterpreter::GetText("GUI_ABORT"), PopupTitle()->GetText());
}

TEST_F(MenuModesTest, TheMusicOfEachScreenGoesToTheMusicChannelOnlyWithASoundDevice)
{
    Start();
    cSoundRecorder& sounds = headless.Sounds();
    // Drops whatever was recorded during the start, so the indices below count only the three
    // requests that follow.
    sounds.Clear();
    menu->SetMode(cMenuInterface::mm_legal);
    menu->SetMode(cMenuInterface::mm_map);
    headless.EnterMission("level_01");
    ASSERT_EQ(3u, sounds.streams.size());
    // These are references into the recorder's list, so they must not be used after the Clear
    // further down.
    const cPlayedStream& atOnce = sounds.streams[0];
    EXPECT_EQ("music/title", atOnce.name);
    EXPECT_EQ(0, atOnce.mode);
    EXPECT_FLOAT_EQ(0.0f, atOnce.time);
    EXPECT_EQ(0, atOnce.start);
    const cPlayedStream& resumed = sounds.streams[1];
    EXPECT_EQ("music/title", resumed.name);
    EXPECT_EQ(2, resumed.mode);
    EXPECT_FLOAT_EQ(2.0f, resumed.time);
    const cPlayedStream& mission = sounds.streams[2];
    EXPECT_EQ("music/battle_01", mission.name);
    EXPECT_EQ(1, mission.mode);
    EXPECT_FLOAT_EQ(2.0f, mission.time);
    EXPECT_EQ(0, mission.start);

    // Without a device no music is asked for.
    cGame& game = headless.Game();
    // The game holds the manager by a raw pointer, so the old one is deleted before the pointer is
    // overwritten.
    delete game.soundManager;
    game.soundManager = new cSoundManager(nullptr);
    // The recorder must be attached to the new manager as well; otherwise the list would stay
    // empty whatever the menu asked for and the last check would prove nothing.
    game.soundManager->SetListener(&sounds);
    sounds.Clear();
    menu->SetMode(cMenuInterface::mm_returntomenu);
    // The legal notice asked for the title music when there was a device, so an empty list here is
    // down to the missing device.
    menu->SetMode(cMenuInterface::mm_legal);
    EXPECT_TRUE(sounds.streams.empty());
}

// Texts take no reference to the fonts' textures, which are permanent, so neither the menu's font
// changes nor the deletion of its texts at the shut-down tell of releasing them.
TEST_F(MenuModesTest, AMenuOpenedAndClosedAndTheGameQuitReleaseNoFontTexture)
{
    Start();
    // Removes lines kept by any earlier use of the shared list, so the count covers only this
    // opening, closing and shut-down.
    ShownLines().clear();
    headless.Game().console->SetLineSink(&KeepShownLine);
    menu->SetMode(cMenuInterface::mm_options);
    headless.RunFrames(40, 0.05f);
    menu->SetMode(cMenuInterface::mm_hidden);
    headless.RunFrames(40, 0.05f);
    // Stopped here and not left to the fixture's destructor, because the lines shown while the
    // menu's texts are deleted must be in the list before it is counted.
    headless.Stop();
    EXPECT_EQ(0, CountLines(ShownLines(), "Not managed"));
}
