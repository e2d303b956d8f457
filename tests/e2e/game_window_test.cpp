// The program "moltara" on an X server of its own (xvfb-run): started as the README starts it, on a
// first run, it opens its window full screen at the desktop's size, presents its frames there (out of
// black onto the front end), and ends through its shut-down when the window is closed; inside the
// external editor it presents its frames into the panel the editor named, beside its own window. The X screens are read back through the X
// library SDL itself runs on, looked up at run time.
//
// GameWindowTest runs this same program again under xvfb-run (a white root window, so that what the
// game has not drawn shows) with only the GameWindowUnderX tests; outside that run they are skipped.
#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/XServerRun.h"

#include <gtest/gtest.h>

// After the test framework, whose names the X headers' macros would replace.
#include "support/X11Library.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

const char* const UnderX = "ZARN_TEST_UNDER_XVFB";

TEST(GameWindowTest, UnderAnXServer)
{
    if (std::getenv(UnderX) != nullptr)
        GTEST_SKIP() << "already under the X server";
    std::string text;
    EXPECT_EQ(0, RunUnderXServer(UnderX, "-screen 0 1024x768x24 -wr", "GameWindowUnderX.*", &text)) << text;
    EXPECT_NE(std::string::npos, text.find("[  PASSED  ] 4 tests.")) << text;
}

class GameWindowUnderX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv(UnderX) == nullptr)
            GTEST_SKIP() << "runs only under the X server GameWindowTest starts";
        ASSERT_TRUE(x.Load());
        // Windows of the game come and go while the tests look at them (the one that measures the
        // graphics hardware lives for a moment): a window that is gone is no error here.
        x.SetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        display = x.OpenDisplay(nullptr);
        ASSERT_NE(nullptr, display);
        char pattern[] = "/tmp/zarn-window-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
        std::filesystem::copy(ZARN_RUN_DATA, folder + "/Data", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(folder + "/user");
        ::setenv("ZARN_USER_DATA_PATH", (folder + "/user").c_str(), 1);
        ::setenv("ZARN_EDITOR_SOCKET", (folder + "/editor.sock").c_str(), 1);
        ::setenv("ZARN_LOG_STDERR", "1", 1);
    }

    void TearDown() override
    {
        if (display != nullptr)
            x.CloseDisplay(display);
        ::unsetenv("ZARN_LOG_STDERR");
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    // The shown top-level window titled "Moltara", or 0.
    Window FindGameWindow()
    {
        Window root = 0, parent = 0, found = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (x.QueryTree(display, x.Root(display), &root, &parent, &children, &count) == 0)
            return 0;
        for (unsigned int i = 0; i < count && found == 0; ++i)
        {
            char* name = nullptr;
            XWindowAttributes attributes;
            if (x.FetchName(display, children[i], &name) != 0 && name != nullptr)
            {
                if (std::string(name) == "Moltara" && x.GetWindowAttributes(display, children[i], &attributes) != 0 &&
                    attributes.map_state == IsViewable)
                    found = children[i];
                x.Free(name);
            }
        }
        if (children != nullptr)
            x.Free(children);
        return found;
    }

    // Whether every pixel of the window, as the X server shows it, is black; with pointerFree, the
    // square of 128 pixels around the window's centre, where the interface draws its mouse pointer
    // until the mouse moves, is left out.
    bool AllBlack(Window window, bool pointerFree = false) { return AllOfColour(window, 0x000000, pointerFree); }

    // The same for any colour (0xRRGGBB).
    bool AllOfColour(Window window, unsigned long colour, bool pointerFree = false)
    {
        XWindowAttributes attributes;
        if (x.GetWindowAttributes(display, window, &attributes) == 0)
            return false;
        XImage* image = x.GetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return false;
        bool black = true;
        for (int py = 0; py < attributes.height && black; ++py)
        {
            for (int px = 0; px < attributes.width && black; ++px)
            {
                const bool nearCentre = std::abs(px - attributes.width / 2) < 64 && std::abs(py - attributes.height / 2) < 64;
                black = (pointerFree && nearCentre) || (XGetPixel(image, px, py) & 0xFFFFFF) == colour;
            }
        }
        XDestroyImage(image);
        return black;
    }

    // Starts the editor test peer naming `panel` and the game inside it, calls `during` while both
    // run, then has the peer send "quit". Expects both to end well; gives the game's log.
    std::string RunInsideEditor(std::uint64_t panel, const std::function<void(pid_t game, const std::string& log)>& during)
    {
        int peerInput[2];
        EXPECT_EQ(0, ::pipe(peerInput));
        const std::string socket = folder + "/editor.sock";
        const pid_t editor = SpawnInFolder({peer, "--socket", socket, "--panel", std::to_string(panel), "--record",
                                       folder + "/blocks.txt", "--timeout", "60", "--await", "start", "--stdin"},
            folder, folder + "/peer.log", "", peerInput);
        ::close(peerInput[0]);
        EXPECT_GT(editor, 0);
        EXPECT_TRUE(Await(10, [&] { return std::filesystem::exists(socket); }));

        const std::string log = folder + "/game.log";
        const pid_t child = SpawnInFolder({game}, folder, log);
        EXPECT_GT(child, 0);
        during(child, log);

        const std::string quit = "quit\n";
        EXPECT_EQ(static_cast<ssize_t>(quit.size()), ::write(peerInput[1], quit.data(), quit.size()));
        EXPECT_EQ(0, WaitForExit(child, 30)) << ReadFile(log);
        ::close(peerInput[1]);
        EXPECT_EQ(0, WaitForExit(editor, 30)) << ReadFile(folder + "/peer.log");
        return ReadFile(log);
    }

    Window MakePanel()
    {
        const int screen = 0;
        const Window panel = x.CreateSimpleWindow(display, x.Root(display), 600, 400, 320, 240, 0,
            x.Black(display, screen), x.White(display, screen));
        x.MapWindow(display, panel);
        x.Sync(display, False);
        return panel;
    }

    cX11 x;
    Display* display = nullptr;
    std::string folder;
    const std::string game = std::string(ZARN_TOOLS_DIR) + "/../moltara";
    const std::string peer = std::string(ZARN_TOOLS_DIR) + "/editor_peer";
};

