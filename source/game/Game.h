// The game's application object: the one cZarn of the program "moltara", the module "Game" of type
// "GAME" at the root of the module tree. It carries the game's six script commands and the
// operations the engine calls at start-up, every frame, on a close request, at every reset and at
// shut-down.
//
// For now the game is a shell around the engine: no world, level, profile, high-score table, menu,
// load screen or editor module exists yet. Its start-up runs the start-up script ("scripts/init",
// or "scripts/initeditor" inside the external editor); the commands that need the missing parts
// say so in the log; and a quit request ends the game through the quitting screen state, which
// without an interface layer to fade is reached at the next frame.
#pragma once

#include "engine/core/Zarn.h"

#include <atomic>

class cGame : public cZarn
{
public:
    // The screen states; a change passes through a fade of the interface layer.
    enum eFadeState
    {
        fs_none = 0,    // nothing shown yet
        fs_game = 1,    // the game screen
        fs_loading = 3, // the load screen
        fs_quit = 4     // quitting
    };

    // The game's commands' numbers.
    enum eGameCommand
    {
        CommandLoadWorld = 0,
        CommandLoadWorldSave = 1,
        CommandSaveWorld = 2,
        CommandLoadLevel = 3,
        CommandLastProfile = 4,
        CommandHighScore = 5
    };

    // Module "Game", type "GAME", application name "Moltara".
    cGame();

    void OnCommand(cCommand* command) override;
    // Runs "scripts/initeditor" when the external editor is present, else "scripts/init".
    void InitApplication() override;
    // Moves the screen state toward the requested one.
    void UpdateApplication(float dt) override;
    // A close request: the first starts quitting, one while quitting ends the game at once.
    void Quit() override;
    // The engine's commands, then the game's six.
    void RegisterCommands() override;

    // The screen state reached.
    int GetFadeState() const { return fadeState; }

private:
    // Asks for a screen state; while quitting, any request ends the game at once.
    void RequestFadeState(int state);
    void UpdateFade();

    std::atomic<int> fadeState{fs_none};
    std::atomic<int> requestedFadeState{fs_none};
};
