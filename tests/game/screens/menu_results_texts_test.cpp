// The results and status pages without a mission: time formats, medal tiers in both layouts, the
// status page's counts, the essence count-up, the hero choice's thresholds and the grid's reveal order.
#include "engine/core/Interpreter.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Text.h"
#include "game/players/BugInfo.h"
#include "game/players/Profile.h"
#include "game/screens/BugButton.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Each test fills in a cProfileFixture, hands it to Start, then drives the menu by SetMode and
// Update and reads the outcome through cMenuAccess. No mission is entered, so what the pages show
// comes from the profile and from the files written before the game starts.
class MenuResultsTextsTest : public testing::Test
{
protected:
    // The order matters: files are written or removed after Prepare and before the game starts, so
    // the game finds them in their final state. menu is set last and stays null until Start has
    // run to its end.
    void Start(const cProfileFixture& profile, bool heroCards = true)
    {
        Headless().SetInterfaceWidth(1600);
        ASSERT_TRUE(Headless().Prepare());
        // One level of each of two kinds, so that the status page's counts by kind have something
        // to tell apart.
        Headless().WriteFile("Scripts/Levels/fight_01.zsc", "sp \"Type\" \"battle\"\r\n");
        Headless().WriteFile("Scripts/Levels/versus_01.zsc", "sp \"Type\" \"multibattle\"\r\n");
        // The sample data carries the three heroes' cards; a test may take them away.
        for (const char* hero : {"beetlehero", "toxichero", "wasphero"})
        {
            if (!heroCards)
                std::filesystem::remove(Headless().Folder() + "/Data/Scripts/BugInfos/" + hero + ".zsc");
        }
        Headless().AddProfile(profile);
        ASSERT_TRUE(Headless().Start());
        Headless().Game().SetProfile(0, "profile0");
        menu = Headless().Game().GetMenu();
    }

    cProfile* Profile() { return Headless().Game().GetProfile(0); }
    // The flag picks the column of the status page: false is the left one, true the other.
    std::string Left() { return static_cast<const char*>(cMenuAccess::GetStatusText(menu, false)->GetText()); }
    // Expected lines are built from the same text table the menu uses, so they don't depend on the
    // wording of a text.
    static std::string Id(const char* id) { return static_cast<const char*>(cInterpreter::GetText(id)); }

    cHeadlessGame& Headless() { return *owner; }
    // The old game is destroyed before the new one is built; assigning directly would construct
    // the second while the first still lives. menu points into the old game until Start is called
    // again.
    void Fresh()
    {
        owner.reset();
        owner = std::make_unique<cHeadlessGame>();
    }

    std::unique_ptr<cHeadlessGame> owner = std::make_unique<cHeadlessGame>();
    cMenuInterface* menu = nullptr;
};
} // namespace

