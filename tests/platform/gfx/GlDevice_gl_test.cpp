// The GL device drawn for real (Mesa in software, SDL's offscreen video driver): each test draws a
// little and reads the back buffer, checking colours with a tolerance.
#include "GlDeviceFixture.h"

#include "platform/gfx/FrameImage.h"
#include "platform/gfx/GlHeaders.h"
#include "support/GlDrawSources.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

using namespace platform;
using namespace platform::gltest;

namespace {

TEST_F(GlDeviceTest, ClearsAndKeepsTheTopRowFirst)
{
    m_device->Clear(ClearFlag::Target, 0xFF204080, 1.0f, 0);
    Quad(0, 0, kSize, 8, 0.5f, 0xFFFF0000);
    EXPECT_TRUE(ColorNear(Pixel(10, 2), 255, 0, 0, 1));
    EXPECT_TRUE(ColorNear(Pixel(10, kSize - 2), 0x20, 0x40, 0x80, 1));

    const char* path = "gl_device_top_row.ppm";
    ASSERT_TRUE(SaveBackBufferImage(*m_device, path));
    FILE* file = std::fopen(path, "rb");
    ASSERT_NE(file, nullptr);
    char header[16] = {};
    ASSERT_EQ(std::fread(header, 1, 13, file), 13u);
    std::fseek(file, 0, SEEK_END);
    EXPECT_EQ(std::ftell(file), 13 + kSize * kSize * 3);
    std::fclose(file);
    EXPECT_STREQ(header, "P6\n64 64\n255\n");
    std::remove(path);
}

TEST_F(GlDeviceTest, CullsCounterClockwiseFacesByDefault)
{
    struct cCase {
        uint32_t cullMode;
        bool clockwiseShown;
        bool counterClockwiseShown;
    };
    const cCase cases[] = {
        {CullMode::CounterClockwise, true, false},
        {CullMode::Clockwise, false, true},
        {CullMode::None, true, true},
    };
    for (const cCase& c : cases) {
        m_device->Clear(ClearFlag::Target, 0xFF000000, 1.0f, 0);
        m_device->SetState(RenderState::CullMode, c.cullMode);
        Quad(0, 0, 32, 32, 0.5f, 0xFFFFFFFF, true);
        Quad(32, 32, 64, 64, 0.5f, 0xFFFFFFFF, false);
        EXPECT_EQ(Pixel(16, 16).g, c.clockwiseShown ? 255 : 0) << "cull mode " << c.cullMode;
        EXPECT_EQ(Pixel(48, 48).g, c.counterClockwiseShown ? 255 : 0) << "cull mode " << c.cullMode;
    }
}

TEST_F(GlDeviceTest, DepthTestPassesEqualDepthsAndHonoursTheWriteSwitch)
{
    Quad(0, 0, kSize, kSize, 0.5f, 0xFF00FF00);
    Quad(0, 0, kSize, kSize, 0.5f, 0xFFFF0000);   // equal depth passes
    Quad(0, 0, kSize, kSize, 0.7f, 0xFF0000FF);   // behind
    Quad(0, 0, kSize, kSize, -0.1f, 0xFF0000FF);  // in front of the near plane: clipped
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 255, 0, 0, 1));

    m_device->SetState(RenderState::ZWriteEnable, 0);
    Quad(0, 0, kSize, kSize, 0.2f, 0xFFFFFF00);  // drawn, depth kept at 0.5
    m_device->SetState(RenderState::ZWriteEnable, 1);
    Quad(0, 0, kSize, kSize, 0.3f, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 255, 255, 255, 1));
}

