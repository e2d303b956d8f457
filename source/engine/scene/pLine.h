// The line primitive: a segment from the entity's physics position to its end point, both in world
// space. It does not move by itself (the mouse ray cast is a line). It tests contacts with spheres;
// a plane tests it from its side.
#pragma once

#include "engine/scene/PhysicsEntity.h"

class cpLine : public cPhysicsEntity
{
public:
    // Shape "Line", not movable, not rotating.
    cpLine();

    // The boxes change only when the bounds are recomputed, not when the body moves.
    void UpdateBounds() override;
    // The length of the segment.
    void ComputeBoundingSphere() override;
    // Both boxes = the corner-wise min and max of the two ends, in world coordinates.
    void ComputeBoundingBox() override;
    void ComputeInertia() override;
    cContact TestContact(cPhysicsEntity* other, bool maySwap) override;

    const cVector3& GetEnd() const { return end; }
    // The bounds follow at the next update.
    void SetEnd(const cVector3& point);

private:
    cContact TestSphere(cPhysicsEntity* sphere, float sphereRadius);

    cVector3 end;
};
