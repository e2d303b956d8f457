// The briefing panel over the campaign map at W 1600 (one unit a pixel), run through whole frames: the
// locked look beside the cursor, a level's name and description with the box placed by the cursor,
// the fade-out and the title cleared after it, the start question keeping the box, the best-time
// table of a challenge level, and the bug buttons of the status page and of the hero choice.
#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/players/BugInfo.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/ItemPlace.h"
#include "game/support/MenuAccess.h"
#include "game/world/GameWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr float Frame = 0.02f;

std::string Str(const cString& s)
{
    return static_cast<const char*>(s);
}

class MenuBriefingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        headless.UseFrontEnd();
        headless.SetInterfaceWidth(w);
        headless.AddProfile(cProfileFixture());
        ASSERT_TRUE(headless.Start());
        menu = headless.Game().GetMenu();
        menu->SetMode(cMenuInterface::mm_hidden);
        headless.Game().SetProfile(0, "profile0");
        // The menu's own level behind the map, as after the intro.
        headless.EnterMission("mainmenu_01");
        ASSERT_TRUE(headless.FinishJobs());
        cInterfaceInput::GetInstance()->SetMouseMax(w, 1200);
        PointAt(w / 2, 600, 1);
        menu->SetMode(cMenuInterface::mm_map);
        headless.RunFrames(120, Frame);
        ASSERT_EQ(1.0f, cMenuAccess::GetMapZoom(menu));
    }

    void PointAt(int x, int y, int frames)
    {
        cInterfaceInput::GetInstance()->SetMousePixel(x, y);
        headless.RunFrames(frames, Frame);
    }

    // The pointer over the middle of a level's button: the picture follows the mouse, so the x is
    // found by iterating the scroll.
    void PointAtLevel(const char* level, int frames = 3)
    {
        auto* button = dynamic_cast<cButton*>(cMenuAccess::GetMapBackground(menu)->FindChild(level));
        ASSERT_NE(nullptr, button);
        const float width = static_cast<float>(w);
        const float half = static_cast<float>(w / 2);
        float m = half;
        for (int i = 0; i < 20; ++i)
        {
            const float scroll = (2133.0f - width) * (m - half) / width / 1200.0f * 1024.0f;
            m = half - 1066.40625f - 1.171875f * scroll + button->GetX() + button->GetWidth() / 2.0f;
        }
        PointAt(static_cast<int>(m), static_cast<int>(button->GetY() + button->GetHeight() / 2.0f), frames);
    }

    // The pointer over the middle of an item of the menu's screens, which stand still.
    void PointAtItem(cInterfaceObject* item, int frames = 3)
    {
        const cItemPlace middle = MiddleOf(*item);
        PointAt(static_cast<int>(middle.x), static_cast<int>(middle.y), frames);
    }

    cVector3 Cursor() { return *headless.Game().GetWorld()->GetCursorPosition(); }
    std::string Title() { return Str(cMenuAccess::GetBriefingTitle(menu)->GetText()); }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
    int w = 1600;
};

// A narrow screen, on which the rightmost level lies near the right edge.
class MenuBriefingNarrowTest : public MenuBriefingTest
{
protected:
    void SetUp() override
    {
        w = 1200;
        MenuBriefingTest::SetUp();
    }
};

// Colours within 3 steps a channel.
bool NearColour(std::uint32_t want, std::uint32_t got)
{
    for (int shift = 0; shift < 32; shift += 8)
    {
        const int a = static_cast<int>((want >> shift) & 0xFF);
        const int b = static_cast<int>((got >> shift) & 0xFF);
        if (a - b > 3 || b - a > 3)
            return false;
    }
    return true;
}
} // namespace

TEST_F(MenuBriefingTest, ALockedLevelShowsOnlyTheGreyTitleBesideTheCursor)
{
    PointAtLevel("level_02");
    EXPECT_EQ(Str(cInterpreter::GetText("GUI_LOCKED")), Title());
    EXPECT_EQ(" ", Str(cMenuAccess::GetBriefingText(menu)->GetText()));
    const cVector3 c = Cursor();
    EXPECT_FLOAT_EQ(c.x + 48.0f, cMenuAccess::GetBriefingPanel(menu)->GetX());
    EXPECT_FLOAT_EQ(c.y - 32.0f, cMenuAccess::GetBriefingPanel(menu)->GetY());
    EXPECT_EQ(0u, cMenuAccess::GetBriefingPanel(menu)->GetImage()->GetColor()) << "the box stays transparent";
    EXPECT_EQ(0u, cMenuAccess::GetBriefingText(menu)->GetStyle().colors.top);
    // Resting on the button, the title turns grey within 0.2 s.
    headless.RunFrames(12, Frame);
    EXPECT_TRUE(NearColour(0xCFC0C0C0u, cMenuAccess::GetBriefingTitle(menu)->GetStyle().colors.top))
        << std::hex << cMenuAccess::GetBriefingTitle(menu)->GetStyle().colors.top;
    EXPECT_TRUE(NearColour(0x8F808080u, cMenuAccess::GetBriefingTitle(menu)->GetStyle().colors.bottom));
}

