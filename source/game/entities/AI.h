// The inert entity of type "AI". The computer side's behaviour lives in the level, so the world keeps
// no prototype of this class and "SpawnEntity" refuses the class "AI" like any unknown one; the class
// has no properties, no commands and no groups, and its update is the body's.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceAI : public cBody
{
public:
    ceAI() { type = "AI"; }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceAI>(newName); }
};
