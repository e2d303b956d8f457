// The campaign map in the menu's update: the picture's scroll edges at three interface widths, its
// size and alpha along the zoom, the fade rates and the clearing of the news when the fade-out ends,
// and the dressing of the level buttons, markers, labels and hint from the profiles.
#include "engine/core/Interpreter.h"
#include "engine/gui/Button.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/players/Profile.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
    ciImagePanel* Map() { return menu->GetMapBackground(); }
    cButton* Button(const char* level) { return dynamic_cast<cButton*>(Map()->FindChild(level)); }
    ciImagePanel* Marker(const std::string& level)
    {
        return dynamic_cast<ciImagePanel*>(Map()->FindChild(("xcomp_" + level).c_str()));
    }
    cText* Label(const std::string& level)
    {
        return dynamic_cast<cText*>(Map()->FindChild(("ztext_" + level).c_str()));
    }
    cText* Hint() { return menu->GetMapHint(); }

    cHeadlessGame headless;
    cMenuInterface* menu = nullptr;
    bool started = false;
};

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
    struct cCase
    {
        float rate;
        float step;
        float scale;
        std::uint32_t alpha;
        bool hidden;
    };
    // One after the other from the closed map: halfway in, out past 0, halfway in, in past 1.
    const cCase cases[] = {{1.0f, 0.5f, 3.171875f, 112, false},
                           {-1.0f, 0.6f, 5.171875f, 0, true},
                           {1.0f, 0.5f, 3.171875f, 112, false},
                           {1.0f, 0.6f, 1.171875f, 224, false}};
    for (const cCase& c : cases)
    {
        run.menu->SetMapZoomRate(c.rate);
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
    EXPECT_EQ(0.0f, run.menu->GetMapZoomRate());
    EXPECT_EQ(1.0f, run.menu->GetMapFadeRate());
}

TEST(MenuMapTest, OpeningTheMapWhileItClosesReversesTheZoomFromWhereItStands)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.Open(1.01f);
    run.menu->SetMode(cMenuInterface::mm_status);
    run.menu->Update(0.34f, 0.34f);
    EXPECT_EQ(-1.0f, run.menu->GetMapZoomRate()) << "faded out, zooming out";
    run.menu->Update(0.4f, 0.4f);
    EXPECT_NEAR(0.6f, run.menu->GetMapZoom(), 1e-5f);
    run.menu->SetMode(cMenuInterface::mm_map);
    run.menu->Update(0.1f, 0.1f);
    EXPECT_NEAR(0.7f, run.menu->GetMapZoom(), 1e-5f);
}

TEST(MenuMapTest, TheFadeRunsInOverASecondOutOverAThirdAndItsEndClearsTheNews)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.P0()->CompleteLevel("level_01", false);
    run.P0()->UnlockLevel("level_02");
    ASSERT_EQ(cString("level_01"), run.P0()->GetLastCompletedLevel());
    run.Open(0.5f);
    EXPECT_NEAR(0.5f, run.menu->GetMapFade(), 1e-5f);
    run.menu->Update(0.51f, 0.51f);
    EXPECT_EQ(1.0f, run.menu->GetMapFade());
    EXPECT_EQ(0.0f, run.menu->GetMapFadeRate());

    run.menu->SetMode(cMenuInterface::mm_status);
    EXPECT_EQ(-3.0f, run.menu->GetMapFadeRate());
    run.menu->Update(0.2f, 0.2f);
    EXPECT_NEAR(0.4f, run.menu->GetMapFade(), 1e-5f);
    EXPECT_LT(0, run.P0()->GetNewLevels().GetCount()) << "still shown";
    run.menu->Update(0.2f, 0.2f);
    EXPECT_EQ(0.0f, run.menu->GetMapFade());
    EXPECT_EQ(-1.0f, run.menu->GetMapZoomRate());
    EXPECT_EQ(0, run.P0()->GetNewLevels().GetCount());
    EXPECT_EQ(cString(""), run.P0()->GetLastCompletedLevel());
}

TEST(MenuMapTest, AFadeOutStartedWithTheMapClosedClearsTheNewsInTheNextFrame)
{
    cMapRun run(1600);
    ASSERT_TRUE(run.started);
    run.P0()->UnlockLevel("level_02");
    ASSERT_LT(0, run.P0()->GetNewLevels().GetCount());
    run.menu->SetMapFadeRate(-3.0f);
    run.menu->Update(0.02f, 0.02f);
    EXPECT_EQ(0, run.P0()->GetNewLevels().GetCount());
    EXPECT_EQ(0.0f, run.menu->GetMapFadeRate());
    EXPECT_EQ(-1.0f, run.menu->GetMapZoomRate());
}
