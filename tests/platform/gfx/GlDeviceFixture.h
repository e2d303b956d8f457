// The GL device drawn for real (Mesa in software, SDL's offscreen video driver), for the GL test files of
// this folder: a 64 x 64 device with a screen-sized orthographic projection, quads, and pixels read back.
#pragma once

#include "platform/gfx/GlDevice.h"
#include "platform/gfx/GlSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace platform {
namespace gltest {

constexpr int kSize = 64;

inline uint32_t FloatBits(float value)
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
inline void Ortho(float width, float height, float m[16])
{
    const float values[16] = {2 / width, 0, 0, 0, 0, -2 / height, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    std::memcpy(m, values, sizeof(values));
}

// Left-handed perspective: the eye looks along +z; depth 0 at zNear, 1 at zFar.
inline void Perspective(float fovY, float aspect, float zNear, float zFar, float m[16])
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
        cGfxPresentParams params = WindowedParams(format, depth);
        params.backBufferWidth = width;
        params.backBufferHeight = height;
        params.presentationInterval = PresentInterval::Immediate;
        cGfxDevice* device = nullptr;
        const int32_t result = m_system->CreateDevice(
            m_window, CreateFlag::HardwareVertexProcessing | CreateFlag::Multithreaded, &params, &device);
        m_device = static_cast<cGlDevice*>(device);
        if (m_device)
            ReadyToDraw(params);
        return result;
    }

    // Windowed present parameters with a depth buffer, the back buffer as large as the window.
    static cGfxPresentParams WindowedParams(uint32_t format = PixelFormat::X8R8G8B8,
                                            uint32_t depth = PixelFormat::D24X8)
    {
        cGfxPresentParams params;
        params.windowed = true;
        params.backBufferFormat = format;
        params.hasDepthBuffer = true;
        params.depthFormat = depth;
        return params;
    }

    // After a creation or a reset with `params`: a projection onto the back buffer's pixels, no
    // lighting, and the buffers cleared to black.
    void ReadyToDraw(const cGfxPresentParams& params)
    {
        float projection[16];
        Ortho(float(params.backBufferWidth), float(params.backBufferHeight), projection);
        m_device->SetMatrix(MatrixKind::Projection, projection);
        m_device->SetState(RenderState::Lighting, 0);
        m_device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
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

    // Lighting on with a white material, and light 0 a point light of half brightness at (16, 16, -10),
    // fading to 0.5 ten units away, enabled; its range as given.
    cGfxLight UseHalfPointLight(float range)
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
        light.range = range;
        light.attenuation0 = 1;
        light.attenuation2 = 0.01f;  // 1 / (1 + 0.01 x 10^2) = 0.5 ten units away
        EXPECT_EQ(m_device->SetLight(0, &light), GfxResult::Ok);
        m_device->EnableLight(0, true);
        return light;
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

inline testing::AssertionResult ColorNear(cRgb pixel, int r, int g, int b, int tolerance)
{
    if (std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance && std::abs(pixel.b - b) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "pixel (" << pixel.r << ", " << pixel.g << ", " << pixel.b << "), expected ("
                                       << r << ", " << g << ", " << b << ") within " << tolerance;
}

}  // namespace gltest
}  // namespace platform