TEST_F(GlDeviceTest, AlphaTestComparesEightBitAlphaAndBothBlendModesMix)
{
    m_device->SetState(RenderState::AlphaTestEnable, 1);
    m_device->SetState(RenderState::AlphaFunc, CompareFunc::GreaterEqual);
    m_device->SetState(RenderState::AlphaRef, 128);
    Quad(0, 0, 32, 32, 0.5f, 0x7FFFFFFF);   // alpha 127: rejected
    Quad(32, 0, 64, 32, 0.5f, 0x80FFFFFF);  // alpha 128: kept
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 0, 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 255, 255, 255, 0));
    m_device->SetState(RenderState::AlphaTestEnable, 0);

    m_device->SetState(RenderState::ZEnable, 0);
    m_device->SetState(RenderState::AlphaBlendEnable, 1);
    m_device->SetState(RenderState::SrcBlend, BlendFactor::SrcAlpha);
    m_device->SetState(RenderState::DestBlend, BlendFactor::InvSrcAlpha);
    Quad(0, 32, 32, 64, 0.5f, 0xFF0000FF);
    Quad(0, 32, 32, 64, 0.5f, 0x80FF0000);
    EXPECT_TRUE(ColorNear(Pixel(16, 48), 128, 0, 127, 2));

    m_device->SetState(RenderState::DestBlend, BlendFactor::One);
    Quad(32, 32, 64, 64, 0.5f, 0xFF0000FF);
    Quad(32, 32, 64, 64, 0.5f, 0x80FF0000);
    EXPECT_TRUE(ColorNear(Pixel(48, 48), 128, 0, 255, 2));
}

TEST_F(GlDeviceTest, FogFollowsTheEyeDepth)
{
    float projection[16];
    Perspective(1.0f, 1.0f, 1.0f, 100.0f, projection);
    m_device->SetMatrix(MatrixKind::Projection, projection);
    m_device->SetState(RenderState::FogEnable, 1);
    m_device->SetState(RenderState::FogColor, 0xFF000000);

    struct cCase {
        uint32_t mode;
        float depth;
        int expected;
    };
    const cCase cases[] = {
        {FogMode::Linear, 15.0f, 128},                                  // (20 - 15) / (20 - 10)
        {FogMode::Linear, 25.0f, 0},                                    // beyond the end
        {FogMode::Exp, 15.0f, int(std::round(255 * std::exp(-1.5f)))},  // e^-(0.1 x 15)
    };
    m_device->SetState(RenderState::FogStart, FloatBits(10.0f));
    m_device->SetState(RenderState::FogEnd, FloatBits(20.0f));
    m_device->SetState(RenderState::FogDensity, FloatBits(0.1f));
    for (const cCase& c : cases) {
        m_device->SetState(RenderState::FogTableMode, c.mode);
        m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF0000FF, 1.0f, 0);
        const float half = c.depth;  // covers the view at that depth
        Quad(-half, half, half, -half, c.depth, 0xFFFFFFFF);
        EXPECT_TRUE(ColorNear(Pixel(32, 32), c.expected, c.expected, c.expected, 3))
            << "mode " << c.mode << " depth " << c.depth;
    }
}

