// The console typed into in the program "moltara": on an X server of its own (xvfb-run), beside the
// editor test peer, xdotool presses the console key (the key left of 1), types "echo typed" and
// Return; the line runs, its output reaches the peer, and the peer's "quit" ends the game.
//
// ConsoleKeyTest runs this same program again under xvfb-run with only the ConsoleKeyUnderX test;
// outside that run it is skipped.
#include "support/XdotoolGameTest.h"

#include <sstream>
#include <string>

namespace
{

const char* const UnderX = "ZARN_CONSOLE_TEST_UNDER_XVFB";

TEST(ConsoleKeyTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "ConsoleKeyUnderX.*");
}

class ConsoleKeyUnderX : public cXdotoolGameTest
{
protected:
    ConsoleKeyUnderX() : cXdotoolGameTest(UnderX) {}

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
