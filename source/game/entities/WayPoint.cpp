// The waypoint's water flag and its groups.
#include "game/entities/WayPoint.h"

#include "engine/core/Property.h"
#include "game/world/EntitySpawn.h"

#include <cstring>

// Gives world scripts a "WAYPOINT" entity they can spawn and connect, and sorts lane nodes from
// other bodies by type text.
ceWayPoint::ceWayPoint()
{
    type = "WAYPOINT";
    RegisterProperty("Water", PropertyWater, 0.0f, 0);
    RegisterBodyCommands();
}

void ceWayPoint::UpdateProperty(cProperty* property)
{
    if (property->GetId() == PropertyWater)
        property->SetValue(water ? 1.0f : 0.0f, 0);
    else
        cBody::UpdateProperty(property);
}

void ceWayPoint::CommitProperty(cProperty* property)
{
    if (property->GetId() == PropertyWater)
        water = property->GetValueCount() > 0 && property->GetValue(0) != 0.0f;
    else
        cBody::CommitProperty(property);
}

void ceWayPoint::Initialize()
{
    AddToGroup("Nulls");
    AddToGroup("WayPoints");
}

ceWayPoint* ceWayPoint::FromBody(cBody* body)
{
    if (body == nullptr)
        return nullptr;
    const char* type = body->GetType();
    // The first letter leaves one name that can still match, so a single full comparison decides:
    // "WALL" is compared with "WAYPOINT" and fails.
    const bool waypoint = type[0] == 'W' ? std::strcmp(type, "WAYPOINT") == 0 : std::strcmp(type, "START") == 0;
    // The cast is unchecked: a class may carry either type text only if it derives from
    // ceWayPoint.
    return waypoint ? static_cast<ceWayPoint*>(body) : nullptr;
}

cBody* ceWayPoint::Spawn(const cString& newName)
{
    return SpawnInstance<ceWayPoint>(newName);
}
