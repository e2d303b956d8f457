// The campaign map in the menu's update: the picture's scroll edges at three interface widths, its
// size and alpha along the zoom, the fade rates and the clearing of the news when the fade-out ends,
// and the dressing of the level buttons, markers, labels and hint from the profiles. Also the sample
// campaign it shows: its unlocks as a player wins through it (the stored profiles of its stages in
// tests/fixtures/profiles), and its buttons spread over the picture without covering each other.
#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/players/Profile.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::string Str(const cString& s)
{
    return static_cast<const char*>(s);
}

class cMapRun
{
public:
    explicit cMapRun(int w, const cProfileFixture& profile = cProfileFixture())
    {
        headless.UseFrontEnd();
        headless.SetInterfaceWidth(w);
        headless.AddProfile(profile);
        started = headless.Start();
        if (!started)
            return;
        menu = headless.Game().GetMenu();
        menu->SetMode(cMenuInterface::mm_hidden);
        headless.Game().SetProfile(0, "profile0");
        PointAt(w / 2, 600, w);
    }

    void PointAt(int x, int y, int w)
    {
        cInterfaceInput::GetInstance()->SetMouseMax(w, 1200);
        cInterfaceInput::GetInstance()->SetMousePixel(x, y);
    }

    // Into the map: the zoom-in over, the fade at `fade` (above 0).
    void Open(float fade)
    {
        menu->SetMode(cMenuInterface::mm_map);
        menu->Update(1.01f, 1.01f);
        menu->Update(fade, fade);
    }

    // Out to the status page until the map is closed again.
    void Leave()
    {
        menu->SetMode(cMenuInterface::mm_status);
        for (int i = 0; i < 20; ++i)
            menu->Update(0.1f, 0.1f);
    }

    cProfile* P0() { return headless.Game().GetProfile(0); }
    ciImagePanel* Map() { return cMenuAccess::GetMapBackground(menu); }
    cButton* Button(const char* level) { return dynamic_cast<cButton*>(Map()->FindChild(level)); }
    ciImagePanel* Marker(const std::string& level)
    {
        return dynamic_cast<ciImagePanel*>(Map()->FindChild(("xcomp_" + level).c_str()));
    }
    cText* Label(const std::string& level)
    {
        return dynamic_cast<cText*>(Map()->FindChild(("ztext_" + level).c_str()));
    }
    cText* Hint() { return cMenuAccess::GetMapHint(menu); }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
    bool started = false;
};

// A stored profile of the sample campaign (tests/fixtures/profiles), as the user folder's profile0.
std::string StoredProfile(const std::string& stage)
{
    return ReadFile(std::string(ZARN_TEST_FIXTURES) + "/profiles/" + stage + ".zsc");
}

// The map half faded in for the stored profile of a stage of the sample campaign, read from its file.
void OpenStored(cMapRun& run, const std::string& stage)
{
    run.headless.WriteFile("@profile0.zsc", StoredProfile(stage));
    run.headless.Game().SetProfile(0, "profile0");
    run.Open(0.5f);
}

cProfileFixture ProfileWith(std::vector<std::string> unlocked, std::vector<std::string> completed)
{
    cProfileFixture profile;
    profile.unlockedLevels = std::move(unlocked);
    profile.completedLevels = std::move(completed);
    return profile;
}

} // namespace

TEST(MenuMapTest, TheMouseAtAScreenEdgeBringsThePicturesEdgeThere)
{
    for (int w : {1500, 1600, 1920})
    {
        cMapRun run(w);
        ASSERT_TRUE(run.started);
        run.Open(0.1f);
        run.PointAt(0, 600, w);
        run.menu->Update(0.01f, 0.01f);
        EXPECT_NEAR(0.0f, run.Map()->GetX(), 1.0f) << "left edge at W " << w;
        EXPECT_FLOAT_EQ(0.0f, run.Map()->GetY());
        run.PointAt(w, 600, w);
        run.menu->Update(0.01f, 0.01f);
        // The picture is 2133.98 units wide and the scroll spans 2133: the right edge overshoots
        // by a little over one unit.
        EXPECT_NEAR(static_cast<float>(w), run.Map()->GetX() + run.Map()->GetWidth(), 1.1f) << "right edge at W " << w;
        // At the centre the picture's centre column stands at the screen's centre.
        run.PointAt(w / 2, 600, w);
        run.menu->Update(0.01f, 0.01f);
        EXPECT_FLOAT_EQ(static_cast<float>(w / 2) - 1066.40625f, run.Map()->GetX());
    }
}