TEST_F(GlDeviceTest, LightingUsesUnclampedMaterialsAndTheVertexColourSwitch)
{
    m_device->SetState(RenderState::Lighting, 1);
    m_device->SetState(RenderState::Ambient, 0);
    cGfxLight light;
    light.kind = LightKind::Directional;
    light.direction = {0, 0, 1};
    light.diffuse = {0.02f, 0.02f, 0.02f, 1};
    ASSERT_EQ(m_device->SetLight(0, &light), GfxResult::Ok);
    m_device->EnableLight(0, true);

    // Material channels of 0xFF arrive as 12.75: twelve times more than white.
    cGfxMaterial material;
    material.diffuse = {12.75f, 12.75f, 0, 12.75f};
    material.power = 1;
    m_device->SetMaterial(&material);
    m_device->SetState(RenderState::DiffuseMaterialSource, MaterialSource::Material);
    LitQuad(0, 0, 32, 32, 0.5f, 0xFF00FF00);
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 65, 65, 0, 2));

    // Diffuse from the vertex colour, then back from the material.
    light.diffuse = {0.5f, 0.5f, 0.5f, 1};
    m_device->SetLight(0, &light);
    m_device->SetState(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
    LitQuad(32, 0, 64, 32, 0.5f, 0xFF008000);
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 0, 64, 0, 2));
    m_device->SetState(RenderState::DiffuseMaterialSource, MaterialSource::Material);
    LitQuad(0, 32, 32, 64, 0.5f, 0xFF008000);
    EXPECT_TRUE(ColorNear(Pixel(16, 48), 255, 255, 0, 1));

    // Ambient from the vertex colour times the global ambient.
    m_device->EnableLight(0, false);
    m_device->SetState(RenderState::Ambient, 0xFF808080);
    m_device->SetState(RenderState::AmbientMaterialSource, MaterialSource::Color1);
    LitQuad(32, 32, 64, 64, 0.5f, 0xFFFF0000);
    EXPECT_TRUE(ColorNear(Pixel(48, 48), 128, 0, 0, 2));
}

TEST_F(GlDeviceTest, PointLightsStayInTheWorldFadeWithDistanceAndStopAtTheirRange)
{
    cGfxLight light = UseHalfPointLight(300);
    // Lit per vertex: the corners, 10.1 from the light, receive 0.5 x 0.495 x 0.99.
    LitQuad(15, 15, 17, 17, 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(16, 16), 62, 62, 62, 3));

    // A new view moves the quad on screen; the light stays where it is in the world.
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 32, 0, 0, 1};
    m_device->SetMatrix(MatrixKind::View, view);
    LitQuad(15, 15, 17, 17, 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(48, 16), 62, 62, 62, 3));

    light.position = {-16, 48, -10};
    light.range = 5;  // the next quad lies wholly out of range
    m_device->SetLight(0, &light);
    LitQuad(-17, 47, -15, 49, 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(16, 48), 0, 0, 0, 0));
}

// A point light is kept for a draw while any vertex in the drawn range lies within its range, drawn by
// an index or not, wherever it stands among the vertices; out of range of them all it is off.
TEST_F(GlDeviceTest, APointLightIsCutOnlyWhenEveryDrawnVertexIsOutOfItsRange)
{
    struct cCase {
        uint32_t vertexCount;  // the quad's four first, then vertices far from everything
        int near;              // the vertex moved next to the light, -1 for none
        bool lit;
    };
    const cCase cases[] = {
        {5, 4, true},  {6, 4, true},  {6, 5, true},  {9, 7, true},
        {5, -1, false}, {6, -1, false}, {4, -1, false},
    };
    UseHalfPointLight(5);  // the quad lies 10 from the light
    m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Normal | VertexFormat::Diffuse | VertexFormat::Tex1);
    const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (const cCase& c : cases) {
        m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
        std::vector<cLitVertex> vertices(c.vertexCount, cLitVertex{100, 100, 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0});
        const float corners[4][2] = {{15, 15}, {17, 15}, {17, 17}, {15, 17}};
        for (int v = 0; v < 4; ++v)
            vertices[size_t(v)] = {corners[v][0], corners[v][1], 0.5f, 0, 0, -1, 0xFFFFFFFF, 0, 0};
        if (c.near >= 0)
            vertices[size_t(c.near)] = {16, 16, -8, 0, 0, -1, 0xFFFFFFFF, 0, 0};
        ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, c.vertexCount, 2, indices,
                                        PixelFormat::Index32, vertices.data(), sizeof(cLitVertex)),
                  GfxResult::Ok);
        const int shade = c.lit ? 62 : 0;
        EXPECT_TRUE(ColorNear(Pixel(16, 16), shade, shade, shade, 3))
            << c.vertexCount << " vertices, near " << c.near;
    }
}

