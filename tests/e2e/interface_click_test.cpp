// A click of the real pointer on a menu button of the program "moltara": on an X server of its own
// (xvfb-run), the game opens its main menu for the player the configuration names, in a window of
// 800 x 600 pixels (half a pixel an interface unit). xdotool moves the pointer into the game's window
// and clicks: beside the buttons nothing happens, on the quit button the game fades out and ends
// through its shut-down.
//
// InterfaceClickTest runs this same program again under xvfb-run with only the InterfaceClickUnderX
// test; outside that run it is skipped.
#include "support/PictureProbe.h"
#include "support/XWindowFrame.h"
#include "support/XdotoolGameTest.h"

#include <fstream>
#include <csignal>
#include <string>
#include <sys/wait.h>

namespace
{

const char* const UnderX = "ZARN_CLICK_TEST_UNDER_XVFB";

TEST(InterfaceClickTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "InterfaceClickUnderX.*");
}

class InterfaceClickUnderX : public cXdotoolGameTest
{
protected:
    InterfaceClickUnderX() : cXdotoolGameTest(UnderX) {}

    // Moves the pointer to (x, y) in the window and clicks the left button there.
    bool ClickAt(const std::string& window, int x, int y)
    {
        return RunXdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}) &&
               RunXdotool({"click", "1"});
    }

    // Whether the child has ended; its exit status into `status`.
    static bool Ended(pid_t child, int* status)
    {
        int raw = 0;
        if (::waitpid(child, &raw, WNOHANG) != child)
            return false;
        *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        return true;
    }
};

TEST_F(InterfaceClickUnderX, AClickOnTheMainMenusQuitButtonEndsTheGame)
{
    WriteFile(user + "/profile0.zsc", "sp \"PlayerName\" \"Mia\"\r\n");
    WriteFile(user + "/config.zsc", "screensize 800 600\r\nfullscreen 0\r\nLastProfile profile0\r\n");

    const cRgb logo = ProbeOf("GUI/menu/logo_01");
    const std::string log = folder + "/game.log";
    const pid_t child = SpawnInFolder({game}, folder, log);
    ASSERT_GT(child, 0);
    std::string window;
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << ReadFile(log);
    ASSERT_EQ(800, Geometry(window, "WIDTH"));
    ASSERT_EQ(600, Geometry(window, "HEIGHT"));

    // The main menu's title logo has dropped in at (112, 0), its middle at (624, 128) in units
    // (W = 1600); the buttons land a moment later.
    ASSERT_TRUE(Await(40, [&] {
        const cWindowFrame frame = ReadWindowFrame(window);
        return !frame.Empty() && Near(frame.At(312, 64), logo, 24);
    })) << ReadFile(log);

    // Beside the buttons (200, 600 in units) a click changes nothing.
    int status = -1;
    EXPECT_TRUE(ClickAt(window, 100, 300));
    ::usleep(1500 * 1000);
    EXPECT_FALSE(Ended(child, &status)) << "a click beside the buttons";

    // The quit button rests at (W - 330, 1000), 256 x 96 units: clicks on its middle until the game
    // has faded out and ended (the first may come while the button still drops in).
    const bool ended = Await(40, [&] {
        ClickAt(window, (1600 - 330 + 128) / 2, (1000 + 48) / 2);
        return Await(3, [&] { return Ended(child, &status); });
    });
    EXPECT_TRUE(ended) << ReadFile(log);
    EXPECT_EQ(0, status) << ReadFile(log);
    if (!ended)
    {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
}

} // namespace
