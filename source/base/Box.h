// Axis-aligned box: the min corner followed by the max corner, six floats.
#pragma once

#include "base/Vector3.h"

class cBox
{
public:
    cVector3 min;
    cVector3 max;

    // All six zero.
    cBox() {}

    void Set(const cVector3& minCorner, const cVector3& maxCorner)
    {
        min = minCorner;
        max = maxCorner;
    }

    float SizeX() const { return max.x - min.x; }
    float SizeY() const { return max.y - min.y; }
    float SizeZ() const { return max.z - min.z; }
    const cVector3& GetMax() const { return max; }

    // True when the boxes are apart on some axis. Boxes that touch are not disjoint, and a NaN
    // coordinate never makes them disjoint.
    static bool Disjoint(const cBox& a, const cBox& b);
    static bool Intersects(const cBox& a, const cBox& b) { return !Disjoint(a, b); }
};
