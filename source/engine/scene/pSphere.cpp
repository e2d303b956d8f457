// Sphere bounds, inertia and the sphere-sphere and sphere-point contact tests.
#include "engine/scene/pSphere.h"

// Tests a sphere against spheres and points by the distance between centres, a point being a
// sphere of radius 0. SetRadius only marks the bounds dirty; ComputeBoundingSphere later copies
// sphereRadius into radius.
cpSphere::cpSphere()
{
    SetShape(shape_sphere);
    boundsDirty = true;
}

void cpSphere::ComputeBoundingSphere()
{
    radius = sphereRadius;
}

void cpSphere::ComputeInertia()
{
    inertia.SetIdentity();
    // Mass 2 and radius 3 give 0.4 * 2 * 9 = 7.2.
    const float moment = 0.4f * mass * sphereRadius * sphereRadius;
    inertia.m[0] = moment;
    inertia.m[5] = moment;
    inertia.m[10] = moment;
}

void cpSphere::SetRadius(float r)
{
    sphereRadius = r;
    boundsDirty = true;
}

cContact cpSphere::TestContact(cPhysicsEntity* other, bool maySwap)
{
    const eShape otherShape = other->GetShapeKind();
    if (otherShape == shape_sphere)
        return TestSphere(other, static_cast<cpSphere*>(other)->sphereRadius);
    if (otherShape == shape_point)
        return TestSphere(other, 0.0f);
    return cPhysicsEntity::TestContact(other, maySwap);
}

cContact cpSphere::TestSphere(cPhysicsEntity* other, float otherRadius)
{
    cContact contact = NoContact(other);
    contact.normal = other->GetPhysicsPosition() - position;
    // The normal still has its full length here, the distance between centres: radii 1 and 0.5
    // with centres 1.2 apart give depth 0.3, and a gap gives a negative depth.
    contact.depth = (sphereRadius + otherRadius) - contact.normal.Length();
    contact.CompleteWhenTouching(position, sphereRadius);
    return contact;
}
