// The plane primitive: the plane through the body's world translation whose normal is -(row 2 of
// the world matrix). It is global (tested against every entity, never filed in the hash) and does not
// move by itself; the ground grid is a plane. It tests contacts with lines, taken as infinite.
#pragma once

#include "engine/scene/PhysicsEntity.h"

class cpPlane : public cPhysicsEntity
{
public:
    // Shape "Plane", not movable, not rotating, global.
    cpPlane();

    void ComputeBoundingSphere() override;
    void ComputeInertia() override;
    cContact TestContact(cPhysicsEntity* other, bool maySwap) override;

private:
    cContact TestLine(cPhysicsEntity* line, const cVector3& lineEnd);
};
