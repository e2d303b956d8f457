// A list of bounded objects kept in pair order (name, then creation number) and held by identity: the
// entity list of the physics world, the object lists of hash cells and every object's neighbours.
// Unlike a name-sorted list it never renames what it holds, and objects of equal names keep the order
// in which they were created, so walking the list never depends on where objects lie in memory.
// The list does not own its elements. No lock: the owner serialises every use.
#pragma once

#include "base/Array.h"

class cBoundedObject;

class cBoundedObjectList
{
public:
    cBoundedObjectList() = default;
    cBoundedObjectList(const cBoundedObjectList&) = delete;
    cBoundedObjectList& operator=(const cBoundedObjectList&) = delete;

    int GetCount() const { return items.GetCount(); }
    cBoundedObject* GetAt(int i) const { return items[i]; }
    const cBoundedObject* const* begin() const { return items.begin(); }
    const cBoundedObject* const* end() const { return items.end(); }

    // Inserts the object at its place in pair order; false (and no change) when it is held already.
    bool Add(cBoundedObject* object);
    // Adds every object of the array, which is in pair order without repeats; those held already are
    // skipped. An empty list takes the array's order as it is.
    void AddSorted(const cArray<cBoundedObject*>& sorted);
    // Takes the object out, found by identity; false when it was not held.
    bool Remove(cBoundedObject* object);
    bool Contains(const cBoundedObject* object) const;
    // Count 0, buffer kept.
    void Empty() { items.SetSize(0); }

private:
    // Lists longer than this are searched in pair order rather than walked.
    static constexpr int LongList = 64;

    // The position of the object, or the position where it belongs; *found tells which.
    int Search(const cBoundedObject* object, bool* found) const;

    cArray<cBoundedObject*> items;
};
