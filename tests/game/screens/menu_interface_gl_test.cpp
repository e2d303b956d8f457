// The menu layer drawn for real at W 1600: its first frame is the opaque white fader with the intro's
// logos and legal notice still transparent; with the fader open and its panels brought to their
// on-screen places by the test, each panel shows where it stands (its picture's own colours, at the
// panel's alpha) over the black of an empty screen; the main menu at rest shows its buttons with
// captions readable on their pictures; every line of the legal notice is on screen. The frames are
// kept in artefacts/.
#include "engine/gui/Button.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Interface.h"
#include "engine/gui/Text.h"
#include "game/screens/MenuInterface.h"
#include "game/support/HeadlessGame.h"
#include "game/support/MenuAccess.h"
#include "support/FrameArtefact.h"
#include "support/FrameProbe.h"
#include "support/PictureProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
constexpr int Width = 1600;
constexpr int Height = 1200;

cRgb At(const std::vector<unsigned char>& rgba, int x, int y)
{
    return PixelAt(rgba, Width, x, y);
}

int Brightness(const cRgb& c)
{
    return c.r + c.g + c.b;
}

// The colour of the sample picture at its middle, drawn at the alpha given over black.
cRgb MiddleOverBlack(const std::vector<art::NamedPicture>& pictures, const std::string& name, int alpha)
{
    for (const art::NamedPicture& named : pictures)
    {
        if (named.name != art::FileName(name))
            continue;
        const art::Color& c = named.picture.At(named.picture.width / 2, named.picture.height / 2);
        const double cover = c.a * alpha / 255.0;
        return {int(std::lround(c.r * cover * 255)), int(std::lround(c.g * cover * 255)),
                int(std::lround(c.b * cover * 255))};
    }
    return {-1, -1, -1};
}

struct cPlace
{
    const char* panel; // its name in the menu's child list
    float x;
    float y;
};
} // namespace

TEST(MenuInterfaceGlTest, TheFirstFrameIsWhiteAndThePanelsShowInTheirPlaces)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.UseFrontEnd();
    headless.SetInterfaceWidth(Width);
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    cMenuInterface* menu = game.GetMenu();
    // The start-up's fade out of black lies over everything; it is set aside to see the menu.
    game.interface->GetTopFader()->FadeOut(0.0f);
    headless.RunFrames(2, 0.01f);
    ASSERT_EQ(0, menu->GetMode());
    const std::vector<unsigned char> first = headless.ReadFrame();
    ASSERT_FALSE(first.empty());
    SaveFrameArtefact("MenuInterfaceGlTest_FirstFrame", first, Width, Height);
    // Corners, the company logo's and the legal notice's places: all white.
    // (The mouse pointer stands in the top left corner.)
    const int white[][2] = {{40, 1150}, {Width - 3, Height - 3}, {800, 600}, {800, 1170}, {300, 100}};
    for (const auto& probe : white)
        EXPECT_GT(Brightness(At(first, probe[0], probe[1])), 3 * 240) << probe[0] << "," << probe[1];

    menu->GetFader()->FadeOut(0.0f);
    const cPlace places[] = {
        {"InterfaceObject0013", 1000, 360}, // the profile list
        {"InterfaceObject0020", 288, 128},  // the status page
        {"InterfaceObject0016", 552, 256},  // the pause panel
        {"InterfaceObject0018", 485, 256},  // the pop-up
        {"InterfaceObject0021", 16, 400},   // the briefing box
    };
    for (const cPlace& place : places)
    {
        auto* panel = dynamic_cast<cInterfaceObject*>(menu->FindChild(place.panel));
        ASSERT_NE(nullptr, panel) << place.panel;
        panel->SetIPosition(place.x, place.y);
        panel->SetDisabled(false);
    }
    headless.RunFrames(3, 0.01f);
    const std::vector<unsigned char> panels = headless.ReadFrame();
    SaveFrameArtefact("MenuInterfaceGlTest_PanelsOnScreen", panels, Width, Height);
    // Inside a panel where no other one lies: not the black of the empty screen.
    const int shown[][2] = {{1450, 1050}, {320, 1050}, {100, 700}, {800, 300}};
    for (const auto& probe : shown)
        EXPECT_GT(Brightness(At(panels, probe[0], probe[1])), 60) << probe[0] << "," << probe[1];
    // The middle of each picture, where no other panel covers it, in the picture's own colour at the
    // panel's alpha: the profile list's C0, the status page's and the briefing box's E0.
    const std::vector<art::NamedPicture> pictures = art::ScreenPictures();
    const struct
    {
        int x, y;
        const char* picture;
        int alpha;
    } middles[] = {{1256, 744, "GUI/menu/menu_profile_panel", 0xC0},
                   {272, 752, "GUI/menu/menu_briefing_panel", 0xE0},
                   {800, 608, "GUI/menu/menu_status_panel", 0xE0}};
    for (const auto& middle : middles)
    {
        const cRgb expected = MiddleOverBlack(pictures, middle.picture, middle.alpha);
        EXPECT_LT(ColourDifference(At(panels, middle.x, middle.y), expected), 24) << middle.picture;
    }
    // Beside every panel the screen is black: the fader is open and the rest waits off-screen.
    const int dark[][2] = {{1550, 50}, {150, 1180}, {1560, 1180}};
    for (const auto& probe : dark)
        EXPECT_LT(Brightness(At(panels, probe[0], probe[1])), 30) << probe[0] << "," << probe[1];
}