TEST_F(GlDeviceTest, ScissorUsesTopLeftCoordinatesAndNeverLimitsClears)
{
    const cGfxRect rect = {0, 0, 32, 16};
    m_device->SetScissor(&rect);
    m_device->SetState(RenderState::ScissorTestEnable, 1);
    m_device->Clear(ClearFlag::Target, 0xFF0000FF, 1.0f, 0);
    Quad(0, 0, kSize, kSize, 0.5f, 0xFFFF0000);
    EXPECT_TRUE(ColorNear(Pixel(8, 8), 255, 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 8), 0, 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(8, 24), 0, 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(60, 60), 0, 0, 255, 0));
}

TEST_F(GlDeviceTest, WireframeDrawsOnlyTheEdges)
{
    m_device->SetState(RenderState::FillMode, FillMode::Wireframe);
    Quad(8.5f, 8.5f, 56.5f, 56.5f, 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(20, 40), 0, 0, 0, 0));  // inside, off the diagonal
    int litOnTopEdge = 0;
    for (int y = 7; y <= 10; ++y)
        litOnTopEdge += Pixel(32, y).g > 128;
    EXPECT_GE(litOnTopEdge, 1);

    m_device->SetState(RenderState::FillMode, FillMode::Solid);
    Quad(8, 8, 56, 56, 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(20, 40), 255, 255, 255, 0));
}

// The vertices from the minimum index on are what the device copies for GL; the indices still count
// from the array's start.
TEST_F(GlDeviceTest, DrawsTheVerticesFromTheMinimumIndexOn)
{
    const cColorVertex vertices[8] = {
        {0, 0, 0.5f, 0xFFFF0000},  {32, 0, 0.5f, 0xFFFF0000},  {32, 64, 0.5f, 0xFFFF0000}, {0, 64, 0.5f, 0xFFFF0000},
        {32, 0, 0.5f, 0xFF00FF00}, {64, 0, 0.5f, 0xFF00FF00}, {64, 64, 0.5f, 0xFF00FF00}, {32, 64, 0.5f, 0xFF00FF00}};
    const uint16_t indices[6] = {4, 5, 6, 4, 6, 7};
    m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
    ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 4, 4, 2, indices, PixelFormat::Index16, vertices,
                                    sizeof(cColorVertex)),
              GfxResult::Ok);
    EXPECT_TRUE(ColorNear(Pixel(48, 32), 0, 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(16, 32), 0, 0, 0, 0));
}

// Draws of more vertices than the device's buffers first hold, one after another (the second no longer
// fits behind the first), then a small one: each draws its own quad.
TEST_F(GlDeviceTest, DrawsLargerThanItsBuffersAndDrawsAfterThem)
{
    struct cCase {
        float x0, x1;
        uint32_t color;
        size_t vertexCount;
    };
    const cCase cases[] = {{0, 16, 0xFFFF0000, 700000}, {16, 32, 0xFF00FF00, 700000}, {32, 48, 0xFF0000FF, 4}};
    m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
    for (const cCase& c : cases) {
        // Only the last four vertices are drawn; the rest lie off the screen.
        std::vector<cColorVertex> vertices(c.vertexCount, cColorVertex{-10, -10, 0.5f, 0xFFFFFFFF});
        const uint32_t last = uint32_t(c.vertexCount - 4);
        vertices[last + 0] = {c.x0, 0, 0.5f, c.color};
        vertices[last + 1] = {c.x1, 0, 0.5f, c.color};
        vertices[last + 2] = {c.x1, 64, 0.5f, c.color};
        vertices[last + 3] = {c.x0, 64, 0.5f, c.color};
        const uint32_t indices[6] = {last, last + 1, last + 2, last, last + 2, last + 3};
        ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, uint32_t(c.vertexCount), 2, indices,
                                        PixelFormat::Index32, vertices.data(), sizeof(cColorVertex)),
                  GfxResult::Ok);
    }
    EXPECT_TRUE(ColorNear(Pixel(8, 32), 255, 0, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(24, 32), 0, 255, 0, 0));
    EXPECT_TRUE(ColorNear(Pixel(40, 32), 0, 0, 255, 0));
    EXPECT_TRUE(ColorNear(Pixel(56, 32), 0, 0, 0, 0));
}

