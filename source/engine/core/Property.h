// A named value of a module that scripts, the console and the editor read and write by name: a number,
// a vector of three numbers, or a text. The module keeps these records in a name-sorted list (the list
// name is the registered name, the integer sort key decides the order in which scripts write them);
// the object keeps its real state in its own fields and moves it in and out through its UpdateProperty
// and CommitProperty (see cModule).
#pragma once

#include "base/Array.h"
#include "base/Sortable.h"
#include "base/String.h"
#include "base/Vector3.h"

class cProperty : public cSearchable
{
public:
    // A record named "Property" with number 0, no values and an empty text, unlocked.
    explicit cProperty(bool isString);

    void SetNameAndId(const cString& name, int number);
    // The registered name (the same text as the list name).
    const cString& GetName() const { return registeredName; }
    // The number the class chose; 0 is the module's "Name"; a negative number marks a property that
    // is never refreshed from the object nor applied to it.
    int GetId() const { return id; }
    bool IsString() const { return isString; }

    // A locked property is never applied to the object by the module's setters and is not written
    // to scripts; it stays locked.
    bool IsLocked() const { return locked; }
    void Lock() { locked = true; }

    const cString& GetText() const { return text; }
    void SetText(const char* newText) { text = newText; }

    int GetValueCount() const { return values.GetCount(); }
    // Value i, or 0 when there is no such value.
    float GetValue(int i) const;
    // Stores value i, growing the values to i + 1 first when needed; values that the growth skips
    // are 0, so a script written later never carries stale memory.
    void SetValue(float value, int i);
    // Values 0, 1 and 2; a missing value reads 0.
    void GetVector(cVector3& vector) const;
    void SetVector(float x, float y, float z);

private:
    int id = 0;
    cString registeredName;
    cArray<float> values;
    cString text;
    bool isString;
    bool locked = false;
};
