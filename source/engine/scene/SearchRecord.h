// The record of one entity in its physics world's contact search.
#pragma once

#include "base/Box.h"

class cBoundedObject;

// What a physics world's contact search reads of an entity, kept by the world dense in pair order,
// so that the search reads a few hundred kilobytes in place of the entities' scattered memory. The
// entity writes its box and flags through to the record whenever they change.
struct cSearchRecord
{
    cBox box;
    // Null once the entity has left the world.
    cBoundedObject* object;
    bool collidable;
    bool global;
    // The entity's neighbour list has changed since the search last took its earlier neighbours.
    bool neighboursChanged;
};
