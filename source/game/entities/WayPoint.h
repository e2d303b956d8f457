// A waypoint, the entity of type "WAYPOINT": one node of the lanes that bugs walk, joined to the next by connections. In this build it is the spawnable entity alone; its properties come with the waypoints' own work.
#pragma once

#include "engine/scene/Body.h"
#include "game/world/EntitySpawn.h"

class ceWayPoint : public cBody
{
public:
    // Type "WAYPOINT", with the body commands.
    ceWayPoint()
    {
        type = "WAYPOINT";
        RegisterBodyCommands();
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<ceWayPoint>(newName); }
};
