/*
 * Stores a property's numbers in an array that grows on demand; reading past its end gives 0, and
 * a vector is simply values 0 to 2.
 */
#include "engine/core/Property.h"

cProperty::cProperty(bool isString) : registeredName("Property"), isString(isString)
{
}

void cProperty::SetNameAndId(const cString& name, int number)
{
    registeredName = name;
    id = number;
}

float cProperty::GetValue(int i) const
{
    return i >= 0 && i < values.GetCount() ? values[i] : 0.0f;
}

void cProperty::SetValue(float value, int i)
{
    if (i < 0)
        return;
    const int oldCount = values.GetCount();
    if (oldCount <= i)
    {
        values.SetSize(i + 1);
        // With one value stored, SetValue(5, 3) grows the array to four and zeroes values 1 and 2.
        for (int skipped = oldCount; skipped < i; ++skipped)
            values[skipped] = 0.0f;
    }
    values[i] = value;
}

void cProperty::GetVector(cVector3& vector) const
{
    vector.x = GetValue(0);
    vector.y = GetValue(1);
    vector.z = GetValue(2);
}

void cProperty::SetVector(float x, float y, float z)
{
    SetValue(x, 0);
    SetValue(y, 1);
    SetValue(z, 2);
}
