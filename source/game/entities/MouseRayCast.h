// The mouse ray, the entity of type "MOUSERAYCAST" that finds what lies under the cursor. In this build it is the spawnable entity alone; the ray and its contact look-up come with their own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceMouseRayCast : public cBody
{
public:
    // Type "MOUSERAYCAST", with the body commands.
    ceMouseRayCast()
    {
        type = "MOUSERAYCAST";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceMouseRayCast>(newName); }
};
