// The sample world "Worlds/editortest" in edit mode, drawn for real (Mesa in software, SDL's
// offscreen driver) through the world's camera looking straight down: the two grids, the handles'
// rings and facing markers, the red connection lines and the labels.
#include "EditorTestWorld.h"
#include "support/FrameArtefact.h"

#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"
#include "platform/gfx/GlDevice.h"

#include <cstdlib>
#include <functional>

namespace
{

struct cPixel
{
    int r, g, b;
};

class EditorGlTest : public EditorTestWorld
{
protected:
    static constexpr int Width = cHeadlessGame::ScreenWidth;
    static constexpr int Height = cHeadlessGame::ScreenHeight;

    // The game inside the external editor: its start script loads the sample world on the job
    // thread, and the frames then fade the game screen in.
    void SetUp() override
    {
        headless.UseGl();
        ASSERT_TRUE(headless.UseEditor());
        ASSERT_TRUE(headless.Start());
        world = headless.Game().GetWorld();
        editor = headless.Game().GetEditor();
        device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        ASSERT_NE(nullptr, device);
        ASSERT_TRUE(headless.FinishJobs());
        headless.RunFrames(10, 0.5f);
        ASSERT_TRUE(headless.ReachGameScreen(0.5f));
        ASSERT_NE(nullptr, world->FindChild("WayPoint0"));
    }

    // Where a point of the world lands on the screen, through the world layer's view and projection.
    void ToScreen(float x, float y, int* px, int* py)
    {
        cLayer* layer = world->GetLayer();
        const float in[4] = {x, y, 0.0f, 1.0f};
        float eye[4] = {0, 0, 0, 0}, clip[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                eye[c] += in[r] * layer->GetView().m[r * 4 + c];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                clip[c] += eye[r] * layer->GetProjection().m[r * 4 + c];
        *px = static_cast<int>((clip[0] / clip[3] + 1.0f) * 0.5f * Width);
        *py = static_cast<int>((1.0f - clip[1] / clip[3]) * 0.5f * Height);
    }

    // Frames of the game in edit mode, seen through the world's camera: 200 units above the origin
    // (the third coordinate grows downwards), looking straight down with world x to the right and
    // world y upward, as the labels read. The editor holds the camera where it is put.
    std::vector<unsigned char> Frame()
    {
        headless.RunFrames(1, 0.02f);
        world->GetCamera()->SetPosition(cVector3(0.0f, 0.0f, -200.0f));
        headless.RunFrames(3, 0.02f);
        std::vector<unsigned char> rgba(static_cast<std::size_t>(Width) * Height * 4);
        device->ReadBackBuffer(rgba.data());
        return rgba;
    }

    static cPixel At(const std::vector<unsigned char>& rgba, int x, int y)
    {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * Width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // Whether some pixel within radius of the ground point (x, y) passes the test.
    bool Near(const std::vector<unsigned char>& rgba, float x, float y, int radius,
              const std::function<bool(cPixel)>& test)
    {
        int cx = 0, cy = 0;
        ToScreen(x, y, &cx, &cy);
        for (int py = cy - radius; py <= cy + radius; ++py)
        {
            for (int px = cx - radius; px <= cx + radius; ++px)
            {
                if (px >= 0 && py >= 0 && px < Width && py < Height && test(At(rgba, px, py)))
                    return true;
            }
        }
        return false;
    }

    static bool Close(cPixel p, cPixel q, int tolerance)
    {
        return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
    }

    platform::cGlDevice* device = nullptr;
};

} // namespace

TEST_F(EditorGlTest, TheSampleWorldInEditModeShowsGridsRingsMarkersLinesAndLabels)
{
    Run("EditMode 1");
    const std::vector<unsigned char> rgba = Frame();
    EXPECT_TRUE(SaveFrameArtefact("EditorGlTest.SampleWorldInEditMode", rgba, Width, Height));

    auto is = [](cPixel want, int tolerance) { return [=](cPixel p) { return Close(p, want, tolerance); }; };
    // The main grid outside the support grid: every fifth line light, the others dark.
    EXPECT_TRUE(Near(rgba, 100.0f, 65.0f, 2, is({0x50, 0x50, 0x50}, 8))) << "highlighted main line";
    EXPECT_TRUE(Near(rgba, 90.0f, 65.0f, 2, is({0x30, 0x30, 0x30}, 8))) << "main line";
    EXPECT_TRUE(Near(rgba, 95.0f, 65.0f, 0, is({0, 0, 0}, 4))) << "between the main lines";
    // The support grid, one unit apart, in blue.
    EXPECT_TRUE(Near(rgba, -44.0f, 44.5f, 2, is({0x20, 0x20, 0x50}, 8))) << "support line";
    // The facing marker at an entity of no special kind is opaque light green; its ring glows green.
    EXPECT_TRUE(Near(rgba, 40.0f, 30.0f, 1, is({0x80, 0xFF, 0x80}, 24))) << "flower's marker";
    // The hexagon's flat side lies across the x axis, at 3.5 x cos 30 degrees.
    EXPECT_TRUE(Near(rgba, 43.0f, 30.0f, 3, [](cPixel p) { return p.g > 90 && p.g > p.r + 30 && p.g > p.b + 30; }))
        << "flower's ring";
    // The start's red lines towards the two waypoints.
    EXPECT_TRUE(Near(rgba, -30.0f, -10.0f, 3, [](cPixel p) { return p.r > 150 && p.g < 80 && p.b < 80; }))
        << "line to WayPoint0";
    EXPECT_TRUE(Near(rgba, -10.0f, -10.0f, 3, [](cPixel p) { return p.r > 150 && p.g < 80 && p.b < 80; }))
        << "line to WayPoint1";
    // The label below the flower (its lines advance towards -y), in the handle's green.
    bool labelled = false;
    for (float x = 34.0f; x <= 46.0f && !labelled; x += 1.0f)
        labelled = Near(rgba, x, 30.0f - 5.5f, 3, [](cPixel p) { return p.g > 60 && p.g > p.r + 20 && p.g > p.b + 20; });
    EXPECT_TRUE(labelled) << "label";
}

TEST_F(EditorGlTest, TheRenderTargetOfTheStartScriptOutlivesTheWorldLoadAndReachesTheEditor)
{
    // The start script made it before the world load, whose clean-up frees what nothing holds.
    Run("GetScreen");
    ASSERT_TRUE(headless.Editor()->WaitFor("image 128 128"));
    const std::string pixels = headless.Editor()->BlocksNamed("image 128 128")[0].payload;
    ASSERT_EQ(65536u, pixels.size());
    // Blue, green, red, alpha of the start script's FF00FF00.
    EXPECT_EQ(std::string("\x00\xFF\x00\xFF", 4), pixels.substr(0, 4));
    EXPECT_EQ(std::string("\x00\xFF\x00\xFF", 4), pixels.substr(65532, 4));
}
