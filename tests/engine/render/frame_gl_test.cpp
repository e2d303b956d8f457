// A frame drawn for real (Mesa in software, SDL's offscreen driver): a lit, fogged, two-sided quad in
// a 3D layer (its triangles face away, so only the clockwise pass of its material shows it), and the
// blurred copy of that layer that "GAME/Blur" makes from a target layer, drawn by a later layer.
// Probe pixels decide; the frame is kept in artefacts/.
#include "engine/core/FileSystem.h"
#include "engine/core/ModuleTestSupport.h"
#include "engine/render/BlurMaterial.h"
#include "engine/render/Layer.h"
#include "engine/render/Light.h"
#include "engine/render/Model.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Screen.h"
#include "engine/scene/Body.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/GameWindow.h"
#include "support/FrameArtefact.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 240;

struct cLitVertex
{
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t color;
    float u, v;
};

struct cFlatVertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};

struct cRgb
{
    int r, g, b;
};

template <typename Vertex>
cModel* QuadModel(int vertexType, const Vertex (&vertices)[4], const char* material)
{
    auto* model = new cModel();
    model->SetVertexType(vertexType);
    model->SetVertexCapacity(4);
    model->SetVertexCount(4, true);
    std::memcpy(model->GetVertexData(), vertices, sizeof(vertices));
    const std::uint16_t indices[6] = {0, 1, 2, 3, 2, 1};
    model->SetIndexCount(0, 6, true);
    std::memcpy(model->GetIndexData(0), indices, sizeof(indices));
    model->SetPartMaterialByName(0, material);
    return model;
}

cRgb PixelAt(const std::vector<unsigned char>& rgba, int x, int y)
{
    const unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * ScreenWidth + x) * 4];
    return {pixel[0], pixel[1], pixel[2]};
}

TEST(FrameGlTest, LitFoggedTwoSidedQuadAndItsBlurredCopy)
{
    cConsoleCapture console;
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-frame-gl-"));
    folder.Enter();
    cFileSystem fileSystem;
    platform::SetTestDisplay({0, 0, 1280, 1024}, {});
    g_editorWnd = cEditorWindow();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 4);
    {
        cRenderer renderer;
        renderer.Init();
        renderer.InitDevice("Moltara", ScreenWidth, ScreenHeight, true);
        auto* device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        ASSERT_NE(nullptr, device);
        cResourceManager* resources = renderer.GetResourceManager();

        cMaterial* lit = resources->CreateMaterial("TEST/lit");
        lit->GetRenderStates().lighting = 1;
        lit->SetTwoSided(true);
        auto* blur = new cmatBlur();
        resources->AddMaterial(blur, "GAME/Blur");
        blur->Setup();

        // The world: a quad 10 units ahead on the left, lit head-on, half way into blue fog.
        cLight sun;
        sun.SetDirectional(0.0f, 0.0f, 1.0f, 1.0f);
        cArray<cLight*> lights;
        lights.Add(&sun);
        cLayer world;
        world.SetKey(128);
        world.SetLights(&lights);
        world.SetLinearFog(0xFF0000FFu, 0.0f, 20.0f);
        const std::uint32_t white = 0xFFFFFFFFu;
        const cLitVertex litQuad[4] = {{-3, -1, 10, 0, 0, -1, white, 0, 0}, {-0.5f, -1, 10, 0, 0, -1, white, 1, 0},
                                       {-3, 1, 10, 0, 0, -1, white, 0, 1}, {-0.5f, 1, 10, 0, 0, -1, white, 1, 1}};
        cBody* quad = world.CreateBody(QuadModel(VertexType::PositionNormalColorUv, litQuad, "TEST/lit"));
        world.SetUpdateBodies();

        // The load screen's layer: hidden, its target the blur's render target.
        cLayer loading;
        loading.SetKey(150);
        loading.SetEnabled(false);
        loading.SetTarget(blur->FindLocalTexture("rt"));

        // An overlay showing the blurred copy of the whole screen over the right half.
        cLayer overlay;
        overlay.SetKey(200);
        overlay.SetOrtho(ScreenWidth, ScreenHeight, 0.0f, 0.0f);
        overlay.SetFogOff();
        const cFlatVertex copyQuad[4] = {{160, 0, 0, white, 0, 0}, {320, 0, 0, white, 1, 0},
                                         {160, 240, 0, white, 0, 1}, {320, 240, 0, white, 1, 1}};
        cBody* copy = overlay.CreateBody(QuadModel(VertexType::PositionColorUv, copyQuad, "GAME/Blur"));
        overlay.SetUpdateBodies();

        renderer.AddLayer(&overlay);
        renderer.AddLayer(&loading);
        renderer.AddLayer(&world);
        // The history settles towards the copied frames by 1/32 a frame.
        for (int frame = 0; frame < 64; ++frame)
            renderer.RenderFrame(0.02f);
        device->ReadBackBuffer(rgba.data());
        EXPECT_TRUE(SaveFrameArtefact("FrameGlTest_LitFoggedTwoSidedQuadAndItsBlurredCopy", rgba, ScreenWidth, ScreenHeight));

        const cRgb quadCentre = PixelAt(rgba, 124, 120);
        EXPECT_NEAR(128, quadCentre.r, 12) << "lit to white, then half of the way into the blue fog";
        EXPECT_NEAR(128, quadCentre.g, 12);
        EXPECT_NEAR(255, quadCentre.b, 6);
        const cRgb background = PixelAt(rgba, 20, 20);
        EXPECT_EQ(0, background.r + background.g + background.b);

        // The copy of the quad's centre lies at (160 + 124 / 2, 120).
        const cRgb copied = PixelAt(rgba, 222, 120);
        EXPECT_GT(copied.b, 170) << "the blurred copy settles towards the frame";
        EXPECT_LT(copied.b, quadCentre.b);
        EXPECT_GT(copied.r, 40) << "with the quad's colour: blue over grey";
        EXPECT_LT(copied.r, copied.b - 60);
        EXPECT_NEAR(copied.r, copied.g, 2);
        const cRgb copiedBackground = PixelAt(rgba, 300, 20);
        EXPECT_LT(copiedBackground.r + copiedBackground.g + copiedBackground.b, 6);
        // Only the left half was copied: the overlay is drawn after the target layer's turn.
        const cRgb copiedOverlay = PixelAt(rgba, 300, 120);
        EXPECT_LT(copiedOverlay.r + copiedOverlay.g + copiedOverlay.b, 6);

        world.ClearBodies();
        overlay.ClearBodies();
        delete quad;
        delete copy;
    }
    platform::ClearTestDisplay();
}

} // namespace
