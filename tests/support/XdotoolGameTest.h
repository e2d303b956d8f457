// For end-to-end tests that drive the program "moltara" with xdotool on an X server of their own:
// the test that runs the program again under xvfb-run (RunUnderXServer) with only the tests of a
// filter, and a fixture for those tests that skips outside that run, gives each test a folder holding
// a copy of the ready data folder and a user folder of its own, runs xdotool there and ends the game
// a test leaves running.
#pragma once

#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/XServerRun.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

constexpr const char* XdotoolPath = "/usr/bin/xdotool";

// The body of the test that runs the `filter` tests (one test unless `tests` says more) under an X
// server marked by `marker`, of the screen the server options give; skipped inside that run and
// without xdotool.
inline void RunOneTestUnderXServer(const char* marker, const char* filter,
                                   const char* serverOptions = "-screen 0 1024x768x24", int tests = 1)
{
    if (std::getenv(marker) != nullptr)
        GTEST_SKIP() << "already under the X server";
    if (::access(XdotoolPath, X_OK) != 0)
        GTEST_SKIP() << "xdotool is not installed (setup.sh installs it)";
    std::string text;
    EXPECT_EQ(0, RunUnderXServer(marker, serverOptions, filter, &text)) << text;
    const std::string passed =
        "[  PASSED  ] " + std::to_string(tests) + (tests == 1 ? " test." : " tests.");
    EXPECT_NE(std::string::npos, text.find(passed)) << text;
}

class cXdotoolGameTest : public testing::Test
{
protected:
    // marker: the variable RunUnderXServer sets for the run under the X server.
    explicit cXdotoolGameTest(const char* runMarker) : marker(runMarker) {}

    void SetUp() override
    {
        if (std::getenv(marker) == nullptr)
            GTEST_SKIP() << "runs only under the X server that " << marker << " marks";
        char pattern[] = "/tmp/zarn-xdotool-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
        std::filesystem::copy(ZARN_RUN_DATA, folder + "/Data", std::filesystem::copy_options::recursive);
        user = folder + "/user/TovinGames/Moltara";
        std::filesystem::create_directories(user);
        ::setenv("ZARN_USER_DATA_PATH", (folder + "/user").c_str(), 1);
        ::setenv("ZARN_EDITOR_SOCKET", (folder + "/editor.sock").c_str(), 1);
    }

    // Ends a game that `gamePid` names and is still running, then removes the test's folder.
    void TearDown() override
    {
        if (gamePid > 0)
        {
            ::kill(gamePid, SIGTERM);
            WaitForExit(gamePid, 20);
        }
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    // Runs xdotool with the arguments: whether it succeeded, and what it wrote.
    bool RunXdotool(const std::vector<std::string>& arguments, std::string* written = nullptr)
    {
        std::vector<std::string> command = {XdotoolPath};
        command.insert(command.end(), arguments.begin(), arguments.end());
        const std::string result = folder + "/xdotool.out";
        const pid_t child = SpawnInFolder(command, folder, result);
        const bool succeeded = child > 0 && WaitForExit(child, 10) == 0;
        if (written != nullptr)
            *written = succeeded ? ReadFile(result) : "";
        return succeeded;
    }

    // The game reads the keyboard's state once a frame: a key is held for a few frames so that a
    // frame sees it down, and a few more pass before the next key.
    bool HoldKey(const std::string& key)
    {
        const bool down = RunXdotool({"keydown", key});
        ::usleep(200 * 1000);
        const bool up = RunXdotool({"keyup", key});
        ::usleep(200 * 1000);
        return down && up;
    }

    // The shown window titled "Moltara", as xdotool names it, or "".
    std::string FindGameWindow()
    {
        std::string written;
        RunXdotool({"search", "--onlyvisible", "--name", "^Moltara$"}, &written);
        std::istringstream found(written);
        std::string window;
        found >> window;
        return window;
    }

    // A value of `xdotool getwindowgeometry --shell` for the window ("WIDTH", "HEIGHT"), or 0.
    int Geometry(const std::string& window, const std::string& key)
    {
        std::string written;
        RunXdotool({"getwindowgeometry", "--shell", window}, &written);
        std::istringstream lines(written);
        std::string line;
        while (std::getline(lines, line))
        {
            if (line.rfind(key + "=", 0) == 0)
                return std::atoi(line.c_str() + key.size() + 1);
        }
        return 0;
    }

    const char* const marker;
    std::string folder;
    // The game's own folder in the user folder, where its configuration and profiles go.
    std::string user;
    // The game a test starts and leaves running, if any.
    pid_t gamePid = 0;
    const std::string game = std::string(ZARN_TOOLS_DIR) + "/../moltara";
    const std::string peer = std::string(ZARN_TOOLS_DIR) + "/editor_peer";
};
