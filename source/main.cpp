// The program "moltara": the engine's entry point with the game as its application.
#include "base/MemoryManager.h"
#include "engine/core/WinMain.h"
#include "game/Game.h"

int main()
{
    return WinMain([]() -> cZarn* { return ZNEW cGame(); });
}
