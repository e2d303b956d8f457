// The renderer on the OpenGL device (Mesa in software, SDL's offscreen driver): the first attempt
// gives a device whose back buffer is the window's client area, and each frame clears it to opaque
// black.
#include "engine/core/ModuleTestSupport.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/GameWindow.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RendererGlTest, EachFrameClearsTheWindowsBackBufferToOpaqueBlack)
{
    cConsoleCapture console;
    platform::SetTestDisplay({0, 0, 1280, 1024}, {});
    g_editorWnd = cEditorWindow();
    {
        cRenderer renderer;
        renderer.Init();
        renderer.InitDevice("Moltara", 320, 240, true);
        auto* device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        ASSERT_NE(nullptr, device);
        EXPECT_EQ(320, device->GetBackBufferWidth());
        EXPECT_EQ(240, device->GetBackBufferHeight());
        bool firstAttempt = false;
        for (const cLoggedLine& line : console.Lines())
            firstAttempt = firstAttempt || line.text == "Trying backbuffer format ARGB32...";
        EXPECT_TRUE(firstAttempt);

        std::vector<unsigned char> pixels(320 * 240 * 4);
        for (int frame = 0; frame < 2; ++frame)
        {
            device->Clear(platform::ClearFlag::Target, 0xFF20C040u, 1.0f, 0);
            renderer.RenderFrame(0.02f);
            device->ReadBackBuffer(pixels.data());
            int notBlack = 0;
            for (std::size_t i = 0; i < pixels.size(); i += 4)
                notBlack += pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 0 || pixels[i + 3] != 255 ? 1 : 0;
            EXPECT_EQ(0, notBlack) << "frame " << frame;
        }
    }
    platform::ClearTestDisplay();
}
