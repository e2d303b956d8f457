// The program "moltara" end to end, on a copy of the ready data folder with a user folder of its own,
// driven through the editor link by the editor test peer: the start-up lines reach the editor in
// order and then "start", a line from the editor runs, a second start gives way at once and says so
// on standard error, and "quit" ends the game through its shut-down.
#include "support/ChildProcess.h"
#include "support/FileContents.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

const char* const Dashes = "----------------------------------------------------- ";

struct Block
{
    std::string name;
    std::string payload; // as the peer writes it, escaped
};

// The peer's record: one "name TAB size TAB payload" line per block.
std::vector<Block> ReadBlocks(const std::string& path)
{
    std::vector<Block> blocks;
    std::istringstream lines(ReadFile(path));
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t first = line.find('\t');
        const std::size_t second = line.find('\t', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            continue;
        blocks.push_back({line.substr(0, first), line.substr(second + 1)});
    }
    return blocks;
}

bool HasOutput(const std::vector<Block>& blocks, const std::string& text)
{
    for (const Block& block : blocks)
    {
        if (block.name == "consoleoutput" && block.payload == text)
            return true;
    }
    return false;
}

class GameTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zarn-game-test-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(pattern));
        folder = pattern;
        std::filesystem::copy(ZARN_RUN_DATA, folder + "/Data", std::filesystem::copy_options::recursive);
        socketPath = folder + "/editor.sock";
        recordPath = folder + "/blocks.txt";
        userFolder = folder + "/user";
        configPath = userFolder + "/TovinGames/Moltara/config.zsc";
        std::filesystem::create_directories(userFolder + "/TovinGames/Moltara");
        ::setenv("ZARN_USER_DATA_PATH", userFolder.c_str(), 1);
        ::setenv("ZARN_EDITOR_SOCKET", socketPath.c_str(), 1);
        ::unsetenv("ZARN_LOG_STDERR");
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Starts a program in the test's folder, its output into files named after `label`; with
    // `input`, its standard input is the read end of that pipe.
    pid_t Spawn(const std::vector<std::string>& arguments, const std::string& label, const int* input = nullptr)
    {
        const std::string output = folder + "/" + label;
        return SpawnInFolder(arguments, folder, output + ".out", output + ".err", input);
    }

    std::string Output(const std::string& label) const
    {
        return ReadFile(folder + "/" + label + ".out") + ReadFile(folder + "/" + label + ".err");
    }

    // Waits until the peer's record holds the console line `text`.
    bool AwaitOutput(const std::string& text, double seconds)
    {
        return Await(seconds, [&] { return HasOutput(ReadBlocks(recordPath), text); });
    }

    std::string folder;
    std::string socketPath;
    std::string recordPath;
    std::string userFolder;
    std::string configPath;
    const std::string game = std::string(ZARN_TOOLS_DIR) + "/../moltara";
    const std::string peer = std::string(ZARN_TOOLS_DIR) + "/editor_peer";
};

} // namespace

TEST_F(GameTest, RunsInsideTheEditorTakesItsLinesAndQuitsThroughItsShutDown)
{
    const std::string config = "screensize 800 600\r\nfullscreen 0\r\ncustomcursors 1\r\n"
                               "HighScore challenge_01 \"Anna\" 123.456\r\nSFXVolume 0.50\r\nMusicVolume 0.30\r\n";
    std::ofstream(configPath, std::ios::binary) << config;

    int peerInput[2];
    ASSERT_EQ(0, ::pipe(peerInput));
    const pid_t editor = Spawn({peer, "--socket", socketPath, "--record", recordPath, "--timeout", "60", "--await",
                                "start", "--send", "echo hi", "--await-output", "hi", "--stdin"},
                               "peer", peerInput);
    ::close(peerInput[0]);
    ASSERT_GT(editor, 0);
    for (int i = 0; i < 500 && !std::filesystem::exists(socketPath); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const pid_t first = Spawn({game}, "first");
    ASSERT_GT(first, 0);
    ASSERT_TRUE(AwaitOutput("hi", 30)) << Output("first") << Output("peer");

    // A second start for the same user folder gives way at once, saying why on standard error.
    const pid_t second = Spawn({game}, "second");
    ASSERT_GT(second, 0);
    EXPECT_EQ(0, WaitForExit(second, 10));
    EXPECT_EQ("", ReadFile(folder + "/second.out"));
    EXPECT_EQ("Moltara is already running. Its window was brought to the front.\n", ReadFile(folder + "/second.err"));

    const std::string quit = "quit\n";
    ASSERT_EQ(static_cast<ssize_t>(quit.size()), ::write(peerInput[1], quit.data(), quit.size()));
    EXPECT_EQ(0, WaitForExit(first, 20)) << Output("first");
    ::close(peerInput[1]);
    EXPECT_EQ(0, WaitForExit(editor, 20)) << Output("peer");

    const std::vector<Block> blocks = ReadBlocks(recordPath);
    const std::vector<std::string> startUp = {
        "Application: Moltara",
        " ",
        " ",
        Dashes,
        "Zarn: Initializing...",
        "JobHandler: Initialized.",
        "Interpreter[INTERPRETER]: Initialized.",
        "FileSystem[FILESYSTEM]: Initialized.",
        "Game[GAME]: User path: " + userFolder + "/TovinGames/Moltara",
        "Zarn: Config file found. Loading...",
        "Zarn: Config loaded.",
        "Zarn: Initialization completed.",
        " ",
        "Zarn: Initializing application...",
        "Moltara is ready for the editor.",
        "Zarn: Application initialized.",
        Dashes,
        " ",
    };
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ("consoleoutput", blocks[0].name);
    EXPECT_EQ(0u, blocks[0].payload.rfind("Zarn Engine [", 0)) << blocks[0].payload;
    std::size_t at = 1;
    for (const std::string& line : startUp)
    {
        while (at < blocks.size() && blocks[at].name != "start" &&
               !(blocks[at].name == "consoleoutput" && blocks[at].payload == line))
            ++at;
        ASSERT_LT(at, blocks.size()) << "missing start-up line '" << line << "'";
        ASSERT_EQ("consoleoutput", blocks[at].name) << "'start' came before '" << line << "'";
        ++at;
    }
    // "start" follows the last start-up line at once, and comes once.
    ASSERT_LT(at, blocks.size());
    EXPECT_EQ("start", blocks[at].name);
    int starts = 0;
    for (const Block& block : blocks)
        starts += block.name == "start" ? 1 : 0;
    EXPECT_EQ(1, starts);
    EXPECT_TRUE(HasOutput(blocks, "hi"));

    // The configuration was read and is left as it was.
    EXPECT_EQ(config, ReadFile(configPath));
}
