// The load screen drawn for real (Mesa in software, SDL's offscreen driver) while the game loads its
// sample level: during the load it shows the walking ant on the colour of the loading fade under its
// blurred picture; once the game state is reached the world's picture is seen as it is, with nothing
// of the blur over it. Both frames are kept in artefacts/.
#include "engine/scene/Body.h"
#include "game/screens/LoadScreen.h"
#include "game/support/HeadlessGame.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

constexpr int Width = 1600;
constexpr int Height = 1200;

cRgb At(const std::vector<unsigned char>& rgba, int x, int y)
{
    return PixelAt(rgba, Width, x, y);
}

// The pixels of the box whose red, green and blue all lie below the limit.
int DarkPixels(const std::vector<unsigned char>& rgba, int x0, int y0, int x1, int y1, int limit)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const cRgb c = At(rgba, x, y);
            count += c.r < limit && c.g < limit && c.b < limit ? 1 : 0;
        }
    return count;
}

// The pixels of the box that differ from the other frame's by more than 20 in red, green or blue.
int ChangedPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int x0, int y0, int x1,
                  int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const cRgb p = At(a, x, y);
            const cRgb q = At(b, x, y);
            count += std::abs(p.r - q.r) > 20 || std::abs(p.g - q.g) > 20 || std::abs(p.b - q.b) > 20 ? 1 : 0;
        }
    return count;
}

} // namespace

TEST(LoadScreenGlTest, TheAntOnTheBlurredLoadingPictureThenTheWorldUnblurred)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.SetInterfaceWidth(Width);
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    // The start-up's fade from black is over.
    headless.RunFrames(150, 0.02f);

    cModule::Execute(&game, "LoadLevel level_01");
    for (int frame = 0; frame < 500 && game.GetFadeState() != cGame::fs_loading; ++frame)
        headless.RunFrames(1, 0.02f);
    ASSERT_EQ(cGame::fs_loading, game.GetFadeState());
    // A few frames into the load: the fader lightens off the load screen while the world loads.
    headless.RunFrames(4, 0.02f);
    ASSERT_EQ(cGame::fs_loading, game.GetFadeState());
    const std::vector<unsigned char> loading = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, loading.size());
    EXPECT_TRUE(SaveFrameArtefact("LoadScreenGlTest_Loading", loading, Width, Height));
    // The fade's brown, brightened by the blurred picture of the last frames that lies over it.
    const cRgb corner = At(loading, 1500, 1100);
    EXPECT_GE(corner.r, 0x30);
    EXPECT_GE(corner.g, 0x20);
    EXPECT_GT(corner.r, corner.b);
    // The black ant walks below the middle; nothing else on the picture is that dark.
    const int antX0 = Width / 2 - 200;
    const int antY0 = Height / 2 - 150;
    const int antX1 = Width / 2 + 200;
    const int antY1 = Height / 2 + 250;
    EXPECT_GT(DarkPixels(loading, antX0, antY0, antX1, antY1, 40), 300);
    EXPECT_EQ(0, DarkPixels(loading, 1000, 100, 1400, 400, 40));

    // Frames go on during the load: a later frame of the same load shows the ant in another pose.
    headless.RunFrames(4, 0.02f);
    ASSERT_EQ(cGame::fs_loading, game.GetFadeState());
    EXPECT_GT(ChangedPixels(headless.ReadFrame(), loading, antX0, antY0, antX1, antY1), 20);

    ASSERT_TRUE(headless.FinishJobs(0.02f));
    for (int frame = 0; frame < 500 && game.GetFadeState() != cGame::fs_game; ++frame)
        headless.RunFrames(1, 0.02f);
    ASSERT_EQ(cGame::fs_game, game.GetFadeState());
    headless.RunFrames(50, 0.02f);
    const std::vector<unsigned char> loaded = headless.ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("LoadScreenGlTest_Loaded", loaded, Width, Height));
    // The world, not the load screen: no ant, and nowhere the fade's brown.
    EXPECT_EQ(0, DarkPixels(loaded, antX0, antY0, antX1, antY1, 12));
    for (const auto& probe : {std::pair<int, int>{40, 40}, {Width / 2, Height / 2 + 50}, {Width - 40, Height - 40}})
    {
        const cRgb c = At(loaded, probe.first, probe.second);
        EXPECT_GT(std::abs(c.r - 0x30) + std::abs(c.g - 0x20) + std::abs(c.b - 0x00), 30)
            << probe.first << ", " << probe.second;
    }
    // Unblurred: with the blurred picture laid over it the same view looks otherwise.
    cBody* picture = game.GetLoadScreen()->GetPictureBody();
    picture->SetDisabled(false);
    headless.RunFrames(1, 0.02f);
    const std::vector<unsigned char> blurred = headless.ReadFrame();
    picture->SetDisabled(true);
    EXPECT_GT(ChangedPixels(blurred, loaded, 0, 0, Width, Height), Width * Height / 4);
}
