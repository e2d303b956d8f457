// Textures from files drawn for real (Mesa in software, SDL's offscreen driver): a ".ztx" texture
// loaded on another thread and a JPEG picture, each on a quad drawn with a new material's states, show
// their texels in place on the back buffer.
#include "GlRenderTestSupport.h"
#include "TextureTestSupport.h"
#include "support/FrameArtefact.h"

#include "engine/render/Material.h"
#include "platform/gfx/GlDevice.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{

struct cQuadVertex
{
    float x, y, z;
    std::uint32_t color;
    float u, v;
};

class TextureGlTest : public GlRenderTest
{
protected:
    void SetUp() override
    {
        previousFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "zarn-texture-gl-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::create_directories(folder + "/Data/Textures");
        std::filesystem::current_path(folder);
        fileSystem = new cFileSystem();
        GlRenderTest::SetUp();
    }

    void TearDown() override
    {
        GlRenderTest::TearDown();
        delete fileSystem;
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    // Draws the texture over the rectangle with a new material's states, the texture coordinates
    // running from 0 to (u, v), the vertices white.
    void DrawQuad(cTexture& texture, float x0, float y0, float x1, float y1, float u, float v)
    {
        cMaterial material;
        material.GetRenderStates().magFilter = platform::TextureFilter::Point;
        material.GetRenderStates().minFilter = platform::TextureFilter::Point;
        renderer->SetStates(material.GetRenderStates(), false);
        renderer->SetMaterial(material.GetColors(), false);
        renderer->SetStageStates(0, material.GetStage(0), false);
        renderer->SetTexture(0, texture.GetD3DTexture(), false);
        const cQuadVertex vertices[4] = {{x0, y0, 0.5f, 0xFFFFFFFFu, 0, 0},
                                         {x1, y0, 0.5f, 0xFFFFFFFFu, u, 0},
                                         {x1, y1, 0.5f, 0xFFFFFFFFu, u, v},
                                         {x0, y1, 0.5f, 0xFFFFFFFFu, 0, v}};
        const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        device->SetVertexFormat(platform::VertexFormat::Xyz | platform::VertexFormat::Diffuse |
                                platform::VertexFormat::Tex1);
        EXPECT_EQ(platform::GfxResult::Ok,
                  device->DrawIndexed(platform::PrimitiveKind::TriangleList, 0, 4, 2, indices,
                                      platform::PixelFormat::Index16, vertices, sizeof(cQuadVertex)));
        renderer->SetTexture(0, nullptr, false);
    }

    std::string previousFolder;
    std::string folder;
    cFileSystem* fileSystem = nullptr;
};

TEST_F(TextureGlTest, TexturesFromAZtxFileAndAJpegShowTheirTexelsInPlace)
{
    // A 2 x 2 texture, texels B, G, R, A: red, green / blue, white.
    const std::vector<std::uint8_t> texels = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};
    std::string bytes;
    for (int value : {2, 2, 2, 2})
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    bytes.append(texels.begin(), texels.end());
    std::ofstream(folder + "/Data/Textures/quad.ztx", std::ios::binary) << bytes;

    // Loaded on another thread, as a world load does; the device takes it on this one.
    cTexture tile;
    bool loaded = false;
    std::thread loader([&] { loaded = tile.Load("quad", "QUAD", TextureKind::Normal, false); });
    loader.join();
    ASSERT_TRUE(loaded);

    // A 640 x 480 picture of four quadrants: on its 1024 x 1024 canvas, drawn through its scales.
    const cRgb quadrants[4] = {{220, 60, 20}, {40, 60, 180}, {220, 200, 180}, {40, 200, 20}};
    ASSERT_TRUE(WriteTestJpeg(folder + "/logo.jpg", 640, 480, 3, [&](int x, int y, unsigned char* rgb) {
        const cRgb& color = quadrants[(y >= 240 ? 2 : 0) + (x >= 320 ? 1 : 0)];
        rgb[0] = static_cast<unsigned char>(color.r);
        rgb[1] = static_cast<unsigned char>(color.g);
        rgb[2] = static_cast<unsigned char>(color.b);
    }));
    cTexture logo;
    ASSERT_TRUE(logo.LoadJpeg("logo.jpg", "logo"));

    device->BeginDrawing();
    device->Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, 0xFF000000u, 1.0f, 0);
    DrawQuad(tile, 0, 0, 160, 240, 1, 1);
    DrawQuad(logo, 160, 0, 320, 240, logo.GetPictureScaleU(), logo.GetPictureScaleV());
    device->EndDrawing();
    const std::vector<unsigned char> rgba = ReadBack();
    EXPECT_TRUE(SaveFrameArtefact("TextureGlTest_TexturesFromAZtxFileAndAJpeg", rgba, ScreenWidth, ScreenHeight));

    ExpectPixel(rgba, 40, 60, {255, 0, 0}, 1);
    ExpectPixel(rgba, 120, 60, {0, 255, 0}, 1);
    ExpectPixel(rgba, 40, 180, {0, 0, 255}, 1);
    ExpectPixel(rgba, 120, 180, {255, 255, 255}, 1);

    ExpectPixel(rgba, 200, 60, quadrants[0], 8);
    ExpectPixel(rgba, 280, 60, quadrants[1], 8);
    ExpectPixel(rgba, 200, 180, quadrants[2], 8);
    ExpectPixel(rgba, 280, 180, quadrants[3], 8);
}

} // namespace
