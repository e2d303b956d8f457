// A menu-like screen drawn for real (Mesa in software, SDL's offscreen driver) with the sample fonts
// and cursor: a framed button, a checked check box, an image button, a wrapped text in two colours,
// the open console with three log lines and the custom cursor, all through the renderer's frame,
// checked at probe pixels and kept in artefacts/.
#include "engine/core/Console.h"
#include "engine/core/FileSystem.h"
#include "engine/core/ModuleTestSupport.h"
#include "engine/gui/Button.h"
#include "engine/gui/ConsoleView.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "platform/gfx/GlDevice.h"
#include "platform/window/GameWindow.h"
#include "support/FrameArtefact.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

// 1600 x 1200 interface units on 640 x 480 pixels: 2.5 units a pixel.
constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr float UnitsPerPixel = 2.5f;

struct cRgb
{
    int r, g, b;
};

// The sample data's fonts and cursor, copied from the ready data folder.
void CopySampleAssets()
{
    const std::filesystem::path from = ZARN_RUN_DATA;
    for (const char* file : {"Textures/Fonts/system.ztx", "Textures/Fonts/menufont_01_cn.ztx",
                             "FontMetrics/menufont_01_cn.zfm", "Textures/GUI/gizmos/cursor_v1_a.ztx"})
    {
        std::filesystem::create_directories(std::filesystem::path("Data") / file);
        std::filesystem::remove(std::filesystem::path("Data") / file);
        std::filesystem::copy_file(from / file, std::filesystem::path("Data") / file);
    }
}

