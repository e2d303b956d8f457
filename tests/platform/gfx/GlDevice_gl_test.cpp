// The GL device drawn for real (Mesa in software, SDL's offscreen video driver): each test draws a
// little and reads the back buffer, checking colours with a tolerance.
#include "platform/gfx/FrameImage.h"
#include "platform/gfx/GlDevice.h"
#include "platform/gfx/GlHeaders.h"
#include "platform/gfx/GlSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace platform;

namespace {

constexpr int kSize = 64;

uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct cColorVertex {
    float x, y, z;
    uint32_t color;
};

struct cLitVertex {
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
};

struct cRgb {
    int r, g, b;
};

// Screen-sized orthographic projection: x 0..W to the right, y 0..H downwards, depth z 0..1.
void Ortho(float width, float height, float m[16])
{
    const float values[16] = {2 / width, 0, 0, 0, 0, -2 / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    std::memcpy(m, values, sizeof(values));
}

// Left-handed perspective: the eye looks along +z; depth 0 at zNear, 1 at zFar.
void Perspective(float fovY, float aspect, float zNear, float zFar, float m[16])
{
    const float yScale = 1.0f / std::tan(fovY / 2);
    const float q = zFar / (zFar - zNear);
    const float values[16] = {yScale / aspect, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -zNear * q, 0};
    std::memcpy(m, values, sizeof(values));
}

class GlDeviceTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_system = cGlSystem::Create();
        ASSERT_NE(m_system, nullptr);
        m_window = SDL_CreateWindow("gl test", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(m_window, nullptr) << SDL_GetError();
        ASSERT_EQ(Open(0, 0), GfxResult::Ok);
    }

    void TearDown() override
    {
        if (m_device)
            m_device->Release();
        if (m_window)
            SDL_DestroyWindow(m_window);
        if (m_system)
            m_system->Release();
    }

    int32_t Open(uint32_t width, uint32_t height, uint32_t format = PixelFormat::X8R8G8B8,
                 uint32_t depth = PixelFormat::D24X8)
    {
        if (m_device)
            m_device->Release();
        m_device = nullptr;
        cGfxPresentParams params;
        params.windowed = true;
        params.backBufferWidth = width;
        params.backBufferHeight = height;
        params.backBufferFormat = format;
        params.hasDepthBuffer = true;
        params.depthFormat = depth;
        params.presentationInterval = PresentInterval::Immediate;
        cGfxDevice* device = nullptr;
        const int32_t result = m_system->CreateDevice(
            m_window, CreateFlag::HardwareVertexProcessing | CreateFlag::Multithreaded, &params, &device);
        m_device = static_cast<cGlDevice*>(device);
        if (m_device) {
            float projection[16];
            Ortho(float(params.backBufferWidth), float(params.backBufferHeight), projection);
            m_device->SetMatrix(MatrixKind::Projection, projection);
            m_device->SetState(RenderState::Lighting, 0);
            m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
        }
        return result;
    }

    // A rectangle from (x0, y0) to (x1, y1), its corners clockwise on screen, or counter-clockwise.
    void Quad(float x0, float y0, float x1, float y1, float z, uint32_t color, bool clockwise = true)
    {
        const cColorVertex vertices[4] = {
            {x0, y0, z, color}, {x1, y0, z, color}, {x1, y1, z, color}, {x0, y1, z, color}};
        const uint16_t cw[6] = {0, 1, 2, 0, 2, 3};
        const uint16_t ccw[6] = {0, 2, 1, 0, 3, 2};
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Diffuse);
        EXPECT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, clockwise ? cw : ccw,
                                        PixelFormat::Index16, vertices, sizeof(cColorVertex)),
                  GfxResult::Ok);
    }

    // The same with normals facing the eye (-z) and 32-bit indices.
    void LitQuad(float x0, float y0, float x1, float y1, float z, uint32_t color)
    {
        const cLitVertex vertices[4] = {{x0, y0, z, 0, 0, -1, color, 0, 0},
                                        {x1, y0, z, 0, 0, -1, color, 1, 0},
                                        {x1, y1, z, 0, 0, -1, color, 1, 1},
                                        {x0, y1, z, 0, 0, -1, color, 0, 1}};
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        m_device->SetVertexFormat(VertexFormat::Xyz | VertexFormat::Normal | VertexFormat::Diffuse |
                                  VertexFormat::Tex1);
        EXPECT_EQ(m_device->DrawIndexed(PrimitiveKind::TriangleList, 0, 4, 2, indices, PixelFormat::Index32, vertices,
                                        sizeof(cLitVertex)),
                  GfxResult::Ok);
    }

    cRgb Pixel(int x, int y)
    {
        const int width = m_device->GetBackBufferWidth();
        std::vector<unsigned char> rgba(size_t(width) * m_device->GetBackBufferHeight() * 4);
        m_device->ReadBackBuffer(rgba.data());
        const unsigned char* p = &rgba[(size_t(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    cGfxSystem* m_system = nullptr;
    SDL_Window* m_window = nullptr;
    cGlDevice* m_device = nullptr;
};

testing::AssertionResult ColorNear(cRgb pixel, int r, int g, int b, int tolerance)
{
    if (std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance && std::abs(pixel.b - b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << pixel.r << ", " << pixel.g << ", " << pixel.b << "), expected ("
                                       << r << ", " << g << ", " << b << ") within " << tolerance;
}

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
    m_device->SetState(RenderState::Lighting, 1);
    cGfxMaterial material;
    material.diffuse = {1, 1, 1, 1};
    m_device->SetMaterial(&material);
    m_device->SetState(RenderState::DiffuseMaterialSource, MaterialSource::Material);
    cGfxLight light;
    light.kind = LightKind::Point;
    light.diffuse = {0.5f, 0.5f, 0.5f, 1};
    light.position = {16, 16, -10};
    light.range = 300;
    light.attenuation0 = 1;
    light.attenuation2 = 0.01f;  // 1 / (1 + 0.01 x 10^2) = 0.5 at the quad
    ASSERT_EQ(m_device->SetLight(0, &light), GfxResult::Ok);
    m_device->EnableLight(0, true);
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
    cGfxPresentParams params;
    params.windowed = true;
    params.backBufferFormat = PixelFormat::X8R8G8B8;
    params.hasDepthBuffer = true;
    params.depthFormat = PixelFormat::D24X8;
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
