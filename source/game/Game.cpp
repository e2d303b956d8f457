#include "game/Game.h"

#include "engine/core/Command.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "platform/files/FileIo.h"

cGame::cGame()
{
    SetName("Game");
    type = "GAME";
    applicationName = "Moltara";
}

void cGame::RegisterCommands()
{
    cZarn::RegisterCommands();
    interpreter->AddCommand(this, CommandLoadWorld, "LoadWorld default");
    interpreter->AddCommand(this, CommandLoadWorldSave, "LoadWorldSave default");
    interpreter->AddCommand(this, CommandSaveWorld, "SaveWorld default");
    interpreter->AddCommand(this, CommandLoadLevel, "LoadLevel default");
    interpreter->AddCommand(this, CommandLastProfile, "LastProfile null");
    interpreter->AddCommand(this, CommandHighScore, "HighScore null null 0");
}

void cGame::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandLoadWorld:
        Log("Cannot load world '" + command->GetArg(0)->GetText() + "'. No game world in this build.", 2);
        break;
    case CommandLoadWorldSave:
        Log("Cannot load saved world '" + command->GetArg(0)->GetText() + "'. No game world in this build.", 2);
        break;
    case CommandSaveWorld:
        Log("Cannot save world '" + command->GetArg(0)->GetText() + "'. No game world in this build.", 2);
        break;
    case CommandLoadLevel:
        Log("Cannot load level '" + command->GetArg(0)->GetText() + "'. No levels in this build.", 2);
        break;
    case CommandLastProfile:
    {
        // A profile named in the configuration whose file is gone is passed over without a word.
        const cString stem = command->GetArg(0)->GetText();
        const cString path = GetUserDataPath() + "/TovinGames/Moltara/" + stem + ".zsc";
        if (platform::GetFileInfo(path).Exists())
            Log("Cannot set profile '" + stem + "'. No profiles in this build.", 2);
        break;
    }
    case CommandHighScore:
        Log("Cannot add high score of level '" + command->GetArg(0)->GetText() + "'. No high-score tables in this build.",
            2);
        break;
    case CommandQuit:
        RequestFadeState(fs_quit);
        break;
    default:
        cZarn::OnCommand(command);
        break;
    }
}

void cGame::InitApplication()
{
    interpreter->RunFile(IsEditorPresent() ? "scripts/initeditor" : "scripts/init", nullptr);
}

void cGame::UpdateApplication(float /*dt*/)
{
    UpdateFade();
}

void cGame::Quit()
{
    RequestFadeState(fs_quit);
}

void cGame::RequestFadeState(int state)
{
    if (requestedFadeState == fs_quit)
    {
        quitRequested = true;
        return;
    }
    requestedFadeState = state;
}

void cGame::UpdateFade()
{
    if (fadeState == requestedFadeState)
        return;
    // Quitting darkens the interface layer's top fader and ends the game once it is dark. Without an
    // interface layer there is nothing to darken: the state is reached at once.
    if (requestedFadeState == fs_quit)
    {
        fadeState = fs_quit;
        quitRequested = true;
    }
}
