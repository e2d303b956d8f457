// A drop of nectar, the entity of type "NECTAR" that bugs gather and carry home. In this build it is the spawnable entity alone; its flight and gathering come with the nectar's own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceNectar : public cBody
{
public:
    // Type "NECTAR", with the body commands.
    ceNectar()
    {
        type = "NECTAR";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceNectar>(newName); }
};
