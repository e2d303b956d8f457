// Sort keys and names: the parts every element of a name-sorted list carries.
#pragma once

#include "base/String.h"

// A plain record of two sort keys and the choice between them. Arrays of pointers to sortable objects
// are ordered by these keys (cArray::Sort and SortDescending), the mode taken from their first element.
class cSortable
{
public:
    // Orders by the integer key from now on.
    void SetKey(int key)
    {
        intKey = key;
        useFloatKey = false;
    }

    int intKey = 0;
    float floatKey = 0.0f;
    bool useFloatKey = false;
};

// A sortable object with a name: the element of a cSearchList. Lists write the name field directly
// when they make a clashing name unique; SetName is the object's own renaming, which subclasses extend
// (a module files itself again under its new name).
class cSearchable : public cSortable
{
public:
    cSearchable() = default;
    cSearchable(const cSearchable&) = delete;
    cSearchable& operator=(const cSearchable&) = delete;
    virtual ~cSearchable() = default;

    virtual void SetName(const char* newName) { name = newName; }
    const cString& GetName() const { return name; }

protected:
    cString name;

    friend class cSearchList;
};
