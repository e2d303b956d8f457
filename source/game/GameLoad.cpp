// World loading. A load takes long (every entity's models, textures and scripts), so it runs on the
// job thread while the main thread keeps drawing frames: the game fades to the load screen, the job
// thread waits until the main thread is out of the world's way, rebuilds the world, pauses briefly
// and asks for the game screen again.
//
// No lock is held across a load. The main thread leaves the world alone by rule instead: it updates
// the world only while the game screen is shown and the world is ready, and it switches the world's
// layer and the in-game interface off itself as soon as the screen leaves the game (cGameWorld::Hide,
// in the game's frame), so by the time the load's wait below ends no frame walks the world's
// children, groups, layer or physics world until the set-up after the load has made the world ready
// again. What stays shared while the load runs (the resource registries, the file system's list of
// open files, the console, the job queue) takes its own short locks, each around one change. The
// load itself declares no lock and holds none while it waits; the only long hold is the interpreter
// lock for the length of the world script, which comes first in the engine's lock order (the
// registry lock may be taken inside it, never the other way round).
#include "game/Game.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "engine/render/Renderer.h"
#include "engine/render/ResourceManager.h"
#include "game/TickSource.h"
#include "game/UserFiles.h"
#include "game/editor/Editor.h"
#include "game/level/Level.h"
#include "game/replay/ReplaySession.h"
#include "game/world/GameWorld.h"
#include "platform/os/Thread.h"

namespace
{

const int WaitStepMs = 10;
const int LoadedPauseMs = 500;

enum eLoadJob
{
    JobLoadWorld = 0,
    JobLoadWorldSave = 1
};

cString WorldScriptPath(const cString& name, bool fromSave)
{
    return fromSave ? "@TovinGames\\Moltara\\" + name : "Worlds/" + name;
}

} // namespace

void cGame::LoadWorld(const cString& name, bool async, bool fromSave)
{
    if (world == nullptr || jobHandler == nullptr)
        return;
    if (!game::AcceptFolderName(*this, "load", "world", name))
        return;
    const bool onJobThread = jobHandler->IsJobThread();
    if (async && !onJobThread)
    {
        // The first load's prototypes and layer are made here, between frames, so that the
        // renderer's layer list never changes while a frame walks it.
        world->CreatePrototypes();
        ++pendingLoads;
        jobHandler->AddJob(this, fromSave ? JobLoadWorldSave : JobLoadWorld,
                           (fromSave ? "LoadWorldSave " : "LoadWorld ") + name);
        return;
    }
    if (!onJobThread)
    {
        // Only the main thread's frames advance the fade, so a load waiting here would never end.
        Log("Cannot load world '" + name + "'. A world is loaded on the job thread only.", 2);
        return;
    }

    const cString script = WorldScriptPath(name, fromSave);
    cFS_File* file = g_fileSystem->Open(script + ".zsc");
    SetFadeState(fs_loading);
    if (!WaitForLoadScreen())
    {
        Log("World load of '" + name + "' given up. The game is shutting down.", 1);
        g_fileSystem->CloseFile(file);
        return;
    }

    world->CreatePrototypes();
    if (editor != nullptr)
        editor->Clear();
    world->Clear();
    // Under the virtual clock every world starts the application's generator (the flowers' blooms
    // draw from it) where the game's start-up leaves it, so that a mission plays the same whatever
    // the game played before it; no frame draws from it while the load screen is up.
    if (game::IsVirtualClockRunning())
        GetRandom()->SetState(cRandom::DefaultState);
    world->ResetFog();
    world->CreateParticlePresets();
    if (file->Exists())
        interpreter->RunFile(script, world);
    interpreter->SetCurrentModule(this);
    world->SetupAfterLoad();
    if (renderer != nullptr && renderer->GetResourceManager() != nullptr)
        renderer->GetResourceManager()->FreeUnused();

    platform::Sleep(LoadedPauseMs);
    SetFadeState(fs_game);
    g_fileSystem->CloseFile(file);
}

bool cGame::WaitForLoadScreen() const
{
    for (;;)
    {
        if (quitRequested || !running || jobHandler->IsStopping())
            return false;
        const bool reached = fadeState == requestedFadeState;
        const bool rendering = renderer != nullptr && renderer->IsBusy();
        if (reached && !updating && !rendering)
            return true;
        platform::Sleep(WaitStepMs);
    }
}

void cGame::DoJob(cJob* job)
{
    switch (job->GetId())
    {
    case JobLoadWorld:
    case JobLoadWorldSave:
        LoadWorld(job->GetArgCount() > 0 ? job->GetArg(0)->GetText() : cString(""), false,
                  job->GetId() == JobLoadWorldSave);
        --pendingLoads;
        break;
    default:
        break;
    }
}

void cGame::LoadLevel(const cString& name)
{
    // A refused name keeps the current level and its world as they are.
    if (!game::AcceptFolderName(*this, "load", "level", name))
        return;
    cLevel* current = EnsureLevel();
    current->Clear();
    current->Load(name, false);
    if (replay::cSession* session = replay::cSession::Active())
        session->OnLevelLoad(*this, name, current->IsMenuMode());
    LoadWorld(current->GetStringProperty("World"), true, false);
}