// Draws in a row from the stream and from kept arrays, with other strides, layouts and first vertices
// between them, a kept array larger than the buffers kept arrays share, and a kept array made after
// another was forgotten: each draws its own quad, in a column of its own, from its own vertices.
TEST_F(GlDeviceTest, EachDrawOfARunFindsItsOwnVertices)
{
    struct cCase {
        const char* what;
        uint32_t stride;
        bool normals;
        uint32_t first;    // vertices before the quad's, drawn by none
        uint32_t after;    // vertices after the quad's in the drawn range, drawn by none
        uint64_t keptKey;  // 0: streamed
        uint32_t color;
    };
    const cCase cases[] = {
        {"streamed", 16, false, 0, 0, 0, 0xFFFF0000},
        {"streamed from a later vertex", 16, false, 3, 0, 0, 0xFF00FF00},
        {"a padded stride", 20, false, 0, 0, 0, 0xFF0000FF},
        {"kept", 16, false, 0, 0, 30, 0xFFFFFF00},
        {"streamed after a kept array", 16, false, 5, 0, 0, 0xFFFF00FF},
        {"with normals", 28, true, 1, 0, 0, 0xFF00FFFF},
        {"kept, larger than a shared buffer", 16, false, 0, 300000, 33, 0xFF800000},
        {"kept, to be forgotten", 16, false, 2, 0, 31, 0xFFFFFFFF},
        {"kept after the forgotten one", 16, false, 2, 0, 32, 0xFF808080},
        {"kept again after the larger one", 16, false, 0, 0, 34, 0xFF008000},
    };
    constexpr int kColumn = 6;
    int column = 0;
    for (const cCase& c : cases) {
        const std::string what = c.what;
        if (what == "kept after the forgotten one") {
            m_device->ForgetKeptArray(31);
            m_device->BeginDrawing();
            m_device->EndDrawing();
        }
        const uint32_t count = c.first + 4 + c.after;
        std::vector<unsigned char> bytes(size_t(count) * c.stride, 0);
        const float x0 = float(column * kColumn), x1 = x0 + kColumn;
        const float corners[4][2] = {{x0, 0}, {x1, 0}, {x1, float(kSize)}, {x0, float(kSize)}};
        for (uint32_t v = 0; v < count; ++v) {
            unsigned char* vertex = &bytes[size_t(v) * c.stride];
            const bool drawn = v >= c.first && v < c.first + 4;
            const float position[3] = {drawn ? corners[v - c.first][0] : -50, drawn ? corners[v - c.first][1] : -50,
                                       0.5f};
            const float normal[3] = {0, 0, -1};
            std::memcpy(vertex, position, sizeof(position));
            if (c.normals)
                std::memcpy(vertex + 12, normal, sizeof(normal));
            std::memcpy(vertex + (c.normals ? 24 : 12), &c.color, sizeof(c.color));
        }
        const uint16_t f = uint16_t(c.first);
        const uint16_t indices[6] = {f, uint16_t(f + 1), uint16_t(f + 2), f, uint16_t(f + 2), uint16_t(f + 3)};
        cGfxKeptArrays kept;
        kept.vertices = {c.keptKey, 1};
        m_device->SetVertexFormat(VertexFormat::Xyz | (c.normals ? uint32_t(VertexFormat::Normal) : 0u) | VertexFormat::Diffuse);
        ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, c.first, 4 + c.after, 2, indices,
                                        PixelFormat::Index16, bytes.data(), c.stride, &kept),
                  GfxResult::Ok)
            << c.what;
        ++column;
    }
    column = 0;
    for (const cCase& c : cases) {
        const cRgb pixel = Pixel(column * kColumn + kColumn / 2, 32);
        EXPECT_TRUE(ColorNear(pixel, (c.color >> 16) & 0xFF, (c.color >> 8) & 0xFF, c.color & 0xFF, 1))
            << c.what << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
        ++column;
    }
}

