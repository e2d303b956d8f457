// A projectile, the entity of type "PROJECTILE" that ranged bugs fire. In this build it is the spawnable entity alone; its kinds, flight and hits come with the projectiles' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceProjectile : public cBody
{
public:
    // Type "PROJECTILE", with the body commands.
    ceProjectile()
    {
        type = "PROJECTILE";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceProjectile>(newName); }
};
