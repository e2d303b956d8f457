// A hive start, the entity of type "START": an entrance of a side's hive where its bugs are launched,
// known by its side and its index on that side. In this build it is the spawnable entity with its
// side and index; its properties, cooldown and burning come with the starts' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceStart : public cBody
{
public:
    // Type "START", with the body commands; side 0, index 0.
    ceStart()
    {
        type = "START";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceStart>(newName); }

    int GetSideId() const { return sideId; }
    int GetIndex() const { return index; }
    void SetSideId(int side) { sideId = side; }
    void SetIndex(int startIndex) { index = startIndex; }

private:
    int sideId = 0;
    int index = 0;
};