TEST_F(MenuBriefingTest, ALevelShowsItsNameAndDescriptionAndStaysSelectedAfterTheMouseLeaves)
{
    PointAtLevel("level_01", 12);
    EXPECT_EQ(Str(cInterpreter::GetText("LVL01_NAME")), Title());
    auto* level = static_cast<cModule*>(headless.Game().GetLevelList().Find("level_01"));
    EXPECT_EQ(Str(cInterpreter::GetText(level->GetStringProperty("Description"))),
              Str(cMenuAccess::GetBriefingText(menu)->GetText()));
    EXPECT_EQ("level_01", Str(cMenuAccess::GetSelectedLevel(menu)));
    EXPECT_TRUE(NearColour(0xE0FFFFFFu, cMenuAccess::GetBriefingPanel(menu)->GetImage()->GetColor()))
        << std::hex << cMenuAccess::GetBriefingPanel(menu)->GetImage()->GetColor();
    const cVector3 c = Cursor();
    ASSERT_LE(c.x + 560.0f, 1600.0f);
    EXPECT_FLOAT_EQ(c.x + 48.0f, cMenuAccess::GetBriefingPanel(menu)->GetX());
    EXPECT_FLOAT_EQ(c.y - 700.0f > 16.0f ? c.y - 700.0f : 16.0f, cMenuAccess::GetBriefingPanel(menu)->GetY());

    // Onto the bare picture: the box fades out over 0.3 s and the title goes 0.3 s after.
    PointAt(1200, 1150, 10);
    EXPECT_EQ(Str(cInterpreter::GetText("LVL01_NAME")), Title()) << "still fading";
    PointAt(1200, 1150, 8);
    EXPECT_EQ("", Title());
    EXPECT_EQ(0u, cMenuAccess::GetBriefingPanel(menu)->GetImage()->GetColor());
    EXPECT_EQ("level_01", Str(cMenuAccess::GetSelectedLevel(menu)));
}

TEST_F(MenuBriefingNarrowTest, TheBoxOpensLeftOfTheCursorNearTheRightEdgeAndNeverAboveSixteen)
{
    headless.Game().GetProfile(0)->UnlockLevel("multirandom_01");
    headless.Game().SetTwoPlayer(true);
    headless.Game().SetProfile(1, "profile0");
    headless.RunFrames(2, Frame);
    // The rightmost level button lies within 560 units of the right edge.
    PointAtLevel("multirandom_01", 5);
    const cVector3 c = Cursor();
    ASSERT_GT(c.x + 560.0f, 1200.0f);
    EXPECT_FLOAT_EQ(c.x - 560.0f, cMenuAccess::GetBriefingPanel(menu)->GetX());
    ASSERT_LT(c.y - 700.0f, 16.0f);
    EXPECT_FLOAT_EQ(16.0f, cMenuAccess::GetBriefingPanel(menu)->GetY());
}

TEST_F(MenuBriefingTest, TheStartQuestionKeepsTheBoxOnTheLevelItAsksAbout)
{
    PointAtLevel("level_01", 15);
    menu->SetMode(cMenuInterface::mm_startconfirm);
    PointAtLevel("level_02", 5);
    EXPECT_EQ(Str(cInterpreter::GetText("LVL01_NAME")), Title());
    EXPECT_EQ("level_01", Str(cMenuAccess::GetSelectedLevel(menu)));
}

TEST_F(MenuBriefingTest, AChallengeListsItsFiveBestTimesWithTheirPlayers)
{
    headless.Game().GetProfile(0)->UnlockLevel("challenge_01");
    headless.Game().AddHighScore("challenge_01", "Ann", 83.456f);
    PointAtLevel("challenge_01", 5);
    const std::string text = Str(cMenuAccess::GetBriefingText(menu)->GetText());
    const std::string table = "\n\n#C0" + Str(cInterpreter::GetText("GUI_HIGHSCORES")) + ":\n#Ca1:23.45#Ca (Ann)";
    EXPECT_NE(std::string::npos, text.find(table)) << text;
    EXPECT_NE(std::string::npos, text.find("\n#Ca0:00.00#Ca (-)")) << "an empty place: " << text;
}

TEST(MenuBestTimeTest, TimesAreMinutesSecondsAndHundredths)
{
    struct cCase
    {
        float seconds;
        const char* text;
    };
    const cCase cases[] = {{83.456f, "1:23.45"}, {0.0f, "0:00.00"}, {59.999f, "0:59.99"}, {3600.5f, "60:00.50"}};
    for (const cCase& c : cases)
        EXPECT_EQ(c.text, Str(cMenuInterface::SurvivalTime(c.seconds))) << c.seconds;
}