// A green picture of 128 x 64 in a texture of that size.
void WriteGreenPicture(const std::string& path)
{
    std::string bytes;
    for (int value : {128, 64, 128, 64})
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((value >> shift) & 0xFF);
    for (int i = 0; i < 128 * 64; ++i)
        bytes += std::string("\x20\xE0\x20\xFF", 4);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

class cFrame
{
public:
    std::vector<unsigned char> rgba = std::vector<unsigned char>(std::size_t(ScreenWidth) * ScreenHeight * 4);

    cRgb At(int x, int y) const
    {
        const unsigned char* p = &rgba[(std::size_t(y) * ScreenWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }

    // The pixels of the interface rectangle (units) that satisfy the test.
    int Count(float x0, float y0, float x1, float y1, const std::function<bool(const cRgb&)>& test) const
    {
        int count = 0;
        for (int y = int(y0 / UnitsPerPixel); y < int(y1 / UnitsPerPixel); ++y)
            for (int x = int(x0 / UnitsPerPixel); x < int(x1 / UnitsPerPixel); ++x)
                count += test(At(x, y)) ? 1 : 0;
        return count;
    }
};

bool Bright(const cRgb& c)
{
    return c.r > 160 && c.g > 160 && c.b > 160;
}

bool Red(const cRgb& c)
{
    return c.r > 160 && c.g < 60 && c.b < 60;
}

bool Lit(const cRgb& c)
{
    return c.r + c.g + c.b > 150;
}

bool Black(const cRgb& c)
{
    return c.r < 8 && c.g < 8 && c.b < 8;
}

} // namespace

TEST(MenuScreenGlTest, ButtonsTextTheOpenConsoleAndTheCursorAreDrawnWhereTheyLie)
{
    cConsoleCapture capture;
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-menu-gl-"));
    folder.Enter();
    CopySampleAssets();
    WriteGreenPicture("Data/Textures/GUI/green.ztx");
    cFileSystem fileSystem;

    platform::SetTestDisplay({0, 0, 1280, 1024}, {});
    g_editorWnd = cEditorWindow();
    cFrame frame;
    cText* text = nullptr;
    float textHeight = 0.0f;
    {
        cRenderer renderer;
        renderer.Init();
        renderer.InitDevice("Moltara", ScreenWidth, ScreenHeight, true);
        auto* device = dynamic_cast<platform::cGlDevice*>(cRenderer::GetDevice());
        ASSERT_NE(nullptr, device);

        cInterface layer;
        layer.Init();
        layer.SetMouseMax(ScreenWidth, ScreenHeight);
        ASSERT_FLOAT_EQ(1600.0f, layer.GetWidth());
        layer.GetTopFader()->FadeOut(0.0f);

        auto* play = new cButton();
        play->Setup("PLAY", "menufont_01", 48.0f, cButton::LookFramed, cButton::TypePush, 0xFF2040FFu, 0xFFFFFFFFu, 0.0f);
        play->SetRect(100.0f, 500.0f, 500.0f, 100.0f);
        layer.AddItem(play);
        auto* sound = new cButton();
        sound->Setup("Sound", "menufont_01", 48.0f, cButton::LookCheckBox, cButton::TypeCheck, 0xFF2040FFu, 0xFFFFFFFFu, 0.0f);
        sound->SetRect(100.0f, 650.0f, 500.0f, 80.0f);
        sound->Check();
        layer.AddItem(sound);
        auto* picture = new cButton();
        picture->Setup("GO", "menufont_01", 40.0f, cButton::LookImage, cButton::TypePush, 0xFF2040FFu, 0xFFFFFFFFu, 0.0f);
        picture->SetImage("GUI/green");
        picture->SetIPosition(100.0f, 800.0f);
        picture->SetImageMode(3);
        layer.AddItem(picture);

        text = new cText();
        text->SetFont("menufont_01");
        text->SetStyle(0xFFFFFFFFu, 0, 40.0f, 48.0f, 0.0f, 0xFFFFFFFFu, 0.0f);
        text->SetText("#Cr#crRed words#C0#c0 and white words that wrap onto further lines");
        text->SetRect(800.0f, 500.0f, 600.0f, 400.0f);
        layer.AddItem(text);

        cConsole shown;
        shown.Init();
        shown.Print(0, "first line", "", "");
        shown.Print(2, "second line", "Zarn", "");
        shown.Print(4, "third line", "Camera", "CAMERA");
        shown.OpenInput();
        auto* view = new cConsoleView();
        view->LoadResources();
        view->SetConsole(&shown);
        layer.AddItem(view);
        layer.SortItems();

        // The mouse at pixel (520, 400): interface units (1300, 1000).
        layer.SetMousePixel(520, 400);
        renderer.RenderFrame(0.02f);
        renderer.RenderFrame(0.02f);
        textHeight = text->GetMeasuredHeight();
        device->ReadBackBuffer(frame.rgba.data());
        EXPECT_TRUE(SaveFrameArtefact("MenuScreenGlTest", frame.rgba, ScreenWidth, ScreenHeight));
        layer.RemoveItem(view);
        delete view;
    }
    platform::ClearTestDisplay();

    // The framed button: its face blue beside the label, the label bright in its middle.
    const cRgb face = frame.At(int(130 / UnitsPerPixel), int(550 / UnitsPerPixel));
    EXPECT_GT(face.b, face.r + 20) << "the framed face is blue";
    EXPECT_GT(frame.Count(250, 520, 450, 580, Bright), 20) << "the label PLAY";
    // The check box: its mark bright in the square, the label beside it.
    EXPECT_GT(frame.Count(110, 660, 170, 720, [](const cRgb& c) { return c.r > 90 && c.g > 90 && c.b > 120; }), 50)
        << "the check mark";
    EXPECT_GT(frame.Count(190, 650, 600, 730, Bright), 20) << "the label Sound";
    // The image button: the green picture, 128 x 64 units.
    const cRgb green = frame.At(int(110 / UnitsPerPixel), int(810 / UnitsPerPixel));
    EXPECT_GT(green.g, green.r + 80) << "the image";
    EXPECT_TRUE(Black(frame.At(int(240 / UnitsPerPixel), int(900 / UnitsPerPixel)))) << "below the image";
    // The text: red on its first line, white below, wrapped within 600 units.
    EXPECT_FLOAT_EQ(textHeight, 96.0f) << "the text wraps onto a second line";
    EXPECT_GT(frame.Count(800, 500, 1400, 548, Red), 20) << "red words on the first line";
    EXPECT_EQ(frame.Count(800, 548, 1400, 900, Red), 0) << "no red after the code back to the own colour";
    EXPECT_GT(frame.Count(800, 548, 1400, 900, Bright), 40) << "white words below";
    EXPECT_EQ(frame.Count(1420, 500, 1600, 900, Bright), 0) << "nothing past the text's width";
    // The console: 24-unit rows from the top; the three lines in rows 13 to 15, the input in row 16,
    // the rows above them empty.
    EXPECT_GT(frame.Count(0, 13 * 24, 400, 16 * 24, Lit), 30) << "the log lines";
    EXPECT_GT(frame.Count(0, 16 * 24, 400, 17 * 24, Lit), 5) << "the input row";
    EXPECT_EQ(frame.Count(0, 0, 1600, 13 * 24 - 4, Lit), 0) << "the empty rows";
    EXPECT_EQ(frame.Count(600, 13 * 24, 1600, 17 * 24, Lit), 0) << "right of the console's lines";
    // The cursor: its ring around the mouse, amber.
    EXPECT_GT(frame.Count(1280, 980, 1320, 1020, [](const cRgb& c) { return c.r > 100 && c.r > c.b + 50; }), 3)
        << "the cursor's ring";
    EXPECT_TRUE(Black(frame.At(int(1300 / UnitsPerPixel), int(1100 / UnitsPerPixel)))) << "below the cursor";
}
