// The load screen drawn for real (Mesa in software, SDL's offscreen driver) in the game: while the
// loading state is reached it shows the walking ant on the colour of the loading fade under its
// blurred picture; once the game state is reached the world's picture is seen as it is, with nothing
// of the blur over it. Both frames are kept in artefacts/.
#include "engine/render/Layer.h"
#include "game/screens/LoadScreen.h"
#include "game/support/HeadlessGame.h"
#include "game/world/GameWorld.h"
#include "support/FrameArtefact.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{

constexpr int Width = 1600;
constexpr int Height = 1200;

struct cRgb
{
    int r, g, b;
};

cRgb At(const std::vector<unsigned char>& rgba, int x, int y)
{
    const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
    return {p[0], p[1], p[2]};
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

// Frames of 0.02 s until the reached state is `state` and the fade over it has cleared.
void FadeTo(cHeadlessGame& headless, int state)
{
    headless.Game().SetFadeState(state);
    for (int frame = 0; frame < 200 && headless.Game().GetFadeState() != state; ++frame)
        headless.RunFrames(1, 0.02f);
    ASSERT_EQ(state, headless.Game().GetFadeState());
    headless.RunFrames(50, 0.02f);
}

} // namespace

TEST(LoadScreenGlTest, TheAntOnTheBlurredLoadingPictureThenTheWorldUnblurred)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.SetInterfaceWidth(Width);
    ASSERT_TRUE(headless.Start());
    // The world's picture: its layer cleared to a blue that neither the ant nor the fade has.
    cGameWorld* world = headless.Game().GetWorld();
    world->CreatePrototypes();
    // Live as after a load: the world's own frames keep its layer on while the game screen shows.
    world->SetupAfterLoad();
    world->GetLayer()->SetEnabled(true);
    world->GetLayer()->SetClearColor(0xFF2060C0u);
    const cRgb worldBlue = {0x20, 0x60, 0xC0};
    // The start-up's fade from black is over.
    headless.RunFrames(150, 0.02f);

    FadeTo(headless, cGame::fs_loading);
    const std::vector<unsigned char> loading = headless.ReadFrame();
    ASSERT_EQ(static_cast<std::size_t>(Width) * Height * 4, loading.size());
    EXPECT_TRUE(SaveFrameArtefact("LoadScreenGlTest_Loading", loading, Width, Height));
    // The fade's brown, brightened by the blurred picture of the last frames that lies over it.
    const cRgb corner = At(loading, 1500, 1100);
    EXPECT_GE(corner.r, 0x30);
    EXPECT_GE(corner.g, 0x20);
    EXPECT_GT(corner.r + corner.g + corner.b, 0x30 + 0x20 + 10) << corner.r << " " << corner.g << " " << corner.b;
    // The black ant walks below the middle; nothing else on the picture is that dark.
    const int antPixels = DarkPixels(loading, Width / 2 - 200, Height / 2 - 150, Width / 2 + 200, Height / 2 + 250, 40);
    EXPECT_GT(antPixels, 300);
    EXPECT_EQ(0, DarkPixels(loading, 1000, 100, 1400, 400, 40));
    // It walks: a later frame of the same load shows another pose.
    headless.RunFrames(7, 0.02f);
    const std::vector<unsigned char> later = headless.ReadFrame();
    int changed = 0;
    for (int y = Height / 2 - 150; y < Height / 2 + 250; ++y)
        for (int x = Width / 2 - 200; x < Width / 2 + 200; ++x)
            changed += std::abs(At(later, x, y).r - At(loading, x, y).r) > 20 ? 1 : 0;
    EXPECT_GT(changed, 20);

    FadeTo(headless, cGame::fs_game);
    const std::vector<unsigned char> loaded = headless.ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("LoadScreenGlTest_Loaded", loaded, Width, Height));
    for (const auto& probe : {std::pair<int, int>{40, 40}, {Width / 2, Height / 2 + 50}, {Width - 40, Height - 40}})
    {
        const cRgb c = At(loaded, probe.first, probe.second);
        EXPECT_NEAR(worldBlue.r, c.r, 3) << probe.first << ", " << probe.second;
        EXPECT_NEAR(worldBlue.g, c.g, 3) << probe.first << ", " << probe.second;
        EXPECT_NEAR(worldBlue.b, c.b, 3) << probe.first << ", " << probe.second;
    }
}
