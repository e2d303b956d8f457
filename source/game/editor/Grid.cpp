// The editor grid's type, spawning and groups.
#include "game/editor/Grid.h"

#include "game/world/EntitySpawn.h"

ceGrid::ceGrid()
{
    type = "GRID";
    RegisterBodyCommands();
}

cBody* ceGrid::Spawn(const cString& newName)
{
    return SpawnInstance<ceGrid>(newName);
}

void ceGrid::Initialize()
{
    cpPlane::Initialize();
    AddToGroup("Helpers");
}
