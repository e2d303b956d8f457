// For the drawing tests: a renderer with its device on OpenGL (Mesa in software, SDL's offscreen
// driver), a 320 x 240 back buffer projected in interface coordinates (x to the right, y downward,
// one unit a pixel), and the back buffer read back to probe its pixels.
#pragma once

#include "engine/core/ModuleTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

struct cRgb
{
    int r, g, b;
};

class GlRenderTest : public testing::Test
{
protected:
    static constexpr int ScreenWidth = 320;
    static constexpr int ScreenHeight = 240;

    void SetUp() override
    {
        platform::SetTestDisplay({0, 0, 1280, 1024}, {});
        g_editorWnd = cEditorWindow();
        renderer = new cRenderer();
        renderer->Init();
        renderer->InitDevice("Moltara", ScreenWidth, ScreenHeight, true);
        device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        ASSERT_NE(nullptr, device);
        const float projection[16] = {2.0f / ScreenWidth, 0, 0, 0, 0, -2.0f / ScreenHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        device->SetMatrix(platform::MatrixKind::Projection, projection);
    }

    void TearDown() override
    {
        delete renderer;
        renderer = nullptr;
        platform::ClearTestDisplay();
    }

    // The back buffer as bytes R, G, B, A, top row first.
    std::vector<unsigned char> ReadBack() const
    {
        std::vector<unsigned char> rgba(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 4);
        device->ReadBackBuffer(rgba.data());
        return rgba;
    }

    static cRgb PixelAt(const std::vector<unsigned char>& rgba, int x, int y)
    {
        const unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * ScreenWidth + x) * 4];
        return {pixel[0], pixel[1], pixel[2]};
    }

    static bool IsNear(cRgb actual, cRgb expected, int tolerance)
    {
        return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
               std::abs(actual.b - expected.b) <= tolerance;
    }

    static void ExpectPixel(const std::vector<unsigned char>& rgba, int x, int y, cRgb expected, int tolerance)
    {
        const cRgb actual = PixelAt(rgba, x, y);
        EXPECT_NEAR(expected.r, actual.r, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(expected.g, actual.g, tolerance) << "at " << x << ", " << y;
        EXPECT_NEAR(expected.b, actual.b, tolerance) << "at " << x << ", " << y;
    }

    cConsoleCapture console;
    cRenderer* renderer = nullptr;
    platform::cGlDevice* device = nullptr;
};