TEST(MenuMapTest, TheZoomShrinksThePictureAboutTheCentreWhileItTurnsOpaque)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    enum eAction
    {
        Stay,
        Open,  // the map's mode: the zoom in starts
        Close, // another mode: the fade out, at whose end the zoom out starts
    };
    struct cCase
    {
        eAction action;
        float step;
        float scale;
        std::uint32_t alpha;
        bool hidden;
    };
    // One after the other from the closed map: halfway in, in past 1, the fade out's frame, out past
    // 0, halfway in, in past 1.
    const cCase cases[] = {{Open, 0.5f, 3.171875f, 112, false},  {Stay, 0.6f, 1.171875f, 224, false},
                           {Close, 0.01f, 1.171875f, 224, false}, {Stay, 1.1f, 5.171875f, 0, true},
                           {Open, 0.5f, 3.171875f, 112, false},  {Stay, 0.6f, 1.171875f, 224, false}};
    for (const cCase& c : cases)
    {
        if (c.action != Stay)
            run.menu->SetMode(c.action == Open ? cMenuInterface::mm_map : cMenuInterface::mm_options);
        run.menu->Update(c.step, c.step);
        const float s = c.scale;
        EXPECT_NEAR(1821.0f * s, run.Map()->GetWidth(), 0.01f) << s;
        EXPECT_NEAR(1024.0f * s, run.Map()->GetHeight(), 0.01f) << s;
        EXPECT_NEAR(800.0f - 910.0f * s, run.Map()->GetX(), 0.01f) << s;
        EXPECT_NEAR(600.0f - 512.0f * s, run.Map()->GetY(), 0.01f) << s;
        EXPECT_EQ((c.alpha << 24) | 0xFFFFFFu, run.Map()->GetImage()->GetColor()) << s;
        EXPECT_EQ(c.hidden, run.Map()->IsDisabled()) << s;
    }
    // The zoom-in ended: the buttons start to fade in.
    EXPECT_EQ(0.0f, cMenuAccess::GetMapZoomRate(run.menu));
    EXPECT_EQ(1.0f, cMenuAccess::GetMapFadeRate(run.menu));
}

TEST(MenuMapTest, OpeningTheMapWhileItClosesReversesTheZoomFromWhereItStands)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.Open(1.01f);
    run.menu->SetMode(cMenuInterface::mm_status);
    run.menu->Update(0.34f, 0.34f);
    EXPECT_EQ(-1.0f, cMenuAccess::GetMapZoomRate(run.menu)) << "faded out, zooming out";
    run.menu->Update(0.4f, 0.4f);
    EXPECT_NEAR(0.6f, cMenuAccess::GetMapZoom(run.menu), 1e-5f);
    run.menu->SetMode(cMenuInterface::mm_map);
    run.menu->Update(0.1f, 0.1f);
    EXPECT_NEAR(0.7f, cMenuAccess::GetMapZoom(run.menu), 1e-5f);
}

TEST(MenuMapTest, TheFadeRunsInOverASecondOutOverAThirdAndItsEndClearsTheNews)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.P0()->CompleteLevel("level_01", false);
    run.P0()->UnlockLevel("level_02");
    ASSERT_EQ(cString("level_01"), run.P0()->GetLastCompletedLevel());
    run.Open(0.5f);
    EXPECT_NEAR(0.5f, cMenuAccess::GetMapFade(run.menu), 1e-5f);
    run.menu->Update(0.51f, 0.51f);
    EXPECT_EQ(1.0f, cMenuAccess::GetMapFade(run.menu));
    EXPECT_EQ(0.0f, cMenuAccess::GetMapFadeRate(run.menu));

    run.menu->SetMode(cMenuInterface::mm_status);
    EXPECT_EQ(-3.0f, cMenuAccess::GetMapFadeRate(run.menu));
    run.menu->Update(0.2f, 0.2f);
    EXPECT_NEAR(0.4f, cMenuAccess::GetMapFade(run.menu), 1e-5f);
    EXPECT_LT(0, run.P0()->GetNewLevels().GetCount()) << "still shown";
    run.menu->Update(0.2f, 0.2f);
    EXPECT_EQ(0.0f, cMenuAccess::GetMapFade(run.menu));
    EXPECT_EQ(-1.0f, cMenuAccess::GetMapZoomRate(run.menu));
    EXPECT_EQ(0, run.P0()->GetNewLevels().GetCount());
    EXPECT_EQ(cString(""), run.P0()->GetLastCompletedLevel());
}

