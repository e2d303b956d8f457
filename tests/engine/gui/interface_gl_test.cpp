// The interface layer drawn for real (Mesa in software, SDL's offscreen driver): a panel with its
// gradient and border, a textured image panel and the middle fader half way to white over both, all
// through the renderer's frame, checked at probe pixels and kept in artefacts/.
#include "engine/core/FileSystem.h"
#include "engine/core/ModuleTestSupport.h"
#include "engine/gui/Fader.h"
#include "engine/gui/ImagePanel.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Panel.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/GameWindow.h"
#include "support/FrameArtefact.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace
{

constexpr int ScreenWidth = 320;
constexpr int ScreenHeight = 240;

// A ".ztx" texture of one colour (B, G, R, A bytes), its picture the whole texture.
void WriteTexture(const std::string& path, int size, const unsigned char bgra[4])
{
    std::string bytes;
    for (int value : {size, size, size, size})
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    for (int i = 0; i < size * size; ++i)
        bytes.append(reinterpret_cast<const char*>(bgra), 4);
    std::ofstream(path, std::ios::binary) << bytes;
}

struct cRgb
{
    int r, g, b;
};

} // namespace

TEST(InterfaceGlTest, PanelsAnImagePanelAndAHalfFadedFaderAreDrawnWhereTheyLie)
{
    cConsoleCapture console;
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-interface-gl-"));
    folder.Enter();
    std::filesystem::create_directories("Data/Textures");
    const unsigned char red[4] = {0x00, 0x00, 0xFF, 0xFF};
    WriteTexture("Data/Textures/red.ztx", 16, red);
    cFileSystem fileSystem;

    platform::SetTestDisplay({0, 0, 1280, 1024}, {});
    g_editorWnd = cEditorWindow();
    std::vector<unsigned char> rgba(static_cast<std::size_t>(ScreenWidth) * ScreenHeight * 4);
    {
        cRenderer renderer;
        renderer.Init();
        renderer.InitDevice("Moltara", ScreenWidth, ScreenHeight, true);
        auto* device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        ASSERT_NE(nullptr, device);

        cInterface layer;
        layer.Init();
        layer.SetMouseMax(ScreenWidth, ScreenHeight);
        ASSERT_FLOAT_EQ(1600.0f, layer.GetWidth()) << "5 units a pixel";
        // The first frames' fade from black is over at once.
        layer.GetTopFader()->FadeOut(0.0f);

        // Panel: pixels 20..140 across and 20..100 down; its border lies outside it.
        auto* panel = new cPanel();
        panel->SetRect(100, 100, 600, 400);
        panel->SetStyle(0xFF0000FFu, 0xFF000000u, 0, 0xFFFFFFFFu, 20);
        layer.AddItem(panel);
        // Image panel: its picture's 16 x 16 units stretched to 200 x 100, pixels 200..240 and 40..60.
        auto* image = new ciImagePanel();
        image->SetImage("red");
        ASSERT_FLOAT_EQ(16.0f, image->GetWidth());
        image->SetRect(1000, 200, 200, 100);
        layer.AddItem(image);
        layer.SortItems();

        cFader* fader = layer.GetMiddleFader();
        fader->SetColor(0xFFFFFFFFu);
        fader->FadeIn(1.0f);
        renderer.RenderFrame(0.5f);
        EXPECT_EQ(cFader::Darkening, fader->GetState());
        EXPECT_FLOAT_EQ(0.5f, fader->GetLevel());
        device->ReadBackBuffer(rgba.data());
        EXPECT_TRUE(SaveFrameArtefact("InterfaceGlTest", rgba, ScreenWidth, ScreenHeight));
    }
    platform::ClearTestDisplay();

    const auto pixel = [&rgba](int x, int y) {
        const unsigned char* p = &rgba[(static_cast<std::size_t>(y) * ScreenWidth + x) * 4];
        return cRgb{p[0], p[1], p[2]};
    };
    // Half of the white fader (alpha 7F) over what lies under it.
    const auto faded = [](int channel) { return (channel * (255 - 127) + 255 * 127) / 255; };
    struct Probe
    {
        int x, y;
        cRgb expected;
        const char* what;
    };
    const Probe probes[] = {
        {300, 200, {faded(0), faded(0), faded(0)}, "the black background under the fader"},
        {80, 21, {faded(0), faded(0), faded(252)}, "the panel's top: blue"},
        {80, 99, {faded(0), faded(0), faded(3)}, "the panel's bottom: black"},
        {80, 18, {faded(254), faded(254), faded(254)}, "the white border above the panel"},
        {220, 50, {faded(254), faded(0), faded(0)}, "the red picture"},
        {245, 50, {faded(0), faded(0), faded(0)}, "right of the picture"},
    };
    for (const Probe& probe : probes)
    {
        const cRgb actual = pixel(probe.x, probe.y);
        EXPECT_NEAR(probe.expected.r, actual.r, 6) << probe.what;
        EXPECT_NEAR(probe.expected.g, actual.g, 6) << probe.what;
        EXPECT_NEAR(probe.expected.b, actual.b, 6) << probe.what;
    }
}
