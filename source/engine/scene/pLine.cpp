// Line bounds and the line-sphere contact test.
#include "engine/scene/pLine.h"

#include "engine/scene/pSphere.h"

#include <cmath>

// Gives a segment its bounds and its contact test against spheres. TestContact picks the answer by
// the other body's shape and leaves the shapes it does not handle to cPhysicsEntity. TestSphere
// reduces the segment to its point nearest the sphere's centre, then compares the distance between
// the two with the radius.
cpLine::cpLine()
{
    SetShape(shape_line);
    movable = false;
    rotating = false;
}

void cpLine::UpdateBounds() {}

void cpLine::ComputeBoundingSphere()
{
    // Measured from the start, so it takes the whole length, not half of it, to reach the end.
    radius = (end - position).Length();
}

void cpLine::ComputeBoundingBox()
{
    localBox.Set(cVector3(std::fmin(position.x, end.x), std::fmin(position.y, end.y), std::fmin(position.z, end.z)),
        cVector3(std::fmax(position.x, end.x), std::fmax(position.y, end.y), std::fmax(position.z, end.z)));
    worldBox = localBox;
    BoundsChanged();
}

void cpLine::ComputeInertia()
{
    inertia.SetIdentity();
}

void cpLine::SetEnd(const cVector3& point)
{
    end = point;
    boundsDirty = true;
}

cContact cpLine::TestContact(cPhysicsEntity* other, bool maySwap)
{
    const eShape otherShape = other->GetShapeKind();
    if (otherShape == shape_sphere)
        return TestSphere(other, static_cast<cpSphere*>(other)->GetRadius());
    if (otherShape == shape_line || otherShape == shape_point)
        return NoContact(other);
    return cPhysicsEntity::TestContact(other, maySwap);
}

cContact cpLine::TestSphere(cPhysicsEntity* sphere, float sphereRadius)
{
    const cVector3& centre = sphere->GetPhysicsPosition();
    cVector3 direction = end - position;
    const float length = direction.Length();
    direction.Normalize();
    // The direction has unit length, so t is a distance along the segment: from (0,0,0) to
    // (10,0,0), a centre at (4,1,0) gives t = 4 and base (4,0,0), and a radius of 2 then gives
    // depth 1.
    const float t = direction.Dot(centre - position);
    // The point of the segment nearest the centre: the start, the foot of the perpendicular, or the end.
    cVector3 base = end;
    if (t < 0.0f)
        base = position;
    else if (t <= length)
        base = position + direction * t;

    cContact contact = NoContact(sphere);
    contact.normal = centre - base;
    contact.depth = sphereRadius - contact.normal.Length();
    contact.CompleteWhenTouching(base, sphereRadius);
    return contact;
}
