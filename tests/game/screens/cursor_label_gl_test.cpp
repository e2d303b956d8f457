// The pointer over an enemy bug in a mission drawn for real at W 1600: the bug's health marker shows
// around it (and is gone once the pointer has left it) and the cursor label with the bug's name and
// health stands beside the pointer; the frame with the pointer over the bug is kept in artefacts/.
#include "engine/gui/InterfaceInput.h"
#include "engine/gui/Text.h"
#include "game/bugs/Bug.h"
#include "game/screens/GameInterface.h"
#include "game/screens/MissionFixture.h"
#include "game/support/HeadlessGame.h"
#include "game/support/WorldPointer.h"
#include "game/world/GameWorld.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int Width = 1600;
constexpr int Height = 1200;
constexpr float Frame = 0.02f;

// Pixels of the rectangle that differ clearly between the two frames.
int ChangedPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int left, int top,
                  int right, int bottom)
{
    int changed = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            changed += ColourDifference(PixelAt(a, Width, x, y), PixelAt(b, Width, x, y)) > 60 ? 1 : 0;
    return changed;
}

// Pixels within 30 of the point whose red stands clearly over their green: an enemy's marker is a
// red disc around the bug, the grass is green and the ant alone is small.
int ReddishPixelsAround(const std::vector<unsigned char>& rgba, const cVector3& point)
{
    int reddish = 0;
    const int cx = static_cast<int>(point.x);
    const int cy = static_cast<int>(point.y);
    for (int y = cy - 30; y < cy + 30; ++y)
        for (int x = cx - 30; x < cx + 30; ++x)
        {
            const cRgb c = PixelAt(rgba, Width, x, y);
            reddish += c.r > c.g + 30 ? 1 : 0;
        }
    return reddish;
}
} // namespace

TEST(CursorLabelGlTest, ThePointerOverABugShowsItsMarkerAndTheLabel)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.SetInterfaceWidth(Width);
    ASSERT_TRUE(headless.Start());
    WriteQuietLevel(headless);
    cGame& game = headless.Game();
    cModule::Execute(&game, "LoadLevel quiet_01");
    ASSERT_TRUE(headless.FinishJobs(Frame));
    cGameWorld* world = game.GetWorld();
    cGameInterface* hud = world->GetInterface();
    for (int frame = 0; frame < 500 && hud->GetState() != cGameInterface::hs_playing; ++frame)
        headless.RunFrames(1, 0.05f);
    ASSERT_EQ(cGameInterface::hs_playing, hud->GetState());

    ceBug* bug = world->SpawnBug("ant", 1, 0, false, true);
    ASSERT_NE(nullptr, bug);
    bug->SetPosition(cVector3(0.0f, -50.0f, 0.0f));
    for (int frame = 0; frame < 100 && world->GetHoveredEntity() != bug; ++frame)
    {
        PutMouseOver(*world, bug);
        headless.RunFrames(1, Frame);
    }
    ASSERT_EQ(bug, world->GetHoveredEntity());
    // The bug shows the marker from its next update on.
    PutMouseOver(*world, bug);
    headless.RunFrames(1, Frame);
    ASSERT_EQ(bug, world->GetHoveredEntity());
    cText* label = hud->GetCursorLabel();
    EXPECT_TRUE(label->IsActive());
    // Children are drawn in name order: the label comes last, over the hint line and the banners.
    const cSearchList& items = hud->GetChildren();
    EXPECT_EQ(label, items.GetAt(items.GetCount() - 1));
    EXPECT_STREQ("Ant\n100%", label->GetText());
    cInterfaceInput* input = cInterfaceInput::GetInstance();
    // One interface unit is one pixel at W 1600.
    const cVector3 pointer = input->GetMousePosition();
    const std::vector<unsigned char> over = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, over.size());
    EXPECT_TRUE(SaveFrameArtefact("CursorLabelGlTest_PointerOverABug", over, Width, Height));

    // The pointer just beside the bug, once the marker's tenth of a second has run out.
    input->SetMousePixel(static_cast<int>(pointer.x) - 150, static_cast<int>(pointer.y));
    headless.RunFrames(20, Frame);
    EXPECT_EQ(nullptr, world->GetHoveredEntity());
    EXPECT_FALSE(label->IsActive());
    const std::vector<unsigned char> beside = headless.ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("CursorLabelGlTest_PointerBesideABug", beside, Width, Height));
    PutMouseOver(*world, bug);
    const cVector3 bugBeside = input->GetMousePosition();
    EXPECT_GT(ReddishPixelsAround(over, pointer), 2 * ReddishPixelsAround(beside, bugBeside)) << "the marker";

    // Back over the bug's place without the bug: no label there.
    input->SetMousePixel(static_cast<int>(pointer.x), static_cast<int>(pointer.y));
    world->DespawnEntity(bug->GetName());
    headless.RunFrames(1, Frame);
    EXPECT_FALSE(label->IsActive());
    const std::vector<unsigned char> gone = headless.ReadFrame();
    const int x = static_cast<int>(pointer.x);
    const int y = static_cast<int>(pointer.y);
    EXPECT_GT(ChangedPixels(over, gone, x + 48, y + 8, x + 200, y + 90), 200) << "the label beside the pointer";
}
