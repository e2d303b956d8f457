// The waypoint's water flag and its groups.
#include "game/entities/WayPoint.h"

#include "engine/core/Property.h"
#include "game/world/EntitySpawn.h"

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

cBody* ceWayPoint::Spawn(const cString& newName)
{
    return SpawnInstance<ceWayPoint>(newName);
}