TEST(MenuResultsTimes, TimesAreWrittenInMinutesSecondsAndHundredths)
{
    // Hundredths are cut, not rounded: 83.456 s is 1 minute and 23.456 s, shown as 1:23.45.
    // Negative values and NaN read as zero. A huge value stops at a ceiling: 357899:59.36 is
    // 2147399936 hundredths, which still fits a 32-bit int.
    const std::pair<float, const char*> cases[] = {{83.456f, "1:23.45"}, {5.0f, "0:05.00"}, {0.0f, "0:00.00"},
                                                   {600.0f, "10:00.00"}, {-5.0f, "0:00.00"},
                                                   {std::nanf(""), "0:00.00"}, {1e30f, "357899:59.36"},
                                                   {-std::numeric_limits<float>::infinity(), "0:00.00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(text, std::string(cMenuInterface::SurvivalTime(seconds))) << seconds;
}

TEST_F(MenuResultsTextsTest, MedalTiersShowTheNextThresholdInBothLayouts)
{
    cProfileFixture profile;
    // The counts lie directly on either side of the thresholds 5 and 25, where an off-by-one would
    // show.
    profile.medals[0] = 4;
    profile.medals[1] = 5;
    profile.medals[2] = 24;
    profile.medals[3] = 25;
    Start(profile);
    // A count equal to a threshold already aims at the following one, so 5 gives 5/10. At 25 no
    // threshold is left and the count stands alone.
    const char* texts[] = {"4/5", "5/10", "24/25", "25"};
    for (int mode : {int(cMenuInterface::mm_results), int(cMenuInterface::mm_status)})
    {
        menu->SetMode(mode);
        const float size = mode == cMenuInterface::mm_status ? 90.0f : 60.0f;
        for (int i = 0; i < 4; ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(texts[i], std::string(cMenuAccess::GetMedalText(menu, i)->GetText()));
            EXPECT_FLOAT_EQ(size, cMenuAccess::GetMedalImage(menu, i)->GetWidth());
            // No Update has run since SetMode: text and size are set on entering the page, while
            // the image is still waiting to be revealed.
            EXPECT_FALSE(cMenuAccess::GetMedalImage(menu, i)->IsActive());
        }
        // Leaves the page, so that the second layout is entered from the map and not straight from
        // the first.
        menu->SetMode(cMenuInterface::mm_map);
    }
    // The colours change with the same counts as the texts. 5 and 24 differ too, so another tier
    // begins between them, in keeping with the 10 in "5/10".
    EXPECT_EQ(0xFF808080u, cMenuInterface::MedalTier(4).image);
    EXPECT_EQ(0xCFCF8000u, cMenuInterface::MedalTier(5).top);
    EXPECT_EQ(0xCFFFFFFFu, cMenuInterface::MedalTier(24).top);
    EXPECT_EQ(0xCFFFFF80u, cMenuInterface::MedalTier(25).top);
}

TEST_F(MenuResultsTextsTest, TheStatusPageCountsLevelsByKindBugsTimeAndGames)
{
    cProfileFixture profile;
    // Three levels are unlocked, but a script was written only for the first two. The counts
    // expected below add up to two, so nowhere_01 is left out.
    profile.unlockedLevels = {"fight_01", "versus_01", "nowhere_01"};
    // 3725.9 s is 1 hour, 2 minutes and 5.9 s; the page drops the rest below a minute.
    profile.numbers["PlayTime"] = 3725.9f;
    Start(profile);
    menu->SetMode(cMenuInterface::mm_results);
    menu->SetMode(cMenuInterface::mm_status);
    const std::string left = Left();
    // Each search starts at the colon, so the label before it is free to change. Codes such as #Cg
    // belong to the stored text and have to match as well.
    EXPECT_NE(std::string::npos, left.find(": 1/39  #Cg0 ")) << left;
    EXPECT_NE(std::string::npos, left.find(": 0/5")) << left;
    EXPECT_NE(std::string::npos, left.find(": 1/18")) << left;
    EXPECT_NE(std::string::npos, left.find(": 3/20")) << left;
    EXPECT_NE(std::string::npos, left.find(": 1 " + Id("GUI_HOURS") + " 2 " + Id("GUI_MINUTES"))) << left;
    EXPECT_NE(std::string::npos, left.find(": 0 (#Cg0 " + Id("GUI_WINS") + ", #Cr0 ")) << left;
    EXPECT_EQ("", std::string(cMenuAccess::GetStatusText(menu, true)->GetText()));
}

TEST_F(MenuResultsTextsTest, TheEssenceCountsUpByElevenThenByOne)
{
    cProfileFixture profile;
    profile.numbers["TotalEssence"] = 100.0f;
    Start(profile);
    menu->SetMode(cMenuInterface::mm_status);
    // Changed after the page was opened, so the page has already taken 100 as the shown value and
    // must count up from there. Set before SetMode, the new total would be shown at once.
    Profile()->SetProperty("TotalEssence", 125.0f);
    std::vector<int> shown;
    for (int i = 0; i < 100; ++i)
    {
        menu->Update(0.05f, 0.05f);
        // Only changes are recorded, because a frame of 0.05 s need not complete a count step. The
        // first change is measured against the starting 100.
        if (shown.empty() ? cMenuAccess::GetShownEssence(menu) != 100
                          : cMenuAccess::GetShownEssence(menu) != shown.back())
            shown.push_back(cMenuAccess::GetShownEssence(menu));
    }
    // With 25 to go the first step is 11, giving 111. With 14 to go the steps are 1, giving 112 to
    // 125, so 1 + 14 = 15 values appear.
    ASSERT_EQ(15u, shown.size());
    EXPECT_EQ(111, shown.front());
    EXPECT_EQ(125, shown.back());
    EXPECT_EQ(std::string("125/1000      ") + Id("GUI_YOUNEED") + " 875 " + Id("GUI_MOREESSENCE1"),
              std::string(cMenuAccess::GetEssenceText(menu)->GetText()));
}

TEST_F(MenuResultsTextsTest, TheEssenceLineOfADamagedTotalStaysWithinTheThresholds)
{
    struct cCase
    {
        float total;
        const char* line; // "shown need hero": the line without its texts; "shown" alone past 3000
    };
    // The second number is the threshold minus the shown total: 1000 - (-5000) = 6000. Exactly
    // 1000 already counts towards 2000 and the second hero. As a float 2147483647 is rounded up to
    // 2147483648, one more than an int holds, so that row tests the upper limit as 1e30 does.
    const cCase cases[] = {
        {-5000.0f, "-5000/1000 6000 1"},
        {-1000.0f, "-1000/1000 2000 1"},
        {-1.0f, "-1/1000 1001 1"},
        {0.0f, "0/1000 1000 1"},
        {999.0f, "999/1000 1 1"},
        {1000.0f, "1000/2000 1000 2"},
        {2147483647.0f, "2147483647"},
        {1e30f, "2147483647"},
        // Beyond a whole number below: shown from the lowest total the page counts with.
        {-3e9f, "-1000000000/1000 1000001000 1"},
    };
    Start(cProfileFixture());
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.total);
        Profile()->SetProperty("TotalEssence", c.total);
        // One game serves all rows. Going to the map and back opens the status page anew, which
        // takes the total as it is instead of counting towards it from the previous row.
        menu->SetMode(cMenuInterface::mm_map);
        menu->SetMode(cMenuInterface::mm_status);
        // Slightly longer than one count step, so the essence line is written once before it is
        // read.
        menu->Update(0.06f, 0.06f);
        std::string shown, need, more;
        std::istringstream parts(c.line);
        // An extraction that finds nothing leaves its string empty. A row with a single number
        // therefore has an empty need and selects the short line.
        parts >> shown >> need >> more;
        std::string expected = shown + " " + Id("GUI_ESSENCE");
        if (!need.empty())
            expected = shown + "      " + Id("GUI_YOUNEED") + " " + need + " " + Id(("GUI_MOREESSENCE" + more).c_str());
        EXPECT_EQ(expected, std::string(cMenuAccess::GetEssenceText(menu)->GetText()));
    }
    // The status page's counts of such a profile stop at the largest whole number, their sums too.
    Profile()->SetProperty("TotalWins", 3e9f);
    // Wins and losses each stop at 2147483647, and so must their sum, which would otherwise
    // overflow an int.
    Profile()->SetProperty("TotalLosses", 3e9f);
    Profile()->SetProperty("PlayTime", 1e30f);
    menu->SetMode(cMenuInterface::mm_map);
    menu->SetMode(cMenuInterface::mm_status);
    const std::string left = Left();
    EXPECT_NE(std::string::npos, left.find(": 2147483647 (#Cg2147483647 " + Id("GUI_WINS") + ", #Cr2147483647 ")) << left;
    // The play time stops at 2147483647 s: 596523 hours take up 2147482800 s, and the remaining
    // 847 s are 14 full minutes.
    EXPECT_NE(std::string::npos, left.find(": 596523 " + Id("GUI_HOURS") + " 14 " + Id("GUI_MINUTES"))) << left;
}

