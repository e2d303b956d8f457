// The program "moltara": reads its command line, then runs the engine's entry point with the game
// as its application. --help, --version and a command line that cannot be read end here, before
// anything of the game starts.
#include "base/MemoryManager.h"
#include "engine/core/WinMain.h"
#include "game/Game.h"
#include "moltara/CommandLine.h"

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
    return WinMain([]() -> cZarn* { return ZNEW cGame(); }, line.options);
}
