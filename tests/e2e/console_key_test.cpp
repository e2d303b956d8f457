// The console typed into in the program "moltara": on an X server of its own (xvfb-run), beside the
// editor test peer, xdotool presses the console key (the key left of 1), types "echo typed" and
// Return; the line runs, its output reaches the peer, and the peer's "quit" ends the game.
//
// ConsoleKeyTest runs this same program again under xvfb-run with only the ConsoleKeyUnderX test;
// outside that run it is skipped.
#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/XServerRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

const char* const UnderX = "ZARN_CONSOLE_TEST_UNDER_XVFB";
const char* const Xdotool = "/usr/bin/xdotool";

TEST(ConsoleKeyTest, UnderAnXServer)
{
    if (std::getenv(UnderX) != nullptr)
        GTEST_SKIP() << "already under the X server";
    if (::access(Xdotool, X_OK) != 0)
        GTEST_SKIP() << "xdotool is not installed (setup.sh installs it)";
    std::string text;
    EXPECT_EQ(0, RunUnderXServer(UnderX, "-screen 0 1024x768x24", "ConsoleKeyUnderX.*", &text)) << text;
    EXPECT_NE(std::string::npos, text.find("[  PASSED  ] 1 test.")) << text;
}

class ConsoleKeyUnderX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv(UnderX) == nullptr)
            GTEST_SKIP() << "runs only under the X server ConsoleKeyTest starts";
        char pattern[] = "/tmp/zarn-console-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
        std::filesystem::copy(ZARN_RUN_DATA, folder + "/Data", std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(folder + "/user");
        ::setenv("ZARN_USER_DATA_PATH", (folder + "/user").c_str(), 1);
        ::setenv("ZARN_EDITOR_SOCKET", (folder + "/editor.sock").c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    bool RunXdotool(const std::vector<std::string>& arguments, std::string* written = nullptr)
    {
        std::vector<std::string> command = {Xdotool};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const std::string result = folder + "/xdotool.out";
        const pid_t child = SpawnInFolder(command, folder, result);
        const bool succeeded = child > 0 && WaitForExit(child, 10) == 0;
        if (written != nullptr)
            *written = succeeded ? ReadFile(result) : "";
        return succeeded;
    }

    std::string FindGameWindow()
    {
        std::string written;
        RunXdotool({"search", "--onlyvisible", "--name", "^Moltara$"}, &written);
        std::istringstream found(written);
        std::string window;
        found >> window;
        return window;
    }

    // The game reads the keyboard once a frame: a key is held for a few frames so that a frame sees
    // it down.
    bool HoldKey(const std::string& key)
    {
        const bool down = RunXdotool({"keydown", key});
        ::usleep(200 * 1000);
        const bool up = RunXdotool({"keyup", key});
        ::usleep(200 * 1000);
        return down && up;
    }

    // Escape closes a console opened by an earlier try, then the console key opens it and the line
    // is typed and completed.
    bool TypeInConsole(const std::string& window, const std::string& line)
    {
        return RunXdotool({"windowfocus", "--sync", window}) && HoldKey("Escape") && HoldKey("grave") &&
               RunXdotool({"type", "--delay", "60", line}) && HoldKey("Return");
    }

    // Whether the peer recorded the console line `text` exactly.
    bool PeerLogged(const std::string& text)
    {
        std::istringstream lines(ReadFile(folder + "/blocks.txt"));
        std::string line;
        const std::string ending = "\t" + text;
        while (std::getline(lines, line))
        {
            if (line.rfind("consoleoutput\t", 0) == 0 && line.size() >= ending.size() &&
                line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
                return true;
        }
        return false;
    }

    std::string folder;
    const std::string game = std::string(ZARN_TOOLS_DIR) + "/../moltara";
    const std::string peer = std::string(ZARN_TOOLS_DIR) + "/editor_peer";
};

TEST_F(ConsoleKeyUnderX, TheKeyLeftOfOneOpensTheConsoleAndATypedLineRuns)
{
    const std::string socket = folder + "/editor.sock";
    const pid_t editor = SpawnInFolder({peer, "--socket", socket, "--record", folder + "/blocks.txt", "--timeout",
                                           "90", "--await", "start", "--await-output", ">echo typed",
                                           "--send", "echo ConsoleTested", "--await-output", "ConsoleTested",
                                           "--send", "quit"},
        folder, folder + "/peer.log");
    ASSERT_GT(editor, 0);
    ASSERT_TRUE(Await(10, [&] { return std::filesystem::exists(socket); }));

    const std::string log = folder + "/game.log";
    const pid_t child = SpawnInFolder({game}, folder, log);
    ASSERT_GT(child, 0);
    std::string window;
    ASSERT_TRUE(Await(30, [&] { return !(window = FindGameWindow()).empty(); })) << ReadFile(log);
    ASSERT_TRUE(Await(30, [&] { return ReadFile(folder + "/blocks.txt").find("start\t") != std::string::npos; }));

    // Tries until the line has run (the first keys may come before the window takes input).
    EXPECT_TRUE(Await(40, [&] {
        TypeInConsole(window, "echo typed");
        return Await(2, [&] { return PeerLogged("typed"); });
    })) << ReadFile(folder + "/blocks.txt");

    EXPECT_EQ(0, WaitForExit(child, 30)) << ReadFile(log);
    EXPECT_EQ(0, WaitForExit(editor, 30)) << ReadFile(folder + "/peer.log");
}

} // namespace