TEST_F(GameWindowUnderX, FirstRunOpensFullScreenPresentsItsFramesAndClosesThroughTheShutDown)
{
    const std::string log = folder + "/game.log";
    const pid_t child = SpawnInFolder({game}, folder, log);
    ASSERT_GT(child, 0);
    Window window = 0;
    ASSERT_TRUE(Await(30, [&] { return (window = FindGameWindow()) != 0; })) << ReadFile(log);

    XWindowAttributes attributes = {};
    EXPECT_TRUE(Await(10, [&] {
        return x.GetWindowAttributes(display, window, &attributes) != 0 && attributes.width == 1024 &&
               attributes.height == 768;
    })) << attributes.width << " x " << attributes.height;
    // Never presented, the window would show the server's white root behind it. The game's first
    // frames come up out of black onto the front end's white, with the logos and the legal notice.
    EXPECT_TRUE(Await(10, [&] { return !AllOfColour(window, 0xFFFFFF, true); })) << ReadFile(log);

    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = x.InternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(x.InternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    x.SendEvent(display, window, False, NoEventMask, &close);
    x.Sync(display, False);
    EXPECT_EQ(0, WaitForExit(child, 30)) << ReadFile(log);

    const std::string text = ReadFile(log);
    EXPECT_NE(std::string::npos, text.find("Screen[SCREEN]: Fullscreen 1024X768.")) << text;
    EXPECT_NE(std::string::npos, text.find("Screen[SCREEN]: Device successfully created.")) << text;
    EXPECT_NE(std::string::npos, text.find("System: Close...")) << text;
}

TEST_F(GameWindowUnderX, InsideTheEditorTheFramesGoToItsPanel)
{
    const Window panel = MakePanel();
    ASSERT_FALSE(AllBlack(panel)) << "the panel starts white";
    const std::string text = RunInsideEditor(panel, [&](pid_t, const std::string& log) {
        EXPECT_TRUE(Await(20, [&] { return AllBlack(panel); })) << ReadFile(log);
        EXPECT_EQ(0u, FindGameWindow()) << "the game's window is no window of the desktop";
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        ASSERT_NE(0, x.QueryTree(display, panel, &root, &parent, &children, &count));
        EXPECT_EQ(1u, count) << "the game's window lies inside the panel";
        if (children != nullptr)
            x.Free(children);
    });
    EXPECT_NE(std::string::npos, text.find("Screen[SCREEN]: Window 768X576.")) << text;
    x.DestroyWindow(display, panel);
}

// The editor closes its panel while the game's window lies in it: the window goes with the panel, and
// the X errors that follow end nothing; the game goes on until it is told to quit.
TEST_F(GameWindowUnderX, APanelDestroyedUnderTheGameEndsNothing)
{
    const Window panel = MakePanel();
    RunInsideEditor(panel, [&](pid_t child, const std::string& log) {
        ASSERT_TRUE(Await(20, [&] { return AllBlack(panel); })) << ReadFile(log);
        x.DestroyWindow(display, panel);
        x.Sync(display, False);
        XWindowAttributes attributes;
        ASSERT_TRUE(Await(10, [&] { return x.GetWindowAttributes(display, panel, &attributes) == 0; }));
        int status = 0;
        EXPECT_EQ(0, ::waitpid(child, &status, WNOHANG)) << "the game still runs";
    });
}

// The root window cannot be a panel: the game refuses it as it refuses an unusable id.
TEST_F(GameWindowUnderX, TheRootWindowIsRefusedAsAPanel)
{
    const Window root = x.Root(display);
    const std::string text = RunInsideEditor(root, [&](pid_t, const std::string& log) {
        EXPECT_TRUE(Await(20, [&] { return FindGameWindow() != 0; })) << ReadFile(log);
    });
    EXPECT_NE(std::string::npos, text.find("Cannot present into the editor's panel '" + std::to_string(root) + "'"))
        << text;
}

} // namespace