TEST(MenuMapTest, AFadeOutStartedWithTheMapClosedClearsTheNewsInTheNextFrame)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.P0()->UnlockLevel("level_02");
    ASSERT_LT(0, run.P0()->GetNewLevels().GetCount());
    run.menu->SetMode(cMenuInterface::mm_options);
    ASSERT_EQ(-3.0f, cMenuAccess::GetMapFadeRate(run.menu));
    run.menu->Update(0.02f, 0.02f);
    EXPECT_EQ(0, run.P0()->GetNewLevels().GetCount());
    EXPECT_EQ(0.0f, cMenuAccess::GetMapFadeRate(run.menu));
    EXPECT_EQ(-1.0f, cMenuAccess::GetMapZoomRate(run.menu));
}

namespace
{
std::uint32_t Alpha(std::uint32_t argb)
{
    return argb >> 24;
}
} // namespace

TEST(MenuMapTest, ANewProfileIsToldToBeginAndItsFirstLevelBlinksAsNewThenAsTheStart)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    // As a profile starts: the two default levels unlocked and new.
    run.P0()->Reset();
    run.P0()->UnlockLevel("level_01");
    run.P0()->UnlockLevel("multi_01");
    ASSERT_EQ(2, run.P0()->GetNewLevels().GetCount());
    run.Open(0.5f);
    EXPECT_EQ(Str(cInterpreter::GetText("HINT_MAP_BEGIN")), Str(run.Hint()->GetText()));
    EXPECT_EQ(0x7FFFFFC0u, run.Hint()->GetStyle().colors.top);
    EXPECT_EQ(0x7FFFC080u, run.Hint()->GetStyle().colors.bottom);

    cButton* level = run.Button("level_01");
    EXPECT_TRUE(level->IsActive());
    EXPECT_TRUE(level->GetEnabled());
    EXPECT_EQ(Str(cInterpreter::GetText("LVL01_NAME")), Str(level->GetTooltip()));
    EXPECT_EQ(0xCFFFFFC0u, level->GetTooltipTopColor());
    EXPECT_EQ(0x7F909090u, level->GetImage()->GetColor()) << "not hovered: dimmed";
    EXPECT_FALSE(run.Button("multi_01")->IsActive()) << "a two-player level in a one-player game";

    // Half faded in: the marker is 500 units larger, centred on the same point.
    const cVector3 at = level->GetPosition();
    ciImagePanel* marker = run.Marker("level_01");
    EXPECT_TRUE(marker->IsActive());
    EXPECT_FLOAT_EQ(644.0f, marker->GetWidth());
    EXPECT_FLOAT_EQ(644.0f, marker->GetHeight());
    EXPECT_FLOAT_EQ(at.x - 271.0f, marker->GetX());
    EXPECT_FLOAT_EQ(at.y - 272.0f, marker->GetY());
    EXPECT_EQ(0x7FFFCF00u, marker->GetImage()->GetColor());
    cText* label = run.Label("level_01");
    EXPECT_TRUE(label->IsActive());
    EXPECT_EQ(Str(cInterpreter::GetText("GUI_NEWMISSION")), Str(label->GetText()));
    EXPECT_EQ(0x7FFFFFFFu, label->GetStyle().colors.top);
    EXPECT_EQ(0x7FFFCF00u, label->GetStyle().colors.bottom);

    // Open: the marker at rest, blinking between FF and C0 four times a second.
    // The frame that completes the fade-in brings the marker to rest, however long it was.
    run.menu->Update(0.6f, 0.6f);
    EXPECT_FLOAT_EQ(144.0f, marker->GetWidth());
    EXPECT_FLOAT_EQ(at.x - 21.0f, marker->GetX());
    std::uint32_t last = 0;
    for (int i = 0; i < 4; ++i)
    {
        run.menu->Update(0.25f, 0.25f);
        const std::uint32_t alpha = Alpha(marker->GetImage()->GetColor());
        EXPECT_TRUE(alpha == 0xFF || alpha == 0xC0) << alpha;
        EXPECT_NE(last, alpha) << "changes every quarter second";
        last = alpha;
    }

    // Back after one visit: the news are gone and the level is the place to start.
    run.Leave();
    EXPECT_EQ(0, run.P0()->GetNewLevels().GetCount());
    run.Open(0.5f);
    EXPECT_EQ(Str(cInterpreter::GetText("GUI_STARTHEREMAP")), Str(label->GetText()));
    EXPECT_EQ(0x7FFFCF00u, marker->GetImage()->GetColor());
}

