// A flower, the entity of type "FLOWER" that blooms and makes nectar. In this build it is the spawnable entity alone; its model, bloom and nectar come with the flowers' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceFlower : public cBody
{
public:
    // Type "FLOWER", with the body commands.
    ceFlower()
    {
        type = "FLOWER";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceFlower>(newName); }
};
