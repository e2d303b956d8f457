// A bug, the entity of type "BUG": one unit of a side, launched from a hive start and walking its lane. In this build it is the spawnable entity alone; its kind, state machine, movement and combat come with the bugs' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceBug : public cBody
{
public:
    // Type "BUG", with the body commands.
    ceBug()
    {
        type = "BUG";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceBug>(newName); }
};
