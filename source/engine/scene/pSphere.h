// The sphere primitive: a physics entity of radius sphereRadius around its physics position. Most
// game entities are spheres. It tests contacts with spheres and points.
#pragma once

#include "engine/scene/PhysicsEntity.h"

class cpSphere : public cPhysicsEntity
{
public:
    // Shape "Sphere", radius 1.
    cpSphere();

    void ComputeBoundingSphere() override;
    // 0.4 x mass x radius^2 on the diagonal.
    void ComputeInertia() override;
    cContact TestContact(cPhysicsEntity* other, bool maySwap) override;

    float GetRadius() const { return sphereRadius; }
    // The bounds follow at the next update.
    void SetRadius(float r);

private:
    // Against the other entity taken as a sphere of radius otherRadius (0 for a point).
    cContact TestSphere(cPhysicsEntity* other, float otherRadius);

    float sphereRadius = 1.0f;
};
