// The program "moltara" with --fps-limit 30 --show-fps, on a copy of the ready data folder (SDL's
// offscreen driver, Mesa drawing): it logs the frames of each second, once a second, and no second
// draws more than the limit allows. A loaded machine only lowers the rate, so the upper bound holds on
// any machine; how close the game comes to the limit, and how fast it draws without one, depends on
// the machine and is measured by hand (README).
#include "support/ChildProcess.h"
#include "support/FileContents.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The rates of the "Frames per second: R" lines of the log, in order.
std::vector<double> LoggedRates(const std::string& log)
{
    std::vector<double> rates;
    std::istringstream lines(log);
    std::string line;
    const std::string prefix = "Frames per second: ";
    while (std::getline(lines, line))
    {
        if (line.rfind(prefix, 0) == 0)
            rates.push_back(std::atof(line.c_str() + prefix.size()));
    }
    return rates;
}

TEST(FrameLimitTest, NoSecondDrawsMoreFramesThanTheLimit)
{
    cTempFolder folder;
    ASSERT_TRUE(folder.Make("zarn-frame-limit-"));
    std::filesystem::copy(ZARN_RUN_DATA, folder.Path() + "/Data", std::filesystem::copy_options::recursive);
    const std::string log = folder.Path() + "/game.log";
    ::setenv("ZARN_EDITOR_SOCKET", (folder.Path() + "/editor.sock").c_str(), 1);
    const pid_t game = SpawnInFolder({std::string(ZARN_TOOLS_DIR) + "/../moltara", "--user", folder.Path() + "/user",
                                      "--window", "--size", "640x480", "--skip-intro", "--fps-limit", "30",
                                      "--show-fps", "--log", log},
                                     folder.Path(), folder.Path() + "/output.txt");
    ASSERT_GT(game, 0);
    // Six lines: the first second holds the start-up, the next five are counted.
    const bool counted = Await(120, [&] { return LoggedRates(ReadFile(log)).size() >= 6; });
    ::kill(game, SIGTERM);
    EXPECT_EQ(0, WaitForExit(game, 60));
    ASSERT_TRUE(counted) << ReadFile(log);
    const std::vector<double> rates = LoggedRates(ReadFile(log));
    std::string shown;
    for (double rate : rates)
        shown += std::to_string(rate) + " ";
    for (std::size_t i = 1; i < rates.size(); ++i)
        EXPECT_LE(rates[i], 31.0) << "second " << i << " of " << shown;
    // Recorded for the reader of the test's output: the rates reached on this machine.
    std::printf("Frames per second with --fps-limit 30: %s\n", shown.c_str());
}

} // namespace
