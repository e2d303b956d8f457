// The program "moltara": the engine's entry point with the game as its application.
#include "base/MemoryManager.h"
#include "engine/core/WinMain.h"
#include "game/Game.h"
#include "game/replay/ReplayLaunch.h"

int main(int argc, char** argv)
{
    replay::cLaunch launch;
    if (!launch.Prepare(argc, argv))
        return launch.ExitCode();
    return launch.Finish(WinMain([]() -> cZarn* { return ZNEW cGame(); }));
}
