// The program "moltara": reads its command line, finds the game's data, then runs the engine's
// entry point with the game as its application. --help, --version, a command line that cannot be
// read and data that cannot be found end here, before anything of the game starts.
#include "base/MemoryManager.h"
#include "engine/core/WinMain.h"
#include "game/Game.h"
#include "engine/core/FatalError.h"
#include "moltara/CommandLine.h"
#include "platform/files/DataFolder.h"
#include "platform/os/CrashReport.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const cCommandLine line = ParseCommandLine(argc, argv);
    switch (line.action)
    {
    case cCommandLine::cl_help:
        std::fputs(CommandLineUsage(), stdout);
        return ExitOk;
    case cCommandLine::cl_version:
        std::printf("%s\n", static_cast<const char*>(VersionLine()));
        return ExitOk;
    case cCommandLine::cl_error:
        std::fprintf(stderr, "moltara: %s\n%s", static_cast<const char*>(line.error),
                     static_cast<const char*>(CommandLineUsage()));
        return ExitUsage;
    case cCommandLine::cl_run:
        break;
    }

    // The folder the command line names, or the first of the usual places that holds the data.
    const cString& dataFolder = line.options.dataFolder;
    const platform::DataSearch data = dataFolder.GetLength() > 0 ? platform::FindDataIn(static_cast<const char*>(dataFolder))
                                                                 : platform::FindGameData();
    if (!data.Found())
    {
        FatalError(platform::DataNotFoundMessage(data).c_str());
        return ExitNoData;
    }
    platform::SetDataHome(data.found);
#ifndef ZARN_SANITIZER_BUILD
    // The sanitizers report crashes themselves, better than a handler of ours would.
    platform::InstallCrashReport();
#endif
    return WinMain([]() -> cZarn* { return ZNEW cGame(); }, line.options);
}
