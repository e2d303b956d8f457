// A click of the real pointer on an interface item of the program "moltara": on an X server of its
// own (xvfb-run), the game runs beside the editor test peer, which puts up a panel through the
// interface layer's "addpanel" whose click runs "echo ProbeClicked". xdotool moves the pointer into
// the game's window and clicks: beside the panel nothing happens, on it the line runs, its console
// line reaches the peer, and the peer's "quit" ends the game through its shut-down.
//
// InterfaceClickTest runs this same program again under xvfb-run with only the InterfaceClickUnderX
// test; outside that run it is skipped.
#include "support/XdotoolGameTest.h"

#include <sstream>
#include <string>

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

    // Moves the pointer to (x, y) in the window and clicks the left button. The game routes a move
    // in its next frame and takes a press where the mouse was routed last, so the click waits for a
    // few frames.
    bool ClickAt(const std::string& window, int x, int y)
    {
        if (!RunXdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)}))
            return false;
        ::usleep(200 * 1000);
        return RunXdotool({"click", "1"});
    }

    bool PeerSaw(const std::string& text) { return ReadFile(folder + "/blocks.txt").find(text) != std::string::npos; }
};

TEST_F(InterfaceClickUnderX, AClickOnAPanelInTheGamesWindowRunsItsLine)
{
    const std::string socket = folder + "/editor.sock";
    const pid_t editor = SpawnInFolder({peer, "--socket", socket, "--record", folder + "/blocks.txt", "--timeout",
                                           "90", "--await", "start",
                                           "--send", "*/Interface/addpanel Probe 1000 0 5000 1200 \"echo ProbeClicked\"",
                                           "--send", "echo PanelAdded", "--await-output", "ProbeClicked",
                                           "--send", "quit"},
        folder, folder + "/peer.log");
    ASSERT_GT(editor, 0);
    ASSERT_TRUE(Await(10, [&] { return std::filesystem::exists(socket); }));

    const std::string log = folder + "/game.log";
    const pid_t child = SpawnInFolder({game}, folder, log);
    ASSERT_GT(child, 0);
    std::string window;
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << ReadFile(log);
    ASSERT_TRUE(Await(30, [&] { return PeerSaw("PanelAdded"); })) << ReadFile(folder + "/blocks.txt");
    const int width = Geometry(window, "WIDTH");
    const int height = Geometry(window, "HEIGHT");
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);

    // The panel covers the screen from 1000 units on, past its right edge (5/8 of a screen of 4:3):
    // a click on the left half misses it.
    EXPECT_TRUE(ClickAt(window, width / 4, height / 2));
    ::usleep(500 * 1000);
    EXPECT_FALSE(PeerSaw("ProbeClicked")) << "a click beside the panel";

    // Clicks on the panel until its line has run (the first may come before the window takes input).
    EXPECT_TRUE(Await(30, [&] {
        ClickAt(window, width * 7 / 8, height / 2);
        return Await(1, [&] { return PeerSaw("ProbeClicked"); });
    })) << ReadFile(folder + "/blocks.txt");

    EXPECT_EQ(0, WaitForExit(child, 30)) << ReadFile(log);
    EXPECT_EQ(0, WaitForExit(editor, 30)) << ReadFile(folder + "/peer.log");
}

} // namespace
