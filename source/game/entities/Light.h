// A light, the entity of type "LIGHT": it carries one light record, which the world lists for its
// layer (the renderer uses the first eight). In this build it is the spawnable entity with its
// record; its properties and flashes come with the lights' own work.
#pragma once

#include "engine/render/Light.h"
#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceLight : public cBody
{
public:
    // Type "LIGHT", with the body commands; the record is off.
    ceLight()
    {
        type = "LIGHT";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceLight>(newName); }

    cLight* GetLightRecord() { return &light; }

private:
    cLight light;
};
