// The world's camera, the entity of type "CAMERA" that the world layer's view follows. In this build it is the spawnable entity alone; its orbit, steering and shake come with the camera's own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceCamera : public cBody
{
public:
    // Type "CAMERA", with the body commands.
    ceCamera()
    {
        type = "CAMERA";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceCamera>(newName); }
};
