// Particle systems drawn for real (Mesa in software, SDL's offscreen driver) through a 3D layer of the
// renderer: grains of a 2 x 2 texture atlas turned to face a tilted camera, and a half-transparent flow
// particle blended over the layer's clear colour, each where the camera's projection puts it.
#include "GlRendererTestSupport.h"
#include "support/FrameArtefact.h"

#include "engine/render/Layer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleFlow.h"
#include "engine/render/ParticleGrains.h"
#include "engine/render/ParticlePointEmitter.h"
#include "engine/render/ResourceManager.h"
#include "engine/render/Texture.h"
#include "engine/scene/Body.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

class ParticleGlTest : public GlRendererTest
{
protected:
    void SetUp() override
    {
        GlRendererTest::SetUp();
        ASSERT_NE(nullptr, device);
        layer = new cLayer();
        layer->SetUpdateBodies();
        layer->SetClearColor(0xFF404040u);
        renderer->AddLayer(layer);
        PlaceCamera();
    }

    void TearDown() override
    {
        for (cBody* body : bodies)
            delete body;
        delete layer;
        GlRendererTest::TearDown();
    }

    // A camera 200 units back from the origin, looking 20 degrees down towards it (z is up), so that
    // quads lying in the world's x-y plane would be squashed to a third of their height.
    void PlaceCamera()
    {
        const float tilt = 20.0f * 3.14159265f / 180.0f;
        forward = cVector3(0.0f, std::cos(tilt), -std::sin(tilt));
        up = cVector3(0.0f, std::sin(tilt), std::cos(tilt));
        right = up.Cross(forward);
        eye = forward * -200.0f;
        cMatrix4 camera;
        const float rotation[9] = {right.x, right.y, right.z, up.x, up.y, up.z, forward.x, forward.y, forward.z};
        camera.Set(rotation, eye);
        layer->GetView().InverseRigid(camera);
        // The layer follows the screen's aspect only from its own update on, after the frame has set
        // the projection: give the first frame the same.
        layer->GetProjection().Perspective(3.14159265f / 3.0f, static_cast<float>(ScreenWidth) / ScreenHeight, 1.0f,
                                           1000.0f);
    }

    // Where the layer's projection puts a point, in pixels, and how many pixels one unit spans there.
    void Project(const cVector3& point, float& x, float& y, float& pixelsPerUnit) const
    {
        const cVector3 d = point - eye;
        const float depth = d.Dot(forward);
        const float focal = 1.0f / std::tan(3.14159265f / 6.0f);
        const float aspect = static_cast<float>(ScreenWidth) / ScreenHeight;
        x = (d.Dot(right) * focal / aspect / depth + 1.0f) * 0.5f * ScreenWidth;
        y = (1.0f - d.Dot(up) * focal / depth) * 0.5f * ScreenHeight;
        pixelsPerUnit = focal / depth * 0.5f * ScreenHeight;
    }

    // An opaque 2 x 2 atlas: frame 0 red, 1 green, 2 blue, 3 yellow.
    cTexture* Atlas()
    {
        cTexture* atlas = renderer->GetResourceManager()->CreateTexture(
            "particles/atlas", 2, 2, TextureFormat::A8R8G8B8, TextureKind::Normal, false);
        cTextureImage* image = atlas != nullptr ? atlas->Lock(false) : nullptr;
        if (image == nullptr)
            return nullptr;
        const std::uint8_t bgra[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 255, 255}};
        for (int frame = 0; frame < 4; ++frame)
            std::memcpy(image->bits + (frame / 2) * image->pitch + (frame % 2) * 4, bgra[frame], 4);
        atlas->Unlock();
        return atlas;
    }

    cMaterial* Material(const char* name, bool blended)
    {
        cMaterial* material = renderer->GetResourceManager()->CreateMaterial(name);
        cRenderStateBlock& states = material->GetRenderStates();
        states.alphaBlendEnable = blended ? 1 : 0;
        states.zWriteEnable = blended ? 0 : 1;
        states.alphaTestEnable = 0;
        states.magFilter = states.minFilter = states.mipFilter = platform::TextureFilter::Point;
        return material;
    }

    void Show(cParticleSystem* system)
    {
        system->SetAxesFromMatrix(layer->GetView().m);
        bodies.push_back(layer->CreateBody(system));
    }

    // The pixel under a projected point, with a tolerance for the blend's rounding.
    void ExpectPixelAt(float x, float y, cRgb expected, const char* what)
    {
        ExpectPixel(static_cast<int>(x), static_cast<int>(y), expected, what, 3);
    }

    cLayer* layer = nullptr;
    std::vector<cBody*> bodies;
    cVector3 eye, right, up, forward;
};