// A kept array is copied once for each of its versions. The caller's bytes are changed here behind a version
// that stays, which a keeping caller never does, so the colour shows which copy a draw took: the copy while
// key and version hold, a new copy for a new version, for a draw that needs vertices the copy lacks, after
// a reset and after the key was forgotten.
TEST_F(GlDeviceTest, DrawsAKeptArrayFromOneCopyUntilItsVersionChanges)
{
    cColorVertex vertices[8] = {};
    const auto paint = [&](uint32_t color) {
        const float corners[4][2] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
        for (int v = 0; v < 8; ++v)
            vertices[v] = {corners[v % 4][0], corners[v % 4][1], 0.5f, color};
    };
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    const uint16_t secondQuad[6] = {4, 5, 6, 4, 6, 7};
    cGfxKeptArrays kept;
    kept.vertices = {1, 1};
    kept.indices = {2, 1};
    const auto draw = [&](uint32_t vertexCount, const uint16_t* indices, const cGfxKeptArrays& arrays) {
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
        ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, vertexCount, 2, indices,
                                        PixelFormat::Index16, vertices, sizeof(cColorVertex), &arrays),
                  GfxResult::Ok);
    };
    const auto reset = [&] {
        cGfxPresentParams params = WindowedParams();
        ASSERT_EQ(m_device->Reset(&params), GfxResult::Ok);
        ReadyToDraw(params);
    };
    struct cCase {
        const char* step;
        uint32_t color;
        cRgb shown;
    };
    const cCase cases[] = {
        {"first draw", 0xFFFF0000, {255, 0, 0}},
        {"same version", 0xFF00FF00, {255, 0, 0}},
        {"new version", 0xFF0000FF, {0, 0, 255}},
        {"more vertices", 0xFFFFFF00, {255, 255, 0}},
        {"reset", 0xFF00FFFF, {0, 255, 255}},
        {"forgotten", 0xFFFF00FF, {255, 0, 255}},
    };
    for (const cCase& c : cases) {
        const std::string step = c.step;
        paint(c.color);
        if (step == "new version")
            ++kept.vertices.version;
        if (step == "reset")
            reset();
        if (step == "forgotten") {
            m_device->ForgetKeptArray(kept.vertices.key);
            m_device->BeginDrawing();
            m_device->EndDrawing();
        }
        if (step == "more vertices") {
            cGfxKeptArrays streamedIndices = kept;
            streamedIndices.indices = {};
            draw(8, secondQuad, streamedIndices);
        } else {
            draw(4, quad, kept);
        }
        const cRgb pixel = Pixel(32, 32);
        EXPECT_TRUE(ColorNear(pixel, c.shown.r, c.shown.g, c.shown.b, 1))
            << c.step << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
        EXPECT_TRUE(DrawsFromBufferObjects()) << c.step;
    }
}

