// The editor module: what the external world editor drives when the game runs inside it (edit and
// play modes, selection, creation, replies). In this build it is the frame the game drives: it is
// made in play mode, holds the world, and counts the calls of its view update and clear; selecting,
// editing and the replies to the editor come with the editor mode itself.
#pragma once

#include "engine/core/Module.h"

class cGameWorld;

class cEditor : public cModule
{
public:
    enum eMode
    {
        PlayMode = 0,
        EditMode = 1
    };

    // Named "Editor", type "EDITOR", in play mode, without a world.
    cEditor();

    void SetWorld(cGameWorld* gameWorld) { world = gameWorld; }
    cGameWorld* GetWorld() const { return world; }
    int GetMode() const { return mode; }
    // Applies the mode: in play mode no grid is shown and no editor object exists.
    void ApplyMode();
    // Every frame while the game screen is shown.
    void UpdateView(float dt);
    // Before every world load: the editor's objects leave the world.
    void Clear();

    // For the game's tests: how often the view was updated and the editor cleared.
    int GetViewUpdateCount() const { return viewUpdates; }
    int GetClearCount() const { return clears; }

private:
    cGameWorld* world = nullptr;
    int mode = PlayMode;
    int viewUpdates = 0;
    int clears = 0;
};