namespace
{
std::string CardText(const char* bugClass, const char* property)
{
    ceBugInfo* card = cGame::GetGame()->FindBugInfo(bugClass);
    return card != nullptr ? Str(cInterpreter::GetText(card->GetStringProperty(property))) : std::string();
}
} // namespace

TEST_F(MenuBriefingTest, TheStatusPageShowsAnUnlockedBugsCardAndOnlyLocksTheOthers)
{
    menu->SetMode(cMenuInterface::mm_status);
    // The page slides in and its grid of bugs is revealed.
    headless.RunFrames(300, Frame);
    ciBugButton* ant = cMenuAccess::GetStatusBugButton(menu, 0);
    ciBugButton* stinkbug = cMenuAccess::GetStatusBugButton(menu, 7);
    ASSERT_STREQ("ant", ant->GetName());
    ASSERT_STREQ("stinkbug", stinkbug->GetName());
    ASSERT_EQ(ciBugButton::bb_unlocked, ant->GetKind());
    ASSERT_EQ(ciBugButton::bb_locked, stinkbug->GetKind());

    PointAtItem(ant, 12);
    EXPECT_EQ(CardText("ant", "NameText"), Title());
    const std::string text = Str(cMenuAccess::GetBriefingText(menu)->GetText());
    EXPECT_EQ(0u, text.find(CardText("ant", "StatText"))) << text;
    EXPECT_NE(std::string::npos, text.find(CardText("ant", "DescText"))) << text;
    cVector3 c = Cursor();
    EXPECT_FLOAT_EQ(c.x + 48.0f, cMenuAccess::GetBriefingPanel(menu)->GetX()) << "placed on the status page";
    EXPECT_TRUE(NearColour(0xE0FFFFFFu, cMenuAccess::GetBriefingPanel(menu)->GetImage()->GetColor()));

    // A bug the profile has not unlocked has a title of its own on its button, but the box only
    // says that it is locked.
    EXPECT_EQ(CardText("stinkbug", "NameText"), Str(stinkbug->GetTooltip()));
    PointAtItem(stinkbug, 3);
    EXPECT_EQ(Str(cInterpreter::GetText("GUI_LOCKED")), Title());
    EXPECT_EQ(" ", Str(cMenuAccess::GetBriefingText(menu)->GetText()));
    c = Cursor();
    EXPECT_FLOAT_EQ(c.x + 48.0f, cMenuAccess::GetBriefingPanel(menu)->GetX());
    EXPECT_FLOAT_EQ(c.y - 32.0f, cMenuAccess::GetBriefingPanel(menu)->GetY());
    EXPECT_EQ(0u, cMenuAccess::GetBriefingPanel(menu)->GetImage()->GetColor());
}

TEST_F(MenuBriefingTest, TheHeroChoiceShowsEachHerosCardThoughNoneIsUnlocked)
{
    cProfile* profile = headless.Game().GetProfile(0);
    // The hero choice opens over a results page, whose preparation gives the hero buttons their cards.
    menu->SetMode(cMenuInterface::mm_status);
    headless.RunFrames(5, Frame);
    menu->SetMode(cMenuInterface::mm_herochoice);
    headless.RunFrames(60, Frame);
    auto* popup = dynamic_cast<cInterfaceObject*>(menu->FindChild("InterfaceObject0018"));
    ASSERT_NE(nullptr, popup);
    const char* const heroes[] = {"beetlehero", "toxichero", "wasphero"};
    const char* const buttons[] = {"Button2", "Button3", "Button4"};
    for (int i = 0; i < 3; ++i)
    {
        auto* hero = dynamic_cast<ciBugButton*>(popup->FindChild(buttons[i]));
        ASSERT_NE(nullptr, hero);
        ASSERT_FALSE(profile->GetUnlockedBugs().Find(heroes[i]) != nullptr) << heroes[i];
        ASSERT_EQ(ciBugButton::bb_hero, hero->GetKind()) << heroes[i];
        ASSERT_NE("", CardText(heroes[i], "NameText")) << "the sample data has a card for " << heroes[i];
        PointAtItem(hero, 12);
        EXPECT_EQ(CardText(heroes[i], "NameText"), Title()) << heroes[i];
        const std::string text = Str(cMenuAccess::GetBriefingText(menu)->GetText());
        EXPECT_NE(std::string::npos, text.find(CardText(heroes[i], "DescText"))) << heroes[i] << ": " << text;
        const cVector3 c = Cursor();
        EXPECT_FLOAT_EQ(c.y - 700.0f > 16.0f ? c.y - 700.0f : 16.0f, cMenuAccess::GetBriefingPanel(menu)->GetY())
            << heroes[i];
    }
}
