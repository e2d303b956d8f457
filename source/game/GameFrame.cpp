// The game's frame and its screen fades. Each change of screen darkens a fader of the interface
// layer, switches while the screen is dark and lightens again: the "MiddleFader" between the game
// screen and the load screen, the "TopFader" on the way out, after which the game quits.
//
//   reached    requested   the frame does                                        then reached
//   none       loading     colour set, no darkening; next frame lighten, load    loading
//                          screen shown
//   loading    game        darken 0.7 s; then lighten, load screen hidden        game
//   game       loading     darken 0.7 s; then lighten, load screen shown         loading
//   any        quit        top fader to black in 1 s; then the quit flag         quit
//
// While the editor holds the world frozen, each half of a load fade takes 0.01 s.
#include "game/Game.h"

#include "base/Matrix4.h"
#include "engine/gui/Fader.h"
#include "engine/gui/Interface.h"
#include "game/editor/Editor.h"
#include "game/level/Level.h"
#include "game/replay/ReplaySession.h"
#include "game/screens/GameInterface.h"
#include "game/screens/LoadScreen.h"
#include "game/screens/MenuInterface.h"
#include "game/world/GameWorld.h"

void cGame::UpdateApplication(float dt)
{
    updating = true;
    UpdateFade();
    replay::cSession* replaySession = replay::cSession::Active();
    if (replaySession != nullptr)
        dt = replaySession->BeginFrame(*this, dt);
    if (fadeState == fs_game)
    {
        if (editor != nullptr)
            editor->UpdateView(dt);
        // A level just loaded waits for its world: until the load has replaced it, the world on
        // the screen is the one before, and the new mission's timeline would begin on it (by as many
        // frames as the fade to the load screen takes when a mission was in play).
        if (level != nullptr && world != nullptr && !world->IsPaused() && !IsWorldLoadPending())
            level->Update(dt);
        if (world != nullptr)
        {
            world->Update(dt, dt);
            world->UpdateTransform(cMatrix4(), true);
        }
        if (replaySession != nullptr)
            replaySession->EndFrame(*this);
    }
    else if (world != nullptr)
    {
        // Off the game screen the world is neither updated nor drawn; a world load may be
        // rebuilding it on the job thread.
        world->Hide();
    }
    updating = false;
}

void cGame::SetFadeState(int state)
{
    // Once quitting is asked for, any further request ends the game at once: a world load that
    // finishes during the quit fade must not bring the game screen back.
    if (requestedFadeState == fs_quit)
    {
        quitRequested = true;
        return;
    }
    requestedFadeState = state;
    fadeStarted = false;
    if (state == fs_quit && menu != nullptr)
        menu->SetMode(cMenuInterface::mm_hidden);
}

void cGame::Quit()
{
    // Every close request saves, the second one (which quits at once) as well.
    if (menu != nullptr)
        menu->SaveOnQuit();
    SetFadeState(fs_quit);
}

void cGame::UpdateFade()
{
    const int requested = requestedFadeState;
    if (fadeState == requested)
        return;
    if (requested == fs_game || requested == fs_loading)
        UpdateLoadFade();
    else if (requested == fs_quit)
        UpdateQuitFade();
}

float cGame::LoadFadeLength() const
{
    return world != nullptr && world->IsFrozen() ? FrozenFadeSeconds : LoadFadeSeconds;
}

void cGame::UpdateLoadFade()
{
    cFader* fader = interface != nullptr ? interface->GetMiddleFader() : nullptr;
    if (!fadeStarted)
    {
        // From nothing shown there is nothing to hide: the switch comes on the next frame.
        if (fader != nullptr)
        {
            fader->SetColor(0xFF302000u);
            if (fadeState != fs_none)
                fader->FadeIn(LoadFadeLength());
        }
        fadeStarted = true;
        return;
    }
    if (fader != nullptr && fader->GetState() == cFader::Darkening)
        return;
    const int reached = requestedFadeState.load();
    // Once the load screen is reached a load may rewrite the in-game interface: the input lets go
    // of its items first, so that no frame reports to them meanwhile.
    if (reached == fs_loading && world != nullptr)
        world->GetInterface()->LetGoOfInput();
    fadeState = reached;
    fadeStarted = false;
    if (fader != nullptr)
        fader->FadeOut(LoadFadeLength());
    if (loadScreen != nullptr)
        loadScreen->Show(fadeState == fs_loading);
}

void cGame::UpdateQuitFade()
{
    cFader* fader = interface != nullptr ? interface->GetTopFader() : nullptr;
    if (!fadeStarted)
    {
        if (fader != nullptr)
        {
            fader->SetColor(0xFF000000u);
            fader->FadeIn(QuitFadeSeconds);
        }
        fadeStarted = true;
        return;
    }
    if (fader != nullptr && fader->GetState() == cFader::Darkening)
        return;
    fadeStarted = false;
    fadeState = fs_quit;
    quitRequested = true;
}