TEST(MenuInterfaceGlTest, TheMainMenuAtRestShowsItsButtonsCaptionsDarkOnTheirPictures)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.UseFrontEnd();
    headless.SetInterfaceWidth(Width);
    headless.AddProfile(cProfileFixture());
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    cMenuInterface* menu = game.GetMenu();
    game.interface->GetTopFader()->FadeOut(0.0f);
    menu->GetFader()->FadeOut(0.0f);
    game.SetProfile(0, "profile0");
    menu->SetMode(cMenuInterface::mm_mainmenu);
    // The last button lands 3.2 s in; the longest wobble dies 6 s in.
    headless.RunFrames(140, 0.05f);
    const std::vector<unsigned char> frame = headless.ReadFrame();
    ASSERT_FALSE(frame.empty());
    SaveFrameArtefact("MenuInterfaceGlTest_MainMenuAtRest", frame, Width, Height);
    // The statistics button's caption (the one the sample decorations leave uncovered) is drawn
    // darker than the button's picture around it: its glyphs are half as bright as the body.
    const cButton* button = cMenuAccess::GetMainButton(menu, 3);
    const int left = static_cast<int>(button->GetX());
    const int top = static_cast<int>(button->GetY());
    std::vector<int> band;
    for (int y = top + 12; y < top + 38; ++y)
        for (int x = left + 40; x < left + static_cast<int>(button->GetWidth()) - 40; ++x)
            band.push_back(Brightness(At(frame, x, y)));
    std::sort(band.begin(), band.end());
    const int body = band[band.size() / 2];
    EXPECT_GT(body, 60) << "the picture shows";
    EXPECT_LT(band.front() * 2, body) << "darkest " << band.front() << ", body " << body;
}

TEST(MenuInterfaceGlTest, EveryLineOfTheLegalNoticeIsOnScreen)
{
    cHeadlessGame headless;
    headless.UseGl();
    headless.UseFrontEnd();
    headless.SetInterfaceWidth(Width);
    ASSERT_TRUE(headless.Start());
    cGame& game = headless.Game();
    cMenuInterface* menu = game.GetMenu();
    game.interface->GetTopFader()->FadeOut(0.0f);
    menu->SetMode(cMenuInterface::mm_legal);
    // The notice fades in over 2 s.
    headless.RunFrames(50, 0.05f);
    const std::vector<unsigned char> notice = headless.ReadFrame();
    ASSERT_FALSE(notice.empty());
    SaveFrameArtefact("MenuInterfaceGlTest_LegalNotice", notice, Width, Height);
    cText* legal = cMenuAccess::GetLegalText(menu);
    const cString text = legal->GetText();
    legal->SetText("");
    headless.RunFrames(1, 0.0f);
    const std::vector<unsigned char> without = headless.ReadFrame();
    legal->SetText(text);

    // The sample notice has three lines of 48 units; the last ends at the bottom edge.
    int lines = 1;
    for (const char* c = text; *c != 0; ++c)
        lines += *c == '\n' ? 1 : 0;
    ASSERT_EQ(3, lines);
    for (int line = 0; line < lines; ++line)
    {
        const int top = Height - 48 * (lines - line);
        int drawn = 0;
        for (int y = top; y < top + 48; ++y)
            for (int x = 0; x < Width; ++x)
                drawn += ColourDifference(At(notice, x, y), At(without, x, y)) > 60 ? 1 : 0;
        EXPECT_GT(drawn, 200) << "line " << line + 1;
    }
}
