// A static prop, the entity of type "STATIC": scenery of a world file. In this build it is the spawnable entity alone; its model loading comes with the props' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceStatic : public cBody
{
public:
    // Type "STATIC", with the body commands.
    ceStatic()
    {
        type = "STATIC";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceStatic>(newName); }
};
