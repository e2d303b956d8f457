// A start gizmo, the entity of type "GAMEGIZMO": the arrow at a hive start that the player clicks to launch a bug. In this build it is the spawnable entity alone; its modes and easing come with the gizmos' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceGameGizmo : public cBody
{
public:
    // Type "GAMEGIZMO", with the body commands.
    ceGameGizmo()
    {
        type = "GAMEGIZMO";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceGameGizmo>(newName); }
};
