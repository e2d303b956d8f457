// The point primitive: a physics entity without extent (the camera is a point). It knows no contact
// test of its own: a sphere tests it from its side.
#pragma once

#include "engine/scene/PhysicsEntity.h"

class cpPoint : public cPhysicsEntity
{
public:
    // Shape "Point".
    cpPoint();

    void ComputeBoundingSphere() override;
    void ComputeInertia() override;
};