// An array whose bytes change at version after version, as a skin bent every frame, stops being compared
// with a copy of its bytes and is sent at each version; now and then it is compared again. Whatever the
// device holds of it, each draw shows the bytes of its version: while changing, when the bytes come back
// to ones seen before (those of the last copy kept among them), when they settle and when they change again.
TEST_F(GlDeviceTest, DrawsEachVersionOfAnArrayThatChangesEveryTime)
{
    const uint32_t colors[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    std::vector<uint32_t> versions;
    for (int v = 0; v < 70; ++v)
        versions.push_back(colors[v % 3]);
    // Settling on one picture past the next compare, then changing once more.
    for (int v = 0; v < 40; ++v)
        versions.push_back(colors[0]);
    versions.push_back(colors[1]);
    cColorVertex vertices[4] = {};
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    cGfxKeptArrays kept;
    kept.vertices = {1, 0};
    kept.indices = {2, 1};
    for (size_t v = 0; v < versions.size(); ++v) {
        const float corners[4][2] = {{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}};
        for (int k = 0; k < 4; ++k)
            vertices[k] = {corners[k][0], corners[k][1], 0.5f, versions[v]};
        ++kept.vertices.version;
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
        ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, quad, PixelFormat::Index16, vertices,
                                        sizeof(cColorVertex), &kept),
                  GfxResult::Ok);
        const cRgb pixel = Pixel(32, 32);
        ASSERT_TRUE(ColorNear(pixel, (versions[v] >> 16) & 0xFF, (versions[v] >> 8) & 0xFF, versions[v] & 0xFF, 1))
            << "version " << v << ": " << pixel.r << " " << pixel.g << " " << pixel.b;
    }
}

// Many arrays kept at once, then some of them forgotten: each array still draws from its own copy (the
// first colour), and only the forgotten ones are copied again (the second colour). Each array is a small
// square of its own on the screen.
TEST_F(GlDeviceTest, KeepsEachArraysCopyWhileOthersAreForgotten)
{
    constexpr int kCells = kSize / 2;
    constexpr int kArrays = 700;
    std::vector<cColorVertex> vertices(size_t(kArrays) * 4);
    const auto paint = [&](uint32_t color) {
        for (int a = 0; a < kArrays; ++a) {
            const float x = float(2 * (a % kCells)), y = float(2 * (a / kCells));
            const float corners[4][2] = {{x, y}, {x + 2, y}, {x + 2, y + 2}, {x, y + 2}};
            for (int v = 0; v < 4; ++v)
                vertices[size_t(a) * 4 + v] = {corners[v][0], corners[v][1], 0.5f, color};
        }
    };
    // Keys of any values, so that some share a place in the device's table.
    std::vector<uint64_t> keys(kArrays);
    std::mt19937_64 random(7);
    for (uint64_t& key : keys)
        key = random() | 1;
    const auto keyOf = [&](int a) { return keys[size_t(a)]; };
    const auto isForgotten = [](int a) { return a % 3 == 1 || (a > 200 && a < 260); };
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    const auto drawAll = [&] {
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
        for (int a = 0; a < kArrays; ++a) {
            cGfxKeptArrays kept;
            kept.vertices = {keyOf(a), 1};
            ASSERT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, quad, PixelFormat::Index16,
                                            &vertices[size_t(a) * 4], sizeof(cColorVertex), &kept),
                      GfxResult::Ok);
        }
    };
    paint(0xFFFF0000);
    drawAll();
    for (int a = 0; a < kArrays; ++a) {
        if (isForgotten(a))
            m_device->ForgetKeptArray(keyOf(a));
    }
    m_device->BeginDrawing();
    m_device->EndDrawing();
    paint(0xFF00FF00);
    drawAll();

    std::vector<unsigned char> rgba(size_t(kSize) * kSize * 4);
    m_device->ReadBackBuffer(rgba.data());
    int wrong = 0;
    for (int a = 0; a < kArrays && wrong < 5; ++a) {
        const int x = 2 * (a % kCells) + 1, y = 2 * (a / kCells) + 1;
        const unsigned char* p = &rgba[(size_t(y) * kSize + x) * 4];
        const cRgb pixel{p[0], p[1], p[2]};
        const bool copiedAgain = isForgotten(a);
        const testing::AssertionResult shown =
            copiedAgain ? ColorNear(pixel, 0, 255, 0, 0) : ColorNear(pixel, 255, 0, 0, 0);
        if (!shown)
            ++wrong;
        EXPECT_TRUE(shown) << "array " << a << (copiedAgain ? " (forgotten)" : " (kept)");
    }
}