TEST(MenuMapTest, TheLevelJustWonIsStampedWhileOtherCompletedLevelsRest)
{
    cMapRun run(1600, ProfileWith({"level_01", "multi_01", "gather_01", "level_02"}, {}));
    ASSERT_TRUE(run.started);
    run.P0()->CompleteLevel("gather_01", false);
    run.P0()->CompleteLevel("level_01", false);
    ASSERT_EQ(cString("level_01"), run.P0()->GetLastCompletedLevel());
    run.Open(0.25f);
    struct cCase
    {
        const char* level;
        float width;
        float shift;
    };
    // At fade 0.25 the stamp is 750 units larger; the other completed level lies on its button.
    const cCase cases[] = {{"level_01", 852.0f, 375.0f}, {"gather_01", 102.0f, 0.0f}};
    for (const cCase& c : cases)
    {
        const cVector3 at = run.Button(c.level)->GetPosition();
        ciImagePanel* marker = run.Marker(c.level);
        EXPECT_TRUE(marker->IsActive()) << c.level;
        EXPECT_FLOAT_EQ(c.width, marker->GetWidth()) << c.level;
        EXPECT_FLOAT_EQ(c.width + 1.0f, marker->GetHeight()) << c.level;
        EXPECT_FLOAT_EQ(at.x - c.shift, marker->GetX()) << c.level;
        EXPECT_FLOAT_EQ(at.y - c.shift, marker->GetY()) << c.level;
        EXPECT_EQ(0x28FFFFFFu, marker->GetImage()->GetColor()) << c.level << ": alpha 160 x fade";
        EXPECT_FALSE(run.Label(c.level)->IsActive()) << c.level;
    }
    run.menu->Update(0.8f, 0.8f);
    EXPECT_FLOAT_EQ(102.0f, run.Marker("level_01")->GetWidth()) << "landed";
    EXPECT_FLOAT_EQ(103.0f, run.Marker("level_01")->GetHeight());
}

TEST(MenuMapTest, AnUnlockedChallengeIsAlwaysLightBlueAndLabelledOnlyWhileNew)
{
    cMapRun run(1600, ProfileWith({"level_01", "multi_01"}, {}));
    ASSERT_TRUE(run.started);
    run.P0()->UnlockLevel("challenge_01");
    run.Open(0.5f);
    EXPECT_EQ(0x7F80CFFFu, run.Marker("challenge_01")->GetImage()->GetColor());
    EXPECT_TRUE(run.Label("challenge_01")->IsActive());
    EXPECT_EQ(Str(cInterpreter::GetText("GUI_NEWCHALLENGE")), Str(run.Label("challenge_01")->GetText()));
    run.Leave();
    run.Open(0.5f);
    EXPECT_EQ(0x7F80CFFFu, run.Marker("challenge_01")->GetImage()->GetColor());
    EXPECT_FALSE(run.Label("challenge_01")->IsActive());
}

TEST(MenuMapTest, ATwoPlayerGameShowsItsKindsAndTheSecondPlayersLevelsWithoutMarkers)
{
    cProfileFixture second;
    second.stem = "profile1";
    second.playerName = "Second";
    second.unlockedLevels = {"multi_random_01"};
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.headless.AddProfile(second);
    run.headless.Game().SetTwoPlayer(true);
    run.headless.Game().SetProfile(1, "profile1");
    ASSERT_NE(nullptr, run.headless.Game().GetProfile(1));
    run.P0()->ClearNews();
    run.Open(0.5f);
    EXPECT_FALSE(run.Button("level_01")->IsActive());
    EXPECT_TRUE(run.Button("multi_01")->IsActive());
    cButton* theirs = run.Button("multi_random_01");
    EXPECT_TRUE(theirs->IsActive()) << "unlocked for the second player";
    EXPECT_TRUE(theirs->GetEnabled());
    EXPECT_FALSE(run.Marker("multi_random_01")->IsActive());
    EXPECT_FALSE(run.Label("multi_random_01")->IsActive());
    EXPECT_EQ(Str(run.P0()->GetStringProperty("PlayerName") + " " + cInterpreter::GetText("GUI_VERSUS") + " Second"),
              Str(run.Hint()->GetText()));
}