TEST_F(MenuResultsTextsTest, TheFrameThatOpensTheHeroChoiceRunsTheWholePage)
{
    cProfileFixture profile;
    profile.numbers["TotalEssence"] = 1005.0f;
    Start(profile);
    menu->SetMode(cMenuInterface::mm_results);
    // One frame with a half-second step and count steps: the first count step opens the choice,
    // and the essence line and the half-second sequence still take their turn.
    menu->Update(0.6f, 0.6f);
    ASSERT_EQ(cMenuInterface::mm_herochoice, menu->GetMode());
    // Already counted towards the second threshold: 2000 - 1005 = 995.
    EXPECT_EQ(std::string("1005/2000      ") + Id("GUI_YOUNEED") + " 995 " + Id("GUI_MOREESSENCE2"),
              std::string(cMenuAccess::GetEssenceText(menu)->GetText()));
    // The 0.6 s hold one half-second step, and the reveal has to have taken it although the mode
    // changed earlier in the same frame.
    EXPECT_EQ(-2, cMenuAccess::GetMedalRevealStep(menu));
}

TEST_F(MenuResultsTextsTest, TheHeroChoiceOpensAtAThresholdWithAHeroLeftToChoose)
{
    struct cCase
    {
        float essence;
        std::vector<std::string> heroes;
        bool cards;
        bool opens;
    };
    // The threshold grows with the heroes already owned: none needs 1000, one needs 2000, so 1500
    // with beetlehero stays closed. In the last two rows the essence is enough, but all heroes are
    // owned or no hero has a card.
    const cCase cases[] = {{999.0f, {}, true, false},
                           {1000.0f, {}, true, true},
                           {1500.0f, {"beetlehero"}, true, false},
                           {2000.0f, {"beetlehero"}, true, true},
                           {5000.0f, {"beetlehero", "toxichero", "wasphero"}, true, false},
                           {5000.0f, {}, false, false}};
    for (const cCase& row : cases)
    {
        SCOPED_TRACE(row.essence);
        // The rows differ in profile and card files, both of which are put in place before the
        // game starts, so each row needs a game of its own.
        Fresh();
        cProfileFixture profile;
        profile.numbers["TotalEssence"] = row.essence;
        for (const std::string& hero : row.heroes)
            profile.unlockedBugs.push_back(hero);
        Start(profile, row.cards);
        menu->SetMode(cMenuInterface::mm_results);
        // The choice is opened by a count step, and 0.2 s is time enough for one to fall due.
        for (int i = 0; i < 4; ++i)
            menu->Update(0.05f, 0.05f);
        EXPECT_EQ(row.opens, menu->GetMode() == cMenuInterface::mm_herochoice);
    }
}

