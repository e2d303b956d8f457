// Bug buttons of every kind drawn for real over the running mission's interface: each kind but the
// hidden one changes the picture where it stands, a locked button is dark and a rescued one bright.
// The frame is kept in artefacts/.
#include "engine/core/Module.h"
#include "game/players/BugInfo.h"
#include "game/screens/BugButton.h"
#include "game/screens/GameInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int Width = 1600;
constexpr int Height = 1200;
constexpr int Kinds = 9;

cRgb At(const std::vector<unsigned char>& rgba, int x, int y)
{
    return PixelAt(rgba, Width, x, y);
}

// The centre of the button of kind k in the row.
int CentreX(int k)
{
    return 100 + 160 * k + 59;
}
constexpr int CentreY = 500 + 59;
// A point of the bug picture's coloured disc up and right of the centre, beside the bug drawn on it.
constexpr int FaceX = 16;
constexpr int FaceY = -20;
} // namespace

TEST(BugButtonGlTest, EveryKindOverTheInterface)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.SetInterfaceWidth(Width);
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    cModule::Execute(&game, "LoadLevel level_01");
    ASSERT_TRUE(headless.FinishJobs(0.02f));
    for (int frame = 0; frame < 500 && game.GetFadeState() != cGame::fs_game; ++frame)
        headless.RunFrames(1, 0.02f);
    ASSERT_EQ(cGame::fs_game, game.GetFadeState());
    cGameInterface* hud = game.GetWorld()->GetInterface();
    ceBugInfo* card = game.FindBugInfo("ant");
    ASSERT_NE(nullptr, card);

    std::vector<ciBugButton*> buttons;
    for (int k = 0; k < Kinds; ++k)
    {
        auto* button = ZNEW ciBugButton();
        hud->AttachChild(button);
        button->SetIPosition(static_cast<float>(100 + 160 * k), 500.0f);
        button->SetBug(card);
        button->kind = k;
        buttons.push_back(button);
    }
    headless.RunFrames(80, 0.02f); // the reveal fade is full after a second
    const std::vector<unsigned char> shown = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, shown.size());
    EXPECT_TRUE(SaveFrameArtefact("BugButtonGlTest_EveryKind", shown, Width, Height));

    for (ciBugButton* button : buttons)
        button->SetDisabled(true);
    headless.RunFrames(1, 0.02f);
    const std::vector<unsigned char> bare = headless.ReadFrame();

    for (int k = 0; k < Kinds; ++k)
    {
        const int change = ColourDifference(At(shown, CentreX(k) + FaceX, CentreY + FaceY),
                                            At(bare, CentreX(k) + FaceX, CentreY + FaceY));
        if (k == ciBugButton::bb_hidden)
            EXPECT_LT(change, 12) << "a hidden button shows nothing";
        else
            EXPECT_GT(change, 12) << "kind " << k;
    }
    const cRgb locked = At(shown, CentreX(ciBugButton::bb_locked) + FaceX, CentreY + FaceY);
    const cRgb rescued = At(shown, CentreX(ciBugButton::bb_rescued) + FaceX, CentreY + FaceY);
    EXPECT_LT(locked.r + locked.g + locked.b, 3 * 0x50);
    EXPECT_GT(rescued.r + rescued.g + rescued.b, locked.r + locked.g + locked.b + 90);
}
