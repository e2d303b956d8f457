// The configuration file through the game's start-up run of it: the input is the user folder's
// "config.zsc", run as the engine runs it before the renderer, the sound manager and the world exist,
// with the engine's commands and the game's own ("HighScore", "LastProfile", "LoadLevel", ...) on a
// game that has not been started. A profile "profile0" exists, so that "LastProfile" reaches it.
#include "FuzzEngine.h"

#include "game/Game.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{

cGame* Game()
{
    static cGame* game = nullptr;
    if (game != nullptr)
        return game;
    cFuzzEngine& engine = cFuzzEngine::Get();
    const std::string profile = "MissionInProgress 0\r\nUnlockLevel \"level_01\"\r\nsp \"PlayerName\" \"Mia\"\r\n\r\n";
    engine.WriteFile(engine.Folder() + "/UserData/TovinGames/Moltara/profile0.zsc",
                     reinterpret_cast<const std::uint8_t*>(profile.data()), profile.size());
    game = new cGame();
    game->interpreter = engine.Interpreter();
    game->fileSystem = g_fileSystem;
    engine.Interpreter()->SetRootModule(game);
    game->RegisterCommands();
    return game;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    cFuzzEngine& engine = cFuzzEngine::Get();
    cGame* game = Game();
    engine.WriteFile(engine.Folder() + "/UserData/TovinGames/Moltara/config.zsc", data, size);
    // As the start-up runs it: on the application, before anything else of the game exists.
    engine.Interpreter()->RunFile("@TovinGames\\Moltara\\config", nullptr);
    engine.Interpreter()->SetCurrentModule(game);
    game->resetPending = false;
    return 0;
}