TEST_F(ParticleGlTest, GrainsFaceTheCameraWithTheirAtlasFramesAndAFlowBlendsOverTheScene)
{
    cTexture* atlas = Atlas();
    ASSERT_NE(nullptr, atlas);

    // Three grains placed by hand on the floor of their box, still, 20 units wide, one of each of three
    // frames.
    cpsGrains* grains = new cpsGrains();
    grains->SetFrameColumns(2);
    grains->SetParticleCount(3);
    grains->SetPartMaterial(0, Material("particles/grains", false));
    grains->SetPartTexture(0, 0, atlas);
    const cVector3 grainAt[3] = {{-60, 0, -300}, {0, 0, -300}, {60, 0, -300}};
    const int grainFrame[3] = {0, 1, 3};
    const cRgb frameColour[3] = {{255, 0, 0}, {0, 255, 0}, {255, 255, 0}};
    for (int i = 0; i < 3; ++i)
    {
        cParticle& p = grains->GetParticles()[i];
        p.position = grainAt[i];
        p.frame = static_cast<std::int8_t>(grainFrame[i]);
        p.width = p.height = 20.0f;
        grains->GetMotions()[i].velocity = cVector3();
        grains->GetMotions()[i].spin = 0.0f;
    }
    // Grains live in their box's space: lift the box so that its floor lies on the world's z = 0.
    grains->SetLocalPosition(0.0f, 0.0f, 300.0f);
    Show(grains);

    // One flow particle, half transparent red, 30 units wide, without fades.
    cpsFlow* flow = new cpsFlow();
    flow->SetParticleCount(4);
    flow->SetFade(0.0f, 0.0f);
    flow->SetPartMaterial(0, Material("particles/flow", true));
    Show(flow);
    cpeSimplePointEmitter emitter;
    emitter.Attach(flow);
    emitter.SetPosition({0, 0, 40}, 0.0f, cpeSimplePointEmitter::SpreadAnyDirection);
    emitter.SetParticleColour(0x80FF0000u);
    emitter.SetParticleScale(30.0f);
    emitter.EmitAll(1);

    renderer->RenderFrame(0.01f);
    ReadFrame();
    EXPECT_TRUE(SaveFrameArtefact("ParticleGlTest_GrainsFaceTheCameraAndAFlowBlends", rgba, ScreenWidth, ScreenHeight));

    const cRgb clear = {64, 64, 64};
    for (int i = 0; i < 3; ++i)
    {
        float x, y, scale;
        Project(grainAt[i] + cVector3(0, 0, 300), x, y, scale);
        const float half = 10.0f * scale;
        ExpectPixelAt(x, y, frameColour[i], "grain centre");
        // Square on screen: a grain in the x-y plane would be a third as high.
        ExpectPixelAt(x, y - 0.7f * half, frameColour[i], "grain top");
        ExpectPixelAt(x, y + 0.7f * half, frameColour[i], "grain bottom");
        ExpectPixelAt(x - 0.7f * half, y, frameColour[i], "grain left");
        ExpectPixelAt(x + 0.7f * half, y, frameColour[i], "grain right");
        ExpectPixelAt(x, y - 1.3f * half, clear, "above the grain");
        ExpectPixelAt(x + 1.3f * half, y, clear, "beside the grain");
    }

    float x, y, scale;
    Project({0, 0, 40}, x, y, scale);
    const cRgb blended = {(255 * 128 + 64 * 127) / 255, 64 * 127 / 255, 64 * 127 / 255};
    ExpectPixelAt(x, y, blended, "flow particle");
    ExpectPixelAt(x + 0.7f * 15.0f * scale, y, blended, "flow particle's edge");
    ExpectPixelAt(x + 1.3f * 15.0f * scale, y, clear, "beside the flow particle");
}

} // namespace
