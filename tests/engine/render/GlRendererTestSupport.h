// For the drawing tests of this folder: the renderer with a 320 x 240 device on the OpenGL system
// (Mesa in software, SDL's offscreen driver), and the frame read back to probe its pixels.
#pragma once

#include "engine/core/ModuleTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// Runs a cRenderer on a GL device and checks single pixels of what it drew. A test draws, calls
// ReadFrame to copy the back buffer into rgba, and then probes that copy, so later drawing shows
// only after another ReadFrame. Colours are compared by channel within a tolerance, and alpha is
// left out.
struct cRgb
{
    int r, g, b;
};

class GlRendererTest : public testing::Test
{
protected:
    static constexpr int ScreenWidth = 320;
    static constexpr int ScreenHeight = 240;

    void SetUp() override
    {
        platform::SetTestDisplay({0, 0, 1280, 1024}, {});
        // Resets the global window, so nothing set by an earlier test carries over.
        g_editorWnd = cEditorWindow();
        renderer = new cRenderer();
        renderer->Init();
        renderer->InitDevice("Moltara", ScreenWidth, ScreenHeight, true);
        device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        // The cast gives null for any other kind of device. A fatal failure in SetUp makes the
        // test framework skip the test body, so tests can use device unchecked.
        ASSERT_NE(nullptr, device);
    }

    void TearDown() override
    {
        delete renderer;
        platform::ClearTestDisplay();
    }

    // The back buffer into rgba.
    void ReadFrame() { device->ReadBackBuffer(rgba.data()); }

    cRgb PixelAt(int x, int y) const
    {
        // Rows follow each other at four bytes a pixel: x 10, y 2 starts at byte (2 x 320 + 10) x
        // 4 = 2600. Coordinates must lie within the screen.
        const unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * ScreenWidth + x) * 4];
        return {pixel[0], pixel[1], pixel[2]};
    }

    static bool Near(cRgb actual, cRgb expected, int tolerance)
    {
        return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
               std::abs(actual.b - expected.b) <= tolerance;
    }

    void ExpectPixel(int x, int y, cRgb expected, const char* what, int tolerance = 2)
    {
        const cRgb actual = PixelAt(x, y);
        EXPECT_TRUE(Near(actual, expected, tolerance))
            << what << " at " << x << ", " << y << ": (" << actual.r << ", " << actual.g << ", " << actual.b
            << "), expected (" << expected.r << ", " << expected.g << ", " << expected.b << ")";
    }

    cConsoleCapture console;
    cRenderer* renderer = nullptr;
    platform::cGlDevice* device = nullptr;
    // Sized in advance, 320 x 240 x 4 = 307200 bytes, because ReadFrame passes only a bare pointer
    // to fill.
    std::vector<unsigned char> rgba = std::vector<unsigned char>(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 4);
};
