// For end-to-end tests that drive the program "moltara" with xdotool on an X server of their own:
// the test that runs the program again under xvfb-run (RunUnderXServer) with only the tests of a
// filter, and a fixture for those tests that skips outside that run, gives each test a folder holding
// a copy of the ready data folder and a user folder of its own, runs xdotool there, waits for a
// frame of the game's window that passes a test and ends the game a test leaves running.
#pragma once

#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/FrameArtefact.h"
#include "support/XServerRun.h"
#include "support/XWindowFrame.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

constexpr const char* XdotoolPath = "/usr/bin/xdotool";

// The body of the test that runs the `filter` tests (`count` of them) under an X server of the
// options (such as "-screen 0 1024x768x24") marked by `marker`; skipped inside that run and without
// xdotool.
inline void RunOneTestUnderXServer(const char* marker, const char* filter,
                                   const char* serverOptions = "-screen 0 1024x768x24", int count = 1)
{
    if (std::getenv(marker) != nullptr)
        GTEST_SKIP() << "already under the X server";
    if (::access(XdotoolPath, X_OK) != 0)
        GTEST_SKIP() << "xdotool is not installed (setup.sh installs it)";
    std::string text;
    EXPECT_EQ(0, RunUnderXServer(marker, serverOptions, filter, &text)) << text;
    const std::string passed = "[  PASSED  ] " + std::to_string(count) + (count == 1 ? " test." : " tests.");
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
        if (HasFailure())
            ReportHowTheGameEnded();
        if (gamePid > 0)
        {
            ::kill(gamePid, SIGTERM);
            WaitForExit(gamePid, 20);
        }
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }

    // After a failure: whether the game the test left is still running (or how it ended), and every
    // crash report it wrote into the user folder, so that a crash is told from a slow or wrong screen.
    void ReportHowTheGameEnded()
    {
        if (gamePid > 0)
        {
            int status = 0;
            const pid_t ended = ::waitpid(gamePid, &status, WNOHANG);
            if (ended == 0)
                std::cerr << "The game is still running.\n";
            else if (ended == gamePid && WIFSIGNALED(status))
                std::cerr << "The game ended by signal " << WTERMSIG(status) << ".\n";
            else if (ended == gamePid && WIFEXITED(status))
                std::cerr << "The game exited with " << WEXITSTATUS(status) << ".\n";
            if (ended == gamePid)
                gamePid = 0;
        }
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(user, ignored))
        {
            if (entry.path().filename().string().rfind("crash-", 0) == 0)
                std::cerr << entry.path().filename().string() << ":\n" << ReadFile(entry.path().string()) << "\n";
        }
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

    // Reads the window's frames until one of width x height passes the test (at most `seconds`): that
    // frame, or an empty one when none did; `last` (when given) gets the last frame read that did not.
    // With `steady`, two frames in a row 0.15 s apart must pass, so that a frame of an item passing by
    // on its slide does not count.
    static cWindowFrame AwaitWindowFrame(const std::string& window, int width, int height, double seconds,
                                         const std::function<bool(const cWindowFrame&)>& test,
                                         cWindowFrame* last = nullptr, bool steady = false)
    {
        cWindowFrame found;
        bool passedBefore = false;
        Await(seconds, [&] {
            cWindowFrame frame = ReadWindowFrame(window);
            const bool passed = frame.width == width && frame.height == height && test(frame);
            if (passed && (passedBefore || !steady))
            {
                found = std::move(frame);
                return true;
            }
            passedBefore = passed;
            if (last != nullptr)
                *last = std::move(frame);
            if (passed)
                ::usleep(150 * 1000);
            return false;
        });
        return found;
    }

    // Reads the window's frames 0.3 s apart until `still` holds for three pairs of them in a row (at
    // most `seconds`); whether it did, the last frame read into `last` when given. Items that slide
    // or wobble into their places pass other items' places on their way: a click aimed at an item
    // waits until its place stands still.
    static bool AwaitStill(const std::string& window, double seconds,
                           const std::function<bool(const cWindowFrame& before, const cWindowFrame& after)>& still,
                           cWindowFrame* last = nullptr)
    {
        cWindowFrame before = ReadWindowFrame(window);
        int pairs = 0;
        return Await(seconds, [&] {
            ::usleep(300 * 1000);
            cWindowFrame after = ReadWindowFrame(window);
            const bool same = !before.Empty() && before.width == after.width && before.height == after.height &&
                              still(before, after);
            pairs = same ? pairs + 1 : 0;
            before = std::move(after);
            if (last != nullptr)
                *last = before;
            return pairs >= 3;
        });
    }

    // The same, with the frame kept as the artefact `name`: the frame that passed, or else the last
    // one read.
    static cWindowFrame AwaitKeptWindowFrame(const std::string& window, int width, int height, double seconds,
                                             const std::string& name,
                                             const std::function<bool(const cWindowFrame&)>& test,
                                             bool steady = false)
    {
        cWindowFrame last;
        cWindowFrame found = AwaitWindowFrame(window, width, height, seconds, test, &last, steady);
        const cWindowFrame& kept = found.Empty() ? last : found;
        if (!kept.Empty())
            SaveFrameArtefact(name, kept.rgba, kept.width, kept.height);
        return found;
    }

    // The mean difference per colour channel between the squares of 40 pixels about (x, y) in two
    // frames.
    static double SquareChange(const cWindowFrame& a, const cWindowFrame& b, int x, int y)
    {
        long total = 0;
        for (int dy = -20; dy < 20; ++dy)
            for (int dx = -20; dx < 20; ++dx)
            {
                const unsigned char* p = a.At(x + dx, y + dy);
                const unsigned char* q = b.At(x + dx, y + dy);
                total += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            }
        return total / (40.0 * 40.0 * 3.0);
    }

    // The test's copy of the data draws the console's glyphs in opaque magenta, a colour that no
    // picture of the sample data shows, so that a frame tells whether the console is open.
    void MarkConsoleGlyphs()
    {
        const std::string init = folder + "/Data/Scripts/init.zsc";
        WriteFile(init, ReadFile(init) + "\r\n*/Interface/ConsoleView/colors FFFF00FF FFFF00FF\r\n");
    }
    // Pixels of the console's input row (the 17th row of the open console, 24 units high) in the
    // magenta of MarkConsoleGlyphs: red and blue well above green (a stretched picture blends the
    // thin strokes with what lies behind).
    static int ConsoleInputPixels(const cWindowFrame& f)
    {
        const double unit = f.height / 1200.0;
        int count = 0;
        for (int y = static_cast<int>(384 * unit); y < static_cast<int>(408 * unit); ++y)
            for (int x = 0; x < static_cast<int>(600 * unit); ++x)
            {
                const unsigned char* p = f.At(x, y);
                count += p[0] > p[1] + 60 && p[2] > p[1] + 60 ? 1 : 0;
            }
        return count;
    }
    static bool ConsoleShown(const cWindowFrame& f) { return ConsoleInputPixels(f) > 40; }

    // Waits until the game's window shows the console open, or closed (at most `seconds`); the last
    // frame read into `seen` when given.
    bool AwaitConsole(const std::string& window, bool open, double seconds, cWindowFrame* seen = nullptr)
    {
        cWindowFrame f;
        const bool shown = Await(seconds, [&] {
            f = ReadWindowFrame(window);
            return !f.Empty() && ConsoleShown(f) == open;
        });
        if (seen != nullptr)
            *seen = std::move(f);
        return shown;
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