TEST_F(MenuResultsTextsTest, TheGridIsRevealedFromTheMiddleOutwards)
{
    Start(cProfileFixture());
    menu->SetMode(cMenuInterface::mm_status);
    std::vector<int> order;
    // Stops as soon as all 20 buttons have been seen; the limit of 400 frames, 20 s of menu time,
    // keeps a stalled reveal from looping for ever.
    for (int frame = 0; frame < 400 && order.size() < 20; ++frame)
    {
        menu->Update(0.05f, 0.05f);
        for (int k = 0; k < cMenuInterface::StatusBugButtons; ++k)
        {
            // A button counts as revealed once it is no longer hidden, be it locked or unlocked. k
            // rises within a frame, so two buttons appearing together are recorded with the lower
            // index first.
            const bool seen = std::find(order.begin(), order.end(), k) != order.end();
            if (!seen && cMenuAccess::GetStatusBugButton(menu, k)->GetKind() != ciBugButton::bb_hidden)
                order.push_back(k);
        }
    }
    // The middle of 20 buttons lies between 9 and 10. Each pair goes one further out on both
    // sides, so its two indices add up to 19.
    const std::vector<int> expected = {9, 10, 8, 11, 7, 12, 6, 13, 5, 14, 4, 15, 3, 16, 2, 17, 1, 18, 0, 19};
    EXPECT_EQ(expected, order);
    EXPECT_EQ(ciBugButton::bb_unlocked, cMenuAccess::GetStatusBugButton(menu, 0)->GetKind());
    EXPECT_EQ(ciBugButton::bb_locked, cMenuAccess::GetStatusBugButton(menu, 1)->GetKind());
}

TEST_F(MenuResultsTextsTest, TheSampleCardsFillTheWholeGridAndTheHeroChoice)
{
    Start(cProfileFixture());
    menu->SetMode(cMenuInterface::mm_status);
    // The order is part of the test: entry k must be the bug on button k, with the three heroes in
    // the last places.
    const char* const grid[] = {"ant",         "militant",     "bee",        "wildbee",          "littlebeetle",
                                "rhinobeetle", "stagbeetle",   "stinkbug",   "toxicbug",         "spider",
                                "caterpillar", "poisonpillar", "bigbangbug", "wasp",             "bomberbee",
                                "waterbeetle", "giantwaterbeetle", "beetlehero", "toxichero",    "wasphero"};
    for (int k = 0; k < cMenuInterface::StatusBugButtons; ++k)
    {
        const ciBugButton* button = cMenuAccess::GetStatusBugButton(menu, k);
        // Stops the test here, since the next line dereferences the bug.
        ASSERT_NE(nullptr, button->GetBug()) << grid[k];
        EXPECT_EQ(grid[k], std::string(button->GetBug()->GetClassName()));
        EXPECT_EQ(grid[k], std::string(button->GetName()));
    }
    // The mode is set directly, so the hero buttons are checked without any essence threshold
    // being reached.
    menu->SetMode(cMenuInterface::mm_herochoice);
    const char* const heroes[] = {"beetlehero", "toxichero", "wasphero"};
    for (int i = 0; i < cMenuInterface::HeroCount; ++i)
    {
        const ciBugButton* hero = cMenuAccess::GetHeroButton(menu, i);
        ASSERT_NE(nullptr, hero->GetBug()) << heroes[i];
        EXPECT_EQ(heroes[i], std::string(hero->GetBug()->GetClassName()));
        EXPECT_EQ(ciBugButton::bb_hero, hero->GetKind());
        EXPECT_TRUE(hero->GetEnabled());
    }
}
