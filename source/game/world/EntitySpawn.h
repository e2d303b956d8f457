// The one way an entity class answers Spawn: a new instance of its own class, with the defaults its
// constructor gives (nothing of the prototype is carried over), under the asked name. The world then
// initialises it and files it among its children.
#pragma once

#include "base/MemoryManager.h"
#include "base/String.h"

template <class Entity>
Entity* SpawnInstance(const cString& newName)
{
    Entity* entity = ZNEW Entity();
    entity->SetName(newName);
    return entity;
}
