// The program "moltara" starting on the sample data on an X server of its own (xvfb-run), in a window
// of 1600 x 1200 pixels (one interface unit one pixel): the front end opens with the legal notice (the
// sample data carries no brand logo) and its company logo on white, which stays on screen while the
// menu level loads behind it; then the main menu's request opens the new-profile entry on a fresh
// user folder, and the main menu itself for a player whose profile the configuration names. A frame
// of each screen, once it has settled, is read back into artefacts/; probe pixels decide.
//
// MenuScreensTest runs this same program again under xvfb-run with only the MenuScreensUnderX tests;
// outside that run they are skipped.
#include "support/FrameArtefact.h"
#include "support/PictureProbe.h"
#include "support/XWindowFrame.h"
#include "support/XdotoolGameTest.h"

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

namespace
{

const char* const UnderX = "ZARN_MENU_SCREENS_TEST_UNDER_XVFB";
constexpr int W = 1600;
constexpr int H = 1200;

// A window is given its size when it takes at most 7/8 of the screen, so the screen is larger.
TEST(MenuScreensTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "MenuScreensUnderX.*", "-screen 0 2000x1500x24", 2);
}

bool White(const unsigned char* p)
{
    return p[0] > 240 && p[1] > 240 && p[2] > 240;
}

int Difference(const unsigned char* a, const unsigned char* b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

class MenuScreensUnderX : public cXdotoolGameTest
{
protected:
    MenuScreensUnderX() : cXdotoolGameTest(UnderX) {}

    // Starts the game on the folder and waits for its window.
    bool StartGame()
    {
        std::ofstream(user + "/config.zsc", std::ios::binary) << config;
        gamePid = SpawnInFolder({game}, folder, folder + "/game.log");
        return gamePid > 0 && Await(30, [&] { return !(window = FindGameWindow()).empty(); });
    }

    // Reads the window's frames until one passes the test (at most `seconds`); that frame, kept as
    // the artefact `name`. When none does, the last frame read is kept under that name instead.
    cWindowFrame AwaitFrame(double seconds, const std::string& name, const std::function<bool(const cWindowFrame&)>& test)
    {
        return AwaitKeptWindowFrame(window, W, H, seconds, name, test);
    }

    // The legal notice with the company logo on the white of the front end, while the menu level
    // loads behind it. (The mouse pointer stands on the logo's middle, so it is probed beside it.)
    void ExpectLegalNotice(const std::string& name)
    {
        const cRgb logo = ProbeOf("GUI/menu/company_logo_01", 384, 256);
        const cWindowFrame legal = AwaitFrame(20, name, [&](const cWindowFrame& f) {
            return Near(f.At(544 + 384, 344 + 256), logo, 24) && White(f.At(100, 100)) && White(f.At(1500, 1000));
        });
        EXPECT_FALSE(legal.Empty()) << ReadFile(folder + "/game.log");
    }

    std::string config = "screensize 1600 1200\r\nfullscreen 0\r\n";
    std::string window;
};

TEST_F(MenuScreensUnderX, AFirstStartOpensTheNewProfileEntryAfterTheLegalNotice)
{
    ASSERT_TRUE(StartGame()) << ReadFile(folder + "/game.log");
    ExpectLegalNotice("MenuScreensUnderX_LegalNotice");
    // The entry slides in at (W - 600, 400): its honey rim (7 units) stands out of its body.
    const cWindowFrame entry = AwaitFrame(30, "MenuScreensUnderX_NewProfileEntry", [&](const cWindowFrame& f) {
        return Difference(f.At(1003, 512), f.At(1256, 512)) > 40 && !White(f.At(100, 100));
    });
    EXPECT_FALSE(entry.Empty()) << ReadFile(folder + "/game.log");
    EXPECT_FALSE(std::filesystem::exists(user + "/profile0.zsc")) << "the player makes the profile";
}

TEST_F(MenuScreensUnderX, APlayerNamedByTheConfigurationGetsTheMainMenu)
{
    std::ofstream(user + "/profile0.zsc", std::ios::binary) << "sp \"PlayerName\" \"Mia\"\r\n";
    config += "LastProfile profile0\r\n";
    ASSERT_TRUE(StartGame()) << ReadFile(folder + "/game.log");
    ExpectLegalNotice("MenuScreensUnderX_LegalNoticeWithProfile");
    // The title logo at (112, 0) and the story button at (W - 600, 580) once they have dropped in.
    const cRgb logo = ProbeOf("GUI/menu/logo_01");
    const cWindowFrame menu = AwaitFrame(30, "MenuScreensUnderX_MainMenu", [&](const cWindowFrame& f) {
        return Near(f.At(624, 128), logo, 24) && !White(f.At(100, 700));
    });
    EXPECT_FALSE(menu.Empty()) << ReadFile(folder + "/game.log");
}

} // namespace
