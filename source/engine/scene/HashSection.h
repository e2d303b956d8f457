// One cell of the spatial hash, named "level:x,y,z" and filed in the hash space's table. It lists
// the objects filed in it, its parent cell one level coarser and its child cells one level finer.
#pragma once

#include "base/HashTable.h"
#include "base/SearchList.h"
#include "engine/scene/BoundedObjectList.h"

class cHashSection : public cHashObject
{
public:
    // Named after its level and coordinates; no parent, no children, no objects.
    cHashSection(int level, int x, int y, int z);

    // The name "%d:%d,%d,%d" of the cell at those coordinates (2:-3,0,5), written into buffer of
    // FormatBufferSize bytes.
    static void FormatName(char* buffer, int level, int x, int y, int z);

    int GetLevel() const { return level; }
    int GetX() const { return x; }
    int GetY() const { return y; }
    int GetZ() const { return z; }
    cHashSection* GetParent() const { return parent; }
    // The child cells in name order (elements are cHashSection).
    const cSearchList& GetChildren() const { return children; }
    const cBoundedObjectList& GetObjects() const { return objects; }

private:
    int level;
    int x, y, z;
    cBoundedObjectList objects;
    cHashSection* parent = nullptr;
    cSearchList children;

    friend class cHashSpace;
};
