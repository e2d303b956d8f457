// The sample bug drawn for real (Mesa in software, SDL's offscreen driver): the generated mite loaded
// from its text files with its walk and death animations, lit in a 3D layer, seen from above and the
// side. Probe pixels decide: the thorax's centre shows the lit shell, the background stays clear,
// walking moves the legs on screen, and dying turns the bug over. The frames are kept in artefacts/.
#include "engine/core/FileSystem.h"
#include "engine/core/ModuleTestSupport.h"
#include "engine/render/AnimatedObject.h"
#include "engine/render/Layer.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/Body.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/GameWindow.h"
#include "support/FileContents.h"
#include "support/FrameArtefact.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 240;

using Frame = std::vector<unsigned char>;

struct cPixel
{
    int x, y;
};

// Where a world point lands on the screen under the layer's projection (its view is the identity).
cPixel Project(cLayer& layer, const cVector3& point)
{
    const float* m = layer.GetProjection().m;
    const float x = point.x * m[0] + point.y * m[4] + point.z * m[8] + m[12];
    const float y = point.x * m[1] + point.y * m[5] + point.z * m[9] + m[13];
    const float w = point.x * m[3] + point.y * m[7] + point.z * m[11] + m[15];
    return {static_cast<int>((x / w + 1.0f) * 0.5f * ScreenWidth), static_cast<int>((1.0f - y / w) * 0.5f * ScreenHeight)};
}

const unsigned char* PixelAt(const Frame& rgba, cPixel p)
{
    return &rgba[(static_cast<std::size_t>(p.y) * ScreenWidth + p.x) * 4];
}

bool Covered(const Frame& rgba, std::size_t i)
{
    return rgba[i] + rgba[i + 1] + rgba[i + 2] > 24;
}

int CoveredPixels(const Frame& rgba)
{
    int count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        count += Covered(rgba, i) ? 1 : 0;
    return count;
}

int ChangedPixels(const Frame& a, const Frame& b)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        count += Covered(a, i) != Covered(b, i) ? 1 : 0;
    return count;
}

TEST(SkinnedModelGlTest, TheSampleMiteWalksAndDies)
{
    cConsoleCapture console;
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-skinned-gl-"));
    for (const char* file : {"Models/Bugs/mite.z3dt", "Models/Bugs/mite_walk.zant", "Models/Bugs/mite_death.zant",
                             "Textures/white.ztx"})
        WriteFile(folder.Path() + "/Data/" + file, ReadFile(std::string(ZARN_RUN_DATA) + "/" + file));
    folder.Enter();
    cFileSystem fileSystem;
    platform::SetTestDisplay({0, 0, 1280, 1024}, {});
    g_editorWnd = cEditorWindow();
    {
        cRenderer renderer;
        renderer.Init();
        renderer.InitDevice("Moltara", ScreenWidth, ScreenHeight, true);
        auto* device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        ASSERT_NE(nullptr, device);

        // The bug 3.5 units ahead, seen from the side and tilted towards the camera (which looks along +z,
        // down onto a bug standing in the world's frame).
        cBody* holder = new cBody();
        holder->GetLocalMatrix().RotateX(0.5f);
        holder->GetLocalMatrix().RotateY(1.3f);
        holder->SetPositionXYZ(0.0f, -0.3f, 3.5f);
        cBody* flank = new cBody();
        const float flankTurn[9] = {-1, 0, 0, 0, 0, -1, 0, -1, 0};
        flank->GetLocalMatrix().Set(flankTurn, cVector3(0.0f, 0.0f, 0.0f));
        holder->AttachChild(flank);
        auto* mite = new cAnimatedObject();
        flank->AttachChild(mite);
        mite->LoadModel(1.0f, 0xFFFFFFFFu, "Bugs/mite");
        mite->LoadAnimation(0, true, 1.0f, "Bugs/mite_walk");
        mite->LoadAnimation(1, false, 1.0f, "Bugs/mite_death");
        for (const cLoggedLine& line : console.Lines())
            EXPECT_NE("ANIMATEDOBJECT", line.sourceType) << line.text;
        mite->SetAnimation(0);

        cLight sun;
        sun.SetDirectional(0.3f, -0.6f, 1.0f, 1.0f);
        cArray<cLight*> lights;
        lights.Add(&sun);
        cLayer world;
        world.SetKey(128);
        world.SetLights(&lights);
        world.AddBody(holder);
        world.SetUpdateBodies();
        renderer.AddLayer(&world);

        auto frameAt = [&](const char* name) {
            Frame rgba(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 4);
            device->ReadBackBuffer(rgba.data());
            EXPECT_TRUE(SaveFrameArtefact(std::string("SkinnedModelGlTest_TheSampleMiteWalksAndDies_") + name, rgba,
                                          ScreenWidth, ScreenHeight));
            return rgba;
        };

        renderer.RenderFrame(0.01f);
        const Frame first = frameAt("walk0");
        const cPixel thorax = Project(world, mite->FindBone("Thorax")->GetWorldPosition());
        ASSERT_TRUE(thorax.x > 0 && thorax.x < ScreenWidth && thorax.y > 0 && thorax.y < ScreenHeight);
        const unsigned char* shell = PixelAt(first, thorax);
        EXPECT_GT(shell[0], 40) << "the lit shell at the thorax";
        EXPECT_GT(shell[0], shell[2]) << "a brown shell: more red than blue";
        const unsigned char* corner = PixelAt(first, {4, 4});
        EXPECT_EQ(0, corner[0] + corner[1] + corner[2]);
        const int area = CoveredPixels(first);
        EXPECT_GT(area, ScreenWidth * ScreenHeight / 50);
        EXPECT_LT(area, ScreenWidth * ScreenHeight / 2);

        // A quarter of the walk cycle later the legs stand elsewhere.
        for (int i = 0; i < 5; ++i)
            renderer.RenderFrame(0.05f);
        const Frame walking = frameAt("walk1");
        EXPECT_GT(ChangedPixels(first, walking), 100);

        // Dying rolls the bug onto its back.
        mite->PlayAnimation(1, 0.2f);
        for (int i = 0; i < 30; ++i)
            renderer.RenderFrame(0.05f);
        const Frame dead = frameAt("dead");
        EXPECT_GT(ChangedPixels(walking, dead), 300);
        EXPECT_EQ(1, mite->GetLoopCount());

        world.ClearBodies();
        delete holder;
    }
    platform::ClearTestDisplay();
}

} // namespace