TEST(MenuMapTest, ALockedLevelIsEmptyGreyDisabledAndSaysSo)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.Open(0.5f);
    cButton* locked = run.Button("level_02");
    EXPECT_TRUE(locked->IsActive()) << "a one-player kind";
    EXPECT_FALSE(locked->GetEnabled());
    EXPECT_EQ(0x7F808080u, locked->GetImage()->GetColor());
    EXPECT_EQ(Str(cInterpreter::GetText("GUI_LOCKED")), Str(locked->GetTooltip()));
    EXPECT_EQ(0xCFC0C0C0u, locked->GetTooltipTopColor());
    EXPECT_EQ(0x8F808080u, locked->GetTooltipBottomColor());
    EXPECT_FALSE(run.Marker("level_02")->IsActive());
}

TEST(MenuMapTest, TheHintFollowsTheCountsOfUnlockedAndCompletedLevels)
{
    struct cCase
    {
        std::vector<std::string> unlocked;
        std::vector<std::string> completed;
        const char* hint;
    };
    const cCase cases[] = {
        {{"level_01", "multi_01", "gather_01", "level_02"}, {"level_01"}, "HINT_MAP_CHOOSE"},
        {{"level_01", "multi_01", "gather_01", "level_02"}, {}, "GUI_CHOOSEMISSION"},
        {{"level_01", "multi_01", "gather_01", "level_02", "rescue_01"}, {"level_01"}, "GUI_CHOOSEMISSION"},
    };
    for (const cCase& c : cases)
    {
        cMapRun run(1600, ProfileWith(c.unlocked, c.completed));
        ASSERT_TRUE(run.started);
        run.Open(0.5f);
        EXPECT_EQ(Str(cInterpreter::GetText(c.hint)), Str(run.Hint()->GetText())) << c.hint;
    }
}

TEST(SampleCampaignTest, WinningItsFirstLevelsUnlocksTheNextStagesAsStored)
{
    cHeadlessGame headless;
    ASSERT_TRUE(headless.Prepare());
    const std::string start = StoredProfile("campaign_start");
    ASSERT_FALSE(start.empty());
    headless.WriteFile("@profile0.zsc", start);
    ASSERT_TRUE(headless.Start());
    headless.Game().SetProfile(0, "profile0");
    cProfile* profile = headless.Game().GetProfile(0);
    ASSERT_NE(nullptr, profile);
    struct cStage
    {
        std::vector<const char*> won;
        float wins;
        float essence;
        const char* stored;
    };
    // Each mission won saves the profile; its file is then the stored stage.
    const cStage stages[] = {{{"level_01"}, 1.0f, 40.0f, "campaign_after_first_win"},
                             {{"level_02", "rescue_01"}, 3.0f, 130.0f, "campaign_challenge_unlocked"}};
    for (const cStage& stage : stages)
    {
        profile->SetProperty("TotalWins", stage.wins);
        profile->SetProperty("TotalEssence", stage.essence);
        for (const char* level : stage.won)
            profile->CompleteLevel(level, true);
        EXPECT_EQ(StoredProfile(stage.stored), ReadFile(headless.UserFolder() + "/profile0.zsc")) << stage.stored;
    }
}

TEST(SampleCampaignTest, ItsButtonsLieOnThePictureWithoutCoveringEachOther)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    const cSearchList& children = run.Map()->GetChildren();
    std::vector<cButton*> buttons;
    for (int i = 0; i < children.GetCount(); ++i)
    {
        if (auto* button = dynamic_cast<cButton*>(static_cast<cModule*>(children.GetAt(i))))
            buttons.push_back(button);
    }
    ASSERT_GE(buttons.size(), 10u);
    // The picture at rest is 2133.98 x 1200 units; a button is 102 x 103.
    for (cButton* a : buttons)
    {
        const std::string name = Str(a->GetName());
        if (name == "golden_battle")
            continue; // a test level of the game's own checks, not on the campaign
        EXPECT_GE(a->GetX(), 0.0f) << name;
        EXPECT_GE(a->GetY(), 96.0f) << name << " under the hint";
        EXPECT_LE(a->GetX() + a->GetWidth(), 2133.0f) << name;
        EXPECT_LE(a->GetY() + a->GetHeight() + 128.0f, 1200.0f) << name << " with its label";
        for (cButton* b : buttons)
        {
            if (a == b || Str(b->GetName()) == "golden_battle")
                continue;
            const bool apart = a->GetX() + a->GetWidth() <= b->GetX() || b->GetX() + b->GetWidth() <= a->GetX() ||
                               a->GetY() + a->GetHeight() <= b->GetY() || b->GetY() + b->GetHeight() <= a->GetY();
            EXPECT_TRUE(apart) << name << " covers " << Str(b->GetName());
        }
    }
}

