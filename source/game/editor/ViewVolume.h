// The part of the world a layer shows: the six planes (left, right, bottom, top, near, far) of its
// view x projection, each normalised so that a point's signed distance to it is in world units. A
// sphere that lies wholly outside one of them cannot show in the layer.
#pragma once

#include "base/Matrix4.h"
#include "base/Vector3.h"

class cViewVolume
{
public:
    // Everything is inside until Set.
    cViewVolume() = default;
    // From a view (world to eye) and a projection whose clip space keeps -w <= x, y <= w and
    // 0 <= z <= w, as the layers' perspective and orthographic projections do.
    void Set(const cMatrix4& view, const cMatrix4& projection);
    // Whether any part of the sphere may be inside.
    bool Touches(const cVector3& centre, float radius) const;

private:
    struct cPlane
    {
        cVector3 normal;
        float offset;
    };
    cPlane planes[6] = {};
    int planeCount = 0;
};
