// End-to-end tests that need a real X server (real windows, real pointer input) run their program
// again under xvfb-run with only the tests that need it, marking the environment so that those tests
// know they run there; outside that run they skip.
#pragma once

#include "support/ChildProcess.h"
#include "support/FileContents.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Runs this test program under xvfb-run with the server options (e.g. "-screen 0 1024x768x24"),
// `marker` set to 1 and SDL on X11, keeping only the tests of `filter`. Writes what the run printed
// into `output` (and, when it failed, what the X server said); returns its exit status, or -1 when
// it could not start or took longer than 240 s.
inline int RunUnderXServer(const char* marker, const std::string& serverOptions, const std::string& filter,
                           std::string* output)
{
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof(self) - 1) <= 0)
        return -1;
    const std::string file =
        std::filesystem::temp_directory_path() / ("zarn-xvfb-" + std::to_string(::getpid()) + "-" + marker);
    const std::string serverFile = file + "-server";
    ::setenv(marker, "1", 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    const pid_t run = SpawnInFolder(
        {"/usr/bin/xvfb-run", "-a", "-e", serverFile, "-s", serverOptions, self, "--gtest_filter=" + filter}, "/", file);
    ::unsetenv(marker);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int status = run > 0 ? WaitForExit(run, 240) : -1;
    *output = ReadFile(file);
    // What the X server said, for a run that failed.
    const std::string server = ReadFile(serverFile);
    if (status != 0 && !server.empty())
        *output += "\nThe X server said:\n" + server;
    std::filesystem::remove(file);
    std::filesystem::remove(serverFile);
    return status;
}