// The map follows the mouse sideways, and it opens with the mouse where the main menu's story button
// was clicked (its middle at W - 472, 628), right of the centre. A new player told to begin at the
// sign must find it there: the first level's button and its label lie on screen, then and with the
// mouse at the centre.
TEST(SampleCampaignTest, ANewPlayerSeesTheFirstLevelWhereTheMapOpens)
{
    for (int w : {1500, 1600, 1920})
    {
        cMapRun run(w);
        ASSERT_TRUE(run.started);
        run.P0()->Reset();
        run.P0()->UnlockLevel("level_01");
        run.Open(0.5f);
        run.menu->Update(0.6f, 0.6f);
        for (int mouse : {w - 472, w / 2})
        {
            run.PointAt(mouse, 628, w);
            run.menu->Update(0.01f, 0.01f);
            const float left = run.Map()->GetX();
            cButton* button = run.Button("level_01");
            cText* label = run.Label("level_01");
            ASSERT_TRUE(label->IsActive());
            const std::string where = "W " + std::to_string(w) + ", mouse at " + std::to_string(mouse);
            EXPECT_GE(left + button->GetX(), 0.0f) << "the button, " << where;
            EXPECT_GE(left + label->GetX(), 0.0f) << "the label, " << where;
            EXPECT_LE(left + label->GetX() + label->GetWidth(), static_cast<float>(w)) << "the label, " << where;
        }
    }
}

TEST(SampleCampaignTest, AfterTheFirstWinTheMapOffersTheTwoNewLevelsAndStampsTheWonOneAtRest)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    OpenStored(run, "campaign_after_first_win");
    EXPECT_EQ(Str(cInterpreter::GetText("HINT_MAP_CHOOSE")), Str(run.Hint()->GetText()));
    // Read back from the file, the win is no longer news: the stamp lies on its button.
    const cVector3 won = run.Button("level_01")->GetPosition();
    EXPECT_FLOAT_EQ(102.0f, run.Marker("level_01")->GetWidth());
    EXPECT_FLOAT_EQ(won.x, run.Marker("level_01")->GetX());
    for (const char* open : {"level_02", "rescue_01"})
    {
        EXPECT_TRUE(run.Button(open)->GetEnabled()) << open;
        EXPECT_EQ(0x7FFFCF00u, run.Marker(open)->GetImage()->GetColor()) << open << ": playable, orange";
        EXPECT_FALSE(run.Label(open)->IsActive()) << open;
    }
    for (const char* locked : {"gather_01", "defense_01", "battle_02", "challenge_01"})
    {
        EXPECT_FALSE(run.Button(locked)->GetEnabled()) << locked;
        EXPECT_EQ(Str(cInterpreter::GetText("GUI_LOCKED")), Str(run.Button(locked)->GetTooltip())) << locked;
    }
}

TEST(SampleCampaignTest, TheUnlockedChallengeStaysLightBlueWithoutItsLabelOnceReadBack)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    OpenStored(run, "campaign_challenge_unlocked");
    EXPECT_EQ(Str(cInterpreter::GetText("GUI_CHOOSEMISSION")), Str(run.Hint()->GetText()));
    EXPECT_TRUE(run.Button("challenge_01")->GetEnabled());
    EXPECT_EQ(0x7F80CFFFu, run.Marker("challenge_01")->GetImage()->GetColor());
    EXPECT_FALSE(run.Label("challenge_01")->IsActive());
    EXPECT_EQ(0x7FFFCF00u, run.Marker("gather_01")->GetImage()->GetColor());
    EXPECT_FALSE(run.Button("defense_01")->GetEnabled()) << "needs the gathering won too";
    EXPECT_FALSE(run.Button("multi_random_01")->IsActive()) << "a two-player map in a one-player game";
}
