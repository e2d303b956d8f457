// The game world that the game's fuzz targets run their inputs on: made once per fuzzing process on
// the fuzz engine's root, with a renderer on the recording device and the application every entity
// finds (never started), and with the world's prototypes.
#pragma once

#include "FuzzEngine.h"

#include "engine/core/Zarn.h"
#include "game/world/GameWorld.h"

inline cGameWorld* FuzzGameWorld()
{
    static cGameWorld* world = nullptr;
    if (world != nullptr)
        return world;
    cFuzzEngine& engine = cFuzzEngine::Get();
    engine.Renderer();
    new cZarn();
    world = new cGameWorld();
    engine.Root()->AttachChild(world);
    world->CreatePrototypes();
    return world;
}
