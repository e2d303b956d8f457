// The in-game interface's tooltip box and hint line on a quiet mission at W 1600, with the mouse
// moved as the window moves it: the tooltip of the item under the pointer with or without its box,
// the fade-out when the pointer leaves, the box kept on screen, no tooltip for two players, and each
// new hint of the level shown for ten seconds, once.
#include "engine/core/Interpreter.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "engine/render/Sprite.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/MissionFixture.h"

#include <string>

namespace
{
constexpr float Frame = 0.05f;

class GameInterfaceTooltipsTest : public cMissionFixture
{
protected:
    // A quiet mission in play with its slides over and a card in side 0's first slot.
    void Play(bool twoPlayer)
    {
        headless.Game().SetTwoPlayer(twoPlayer);
        WriteQuietLevel(headless);
        ASSERT_TRUE(Load(twoPlayer ? "LoadLevel multi_01" : "LoadLevel quiet_01"));
        hud->SetState(cGameInterface::hs_playing);
        card = headless.Game().FindBugInfo("ant");
        ASSERT_NE(nullptr, card);
        hud->GetChosenButton(0, 0)->SetBug(card);
        headless.RunFrames(120, Frame);
    }

    // The pointer at (x, y) (one unit is one pixel at W 1600) for n frames.
    void PointAt(int x, int y, int n = 1)
    {
        cInterfaceInput::GetInstance()->SetMousePixel(x, y);
        headless.RunFrames(n, Frame);
    }

    std::string Title() const { return static_cast<const char*>(hud->GetTooltipTitleText()->GetText()); }

    ceBugInfo* card = nullptr;
};

TEST_F(GameInterfaceTooltipsTest, ItemsShowTheirTooltipsWithOrWithoutTheBoxAndLeavingFadesThemOut)
{
    Play(false);
    const std::string name = static_cast<const char*>(cInterpreter::GetText(card->GetStringProperty("NameText")));
    const std::string hive = static_cast<const char*>(cInterpreter::GetText("TOOLTIP_HIVESTATUS"));

    PointAt(76, 156, 10);
    EXPECT_EQ(name, Title()) << "the buy button's tooltip";
    EXPECT_FALSE(hud->GetTooltipBack()->IsActive()) << "no box for a buy button in play";

    // Straight on to the hive panel: its tooltip at once, no fade-out between.
    PointAt(150, 1110);
    EXPECT_EQ(hive, Title());
    EXPECT_TRUE(hud->GetTooltipBack()->IsActive());
    headless.RunFrames(10, Frame);
    EXPECT_TRUE(NearColour(0x80000000u, hud->GetTooltipBack()->GetImage()->GetColor()));

    // Over empty screen the tooltip fades out in 0.3 s, then the texts are empty and the box gone.
    PointAt(800, 600, 4);
    EXPECT_EQ(hive, Title()) << "fading";
    PointAt(800, 600, 4);
    EXPECT_EQ("", Title());
    EXPECT_EQ(cString(""), hud->GetTooltipBodyText()->GetText());
    EXPECT_FALSE(hud->GetTooltipBack()->IsActive());

    // During the choice the buttons' tooltips have the box.
    hud->SetState(cGameInterface::hs_choosebugs);
    headless.RunFrames(100, Frame);
    PointAt(76, 156, 2);
    EXPECT_EQ(name, Title());
    EXPECT_TRUE(hud->GetTooltipBack()->IsActive());
}

TEST_F(GameInterfaceTooltipsTest, TheBoxStaysOnScreenNearTheLowerRightCorner)
{
    Play(false);
    PointAt(1590, 1190, 10);
    ASSERT_EQ(std::string(static_cast<const char*>(cInterpreter::GetText("TOOLTIP_EHIVESTATUS"))), Title());
    ciImagePanel* box = hud->GetTooltipBack();
    EXPECT_LE(box->GetX() + box->GetWidth(), W - 28.0f);
    EXPECT_LE(box->GetY() + box->GetHeight(), 1156.0f);
    EXPECT_GT(box->GetWidth(), 20.0f) << "sized by the laid-out texts";
}

TEST_F(GameInterfaceTooltipsTest, TwoPlayersSeeNoTooltip)
{
    Play(true);
    PointAt(150, 1110, 10);
    EXPECT_EQ("", Title());
}

TEST_F(GameInterfaceTooltipsTest, AHintShowsTenSecondsOnceAndAgainAfterTheIntro)
{
    WriteQuietLevel(headless);
    ASSERT_TRUE(Load("LoadLevel quiet_01"));
    hud->SetState(cGameInterface::hs_playing);
    cModule::Execute(Level(), "addhint HINT_LVL01_A");
    const cString first = cInterpreter::GetText("HINT_LVL01_A");
    const cString second = cInterpreter::GetText("HINT_LVL01_B");
    auto frame = [&](float dt) {
        Level()->Update(dt);
        hud->Update(dt, dt);
    };
    frame(0.5f);
    ASSERT_EQ(first, Level()->GetCurrentHint());
    EXPECT_EQ(first, hud->GetHintText()->GetText());

    // The level moves on to another hint within the first one's 10 s: the first stays.
    cModule::Execute(Level(), "removehint HINT_LVL01_A");
    cModule::Execute(Level(), "addhint HINT_LVL01_B");
    frame(0.5f);
    ASSERT_EQ(second, Level()->GetCurrentHint());
    for (int i = 0; i < 18; ++i)
        frame(0.5f);
    EXPECT_EQ(first, hud->GetHintText()->GetText()) << "9.5 s";
    frame(0.5f);
    EXPECT_EQ(first, hud->GetHintText()->GetText()) << "10 s: it fades out";
    frame(0.5f);
    EXPECT_EQ(second, hud->GetHintText()->GetText()) << "the next frame shows the new one";
    EXPECT_TRUE(NearColour(0xCFFFFFFFu, (frame(0.5f), hud->GetHintText()->GetStyle().colors.top)));

    // Its 10 s and the 2 s fade over, the same hint is not shown again.
    for (int i = 0; i < 30; ++i)
        frame(0.5f);
    EXPECT_EQ(second, hud->GetHintText()->GetText());
    EXPECT_EQ(0u, hud->GetHintText()->GetStyle().colors.top >> 24) << "faded, not shown again";

    // A new mission's intro forgets it, so the hint still selected shows again.
    RestartIntro();
    hud->SetState(cGameInterface::hs_playing);
    frame(0.1f);
    EXPECT_EQ(second, hud->GetHintText()->GetText());
    frame(0.25f);
    EXPECT_NE(0u, hud->GetHintText()->GetStyle().colors.top >> 24);
}
} // namespace
