// The crash report of the program "moltara" under an X server of its own: the game, with a profile and
// its configuration, is sent SIGSEGV on its main thread while it runs its frames. It writes
// crash-<date>-<time>.txt into its user folder with the signal, a backtrace that names the engine's
// own functions and the last console lines, ends with the signal, and leaves the profile and the
// configuration as they were.
//
// CrashReportTest runs this same program again under xvfb-run with only the CrashReportUnderX test;
// outside that run it is skipped.
#include "support/XdotoolGameTest.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

// The sanitizer builds leave crashes to the sanitizers' own reports: the game installs no handler
// there, so they have no test of it.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace
{

const char* const UnderX = "ZARN_CRASH_REPORT_TEST_UNDER_XVFB";

TEST(CrashReportTest, UnderAnXServer)
{
    RunOneTestUnderXServer(UnderX, "CrashReportUnderX.*");
}

class CrashReportUnderX : public cXdotoolGameTest
{
protected:
    CrashReportUnderX() : cXdotoolGameTest(UnderX) {}
};

TEST_F(CrashReportUnderX, ASegmentationFaultLeavesAReportAndEndsTheGameWithTheSignal)
{
    const std::string config = "screensize 640 480\r\nfullscreen 0\r\ncustomcursors 1\r\nSFXVolume 1.00\r\n"
                               "MusicVolume 0.80\r\nLastProfile profile0\r\n";
    const std::string profile = "sp \"PlayerName\" \"Mia\"\r\n";
    WriteFile(user + "/config.zsc", config);
    WriteFile(user + "/profile0.zsc", profile);
    const std::string log = folder + "/game.log";
    ::setenv("ZARN_LOG_STDERR", "1", 1);
    gamePid = SpawnInFolder({game, "--skip-intro"}, folder, log);
    ::unsetenv("ZARN_LOG_STDERR");
    ASSERT_GT(gamePid, 0);
    // Running its frames: the window is shown and the start-up is over.
    ASSERT_TRUE(Await(60, [&] {
        return !FindGameWindow().empty() && ReadFile(log).find("Zarn: Application initialized.") != std::string::npos;
    })) << ReadFile(log);
    const std::string profileWritten = ReadFile(user + "/profile0.zsc");
    const std::string configWritten = ReadFile(user + "/config.zsc");

    // To the main thread itself, as a fault in the frame would come.
    ASSERT_EQ(0, ::syscall(SYS_tgkill, gamePid, gamePid, SIGSEGV));
    int status = 0;
    ASSERT_EQ(gamePid, ::waitpid(gamePid, &status, 0));
    gamePid = 0;
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));

    std::string report;
    int reports = 0;
    for (const auto& entry : std::filesystem::directory_iterator(user))
    {
        const std::string name = entry.path().filename().string();
        if (name.rfind("crash-", 0) == 0)
        {
            ++reports;
            report = ReadFile(entry.path());
            EXPECT_EQ(std::string("crash-YYYYMMDD-HHMMSS.txt").size(), name.size()) << name;
        }
    }
    ASSERT_EQ(1, reports);
    EXPECT_EQ(0u, report.find("Moltara crashed: SIGSEGV (signal 11)\n")) << report;
    // The frame loop's own functions, named (the program exports its symbols).
    for (const char* function : {"WinMain", "main+"})
        EXPECT_NE(std::string::npos, report.find(function)) << function << "\n" << report;
    // The last console lines, the start-up's last among them.
    EXPECT_NE(std::string::npos, report.find("The last console lines:\n")) << report;
    EXPECT_NE(std::string::npos, report.find("Zarn: Application initialized.\n")) << report;
    // The same report on standard error.
    EXPECT_NE(std::string::npos, ReadFile(log).find("Moltara crashed: SIGSEGV")) << ReadFile(log);
    // The player's files are as the game left them before the signal; nothing else was added.
    EXPECT_EQ(profileWritten, ReadFile(user + "/profile0.zsc"));
    EXPECT_EQ(configWritten, ReadFile(user + "/config.zsc"));
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(user))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(3, files) << "the profile, the configuration and the report";
}

} // namespace

#endif
