// A mote of essence, the entity of type "ESSENCE" that a struck hive gives off. In this build it is the spawnable entity alone; its flight and fading come with the essence's own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceEssence : public cBody
{
public:
    // Type "ESSENCE", with the body commands.
    ceEssence()
    {
        type = "ESSENCE";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceEssence>(newName); }
};