TEST_F(GlDeviceTest, PresentStretchesTheBackBufferIntoTheWindow)
{
    ASSERT_EQ(Open(16, 8), GfxResult::Ok);
    m_device->Clear(ClearFlag::Target, 0xFF0000FF, 1.0f, 0);
    Quad(0, 0, 8, 4, 0.5f, 0xFFFF0000);  // the top-left quarter
    ASSERT_EQ(m_device->Present(), GfxResult::Ok);

    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    std::vector<unsigned char> rgba(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const auto windowPixel = [&](int x, int yFromTop) {
        const unsigned char* p = &rgba[(size_t(kSize - 1 - yFromTop) * kSize + x) * 4];
        return cRgb{p[0], p[1], p[2]};
    };
    EXPECT_TRUE(ColorNear(windowPixel(10, 10), 255, 0, 0, 0));
    EXPECT_TRUE(ColorNear(windowPixel(50, 10), 0, 0, 255, 0));
    EXPECT_TRUE(ColorNear(windowPixel(10, 50), 0, 0, 255, 0));
}

TEST_F(GlDeviceTest, TheSystemReportsItsLimitsAndRefusesWhatItCannotOffer)
{
    cGfxLimits limits;
    ASSERT_EQ(m_system->GetLimits(&limits), GfxResult::Ok);
    EXPECT_GE(limits.maxTextureWidth, 512u);
    EXPECT_GE(limits.maxTextureBlendStages, 2u);
    EXPECT_LE(limits.maxTextureBlendStages, 8u);
    cGfxDisplayMode desktop;
    ASSERT_EQ(m_system->GetDesktopMode(&desktop), GfxResult::Ok);
    EXPECT_GT(desktop.width, 0u);
    EXPECT_EQ(desktop.format, PixelFormat::X8R8G8B8);

    EXPECT_EQ(Open(0, 0, PixelFormat::R5G6B5), GfxResult::NotAvailable);
    EXPECT_EQ(Open(0, 0, PixelFormat::A8R8G8B8, PixelFormat::A8), GfxResult::NotAvailable);
    EXPECT_EQ(Open(0, 0, PixelFormat::A8R8G8B8, PixelFormat::D16), GfxResult::Ok);

    SDL_Window* plain = SDL_CreateWindow("no gl", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
    cGfxPresentParams params;
    params.windowed = true;
    cGfxDevice* device = nullptr;
    EXPECT_EQ(m_system->CreateDevice(plain, CreateFlag::HardwareVertexProcessing, &params, &device),
              GfxResult::InvalidCall);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(m_system->CreateDevice(m_window, CreateFlag::Multithreaded, &params, &device), GfxResult::InvalidCall);
    SDL_DestroyWindow(plain);
}

TEST_F(GlDeviceTest, ResetAfterALossRestoresTheInitialStates)
{
    m_device->SetState(RenderState::Lighting, 0);
    m_device->SimulateLoss(1);
    EXPECT_EQ(m_device->TestDevice(), GfxResult::DeviceLost);
    EXPECT_EQ(m_device->Present(), GfxResult::DeviceLost);
    EXPECT_EQ(m_device->TestDevice(), GfxResult::DeviceNotReset);
    cGfxPresentParams params = WindowedParams();
    ASSERT_EQ(m_device->Reset(&params), GfxResult::Ok);
    EXPECT_EQ(m_device->TestDevice(), GfxResult::Ok);
    EXPECT_EQ(params.backBufferWidth, uint32_t(kSize));

    // Lighting is on again: an unlit layout draws black without lights.
    float projection[16];
    Ortho(kSize, kSize, projection);
    m_device->SetMatrix(MatrixKind::Projection, projection);
    m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF0000FF, 1.0f, 0);
    Quad(0, 0, kSize, kSize, 0.5f, 0xFFFFFFFF);
    EXPECT_TRUE(ColorNear(Pixel(32, 32), 0, 0, 0, 0));
}

}  // namespace
