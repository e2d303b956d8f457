// Particle systems drawn for real (Mesa in software, SDL's offscreen driver) through a 3D layer of the
// renderer: grains of a 2 x 2 texture atlas turned to face a tilted camera, and a half-transparent flow
// particle blended over the layer's clear colour, each where the camera's projection puts it; and flow
// particles of every strength drawn the same, pixel for pixel, with their quads trimmed to what their
// texture can show as with whole quads.
#include "GlRenderTestSupport.h"
#include "support/FrameArtefact.h"

#include "engine/core/FileSystem.h"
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
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

class ParticleGlTest : public GlRenderTest
{
protected:
    void SetUp() override
    {
        GlRenderTest::SetUp();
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
        GlRenderTest::TearDown();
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
        SCOPED_TRACE(what);
        ExpectPixel(rgba, static_cast<int>(x), static_cast<int>(y), expected, 3);
    }

    std::vector<unsigned char> rgba;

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
    rgba = ReadBack();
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

// A soft round spot of 32 x 32 texels, white: alpha 255 in the middle falling to 0 at 14 texels out,
// so that its rim holds every small alpha and its margins are clear; as B, G, R, A bytes.
std::vector<std::uint8_t> SpotTexels()
{
    std::vector<std::uint8_t> texels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
        {
            const float r = std::hypot(x + 0.5f - 16.0f, y + 0.5f - 16.0f) / 14.0f;
            const float falloff = std::max(0.0f, 1.0f - r);
            texels.insert(texels.end(), {255, 255, 255, static_cast<std::uint8_t>(std::min(255L, std::lround(300 * falloff * falloff)))});
        }
    return texels;
}

// The spot loaded from a ".ztx" file, which finds the part of it that shows at each alpha, and the same
// texels written into a texture through a lock, which shows whole: the same picture, one trimmed.
TEST_F(ParticleGlTest, TrimmedFlowQuadsDrawTheSamePixelsAsWholeOnesAtEveryParticleAlpha)
{
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "zarn-particle-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    const std::filesystem::path folder = pattern;
    std::filesystem::create_directories(folder / "Data/Textures");
    const std::vector<std::uint8_t> texels = SpotTexels();
    {
        std::ofstream file(folder / "Data/Textures/spot.ztx", std::ios::binary);
        for (int value : {32, 32, 32, 32})
            for (int shift = 0; shift < 32; shift += 8)
                file.put(static_cast<char>((value >> shift) & 0xFF));
        file.write(reinterpret_cast<const char*>(texels.data()), static_cast<std::streamsize>(texels.size()));
    }
    std::filesystem::current_path(folder);
    cFileSystem* fileSystem = new cFileSystem();
    cTexture trimmed;
    const bool loaded = trimmed.Load("spot", "spot", TextureKind::Mipmapped, false);
    delete fileSystem;
    std::filesystem::current_path(previousFolder);
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(loaded);
    cTexture whole;
    ASSERT_TRUE(whole.Create("spot_whole", 32, 32, TextureKind::Mipmapped, false, TextureFormat::A8R8G8B8));
    cTextureImage* image = whole.Lock(false);
    ASSERT_NE(nullptr, image);
    for (int y = 0; y < 32; ++y)
        std::memcpy(image->bits + y * image->pitch, &texels[static_cast<std::size_t>(y) * 32 * 4], 32 * 4);
    whole.Unlock();

    // The flows' own material: blended, the alpha test keeping products of 1 / 255 and above. The
    // particles from clear to opaque, each of them 40 units wide, in two rows.
    cMaterial* material = renderer->GetResourceManager()->CreateMaterial("particles/spots");
    material->GetRenderStates().alphaBlendEnable = 1;
    material->GetRenderStates().zWriteEnable = 0;
    const int alphas[] = {0, 1, 2, 3, 5, 9, 17, 33, 47, 64, 95, 128, 200, 255};
    const int count = static_cast<int>(sizeof(alphas) / sizeof(alphas[0]));
    cpsFlow* flow = new cpsFlow();
    flow->SetParticleCount(static_cast<std::uint16_t>(count));
    flow->SetFade(0.0f, 0.0f);
    flow->SetPartMaterial(0, material);
    for (int i = 0; i < count; ++i)
    {
        cParticle& p = flow->GetParticles()[i];
        p = flow->GetTemplate();
        p.position = cVector3(static_cast<float>((i % 7) * 45 - 135), 0.0f, static_cast<float>(i / 7 * 45 - 10));
        p.baseColour = static_cast<std::uint32_t>(alphas[i]) << 24 | 0xFFFFFFu;
        p.scale = 40.0f;
        p.angle = 0.3f * static_cast<float>(i);
    }
    Show(flow);

    std::vector<unsigned char> frames[2];
    int vertices[2] = {};
    cTexture* textures[2] = {&whole, &trimmed};
    for (int k = 0; k < 2; ++k)
    {
        flow->SetPartTexture(0, 0, textures[k]);
        renderer->RenderFrame(0.01f);
        frames[k] = ReadBack();
        vertices[k] = flow->GetVertexCount();
    }
    EXPECT_TRUE(SaveFrameArtefact("ParticleGlTest_TrimmedFlowQuads", frames[1], ScreenWidth, ScreenHeight));
    flow->SetPartTexture(0, 0, nullptr);
    // The clear particle leaves no mark with either texture: it gets no quad.
    EXPECT_EQ(4 * (count - 1), vertices[0]);
    EXPECT_EQ(4 * (count - 1), vertices[1]);
    // The trimmed corners move the texture coordinates between them by a rounding, which may turn a
    // blend by one step; nothing more.
    int differing = 0;
    for (std::size_t i = 0; i < frames[0].size(); ++i)
        differing += std::abs(frames[0][i] - frames[1][i]) > 1 ? 1 : 0;
    EXPECT_EQ(0, differing);
    int lit = 0;
    for (std::size_t i = 0; i < frames[1].size(); i += 4)
        lit += frames[1][i] != 64 ? 1 : 0;
    EXPECT_GT(lit, 1000) << "the particles are drawn";
}

} // namespace
