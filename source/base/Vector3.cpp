/*
 * Measures vectors and rescales them in place, testing the length for zero before dividing.
 */
#include "base/Vector3.h"

#include <cmath>

float cVector3::Length() const
{
    return std::sqrt(LengthSquared());
}

void cVector3::Normalize()
{
    const float length = Length();
    if (length == 0.0f)
        return;
    const float reciprocal = 1.0f / length;
    x *= reciprocal;
    y *= reciprocal;
    z *= reciprocal;
}

void cVector3::SetLength(float length)
{
    const float current = Length();
    if (current == 0.0f)
        return;
    // Setting (3, 4, 0) to length 10 gives factor 10 / 5 = 2.
    const float factor = length / current;
    x *= factor;
    y *= factor;
    z *= factor;
}
