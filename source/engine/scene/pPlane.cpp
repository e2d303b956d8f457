// Plane bounds and the plane-line crossing test.
#include "engine/scene/pPlane.h"

#include "engine/scene/pLine.h"

// Finds where a line crosses a plane. The plane stores no geometry of its own: TestLine reads its
// origin and normal from the world matrix at each test, so the result follows the body's
// transform. Other planes and points give no contact, and the remaining shapes go to
// cPhysicsEntity.
cpPlane::cpPlane()
{
    SetShape(shape_plane);
    movable = false;
    rotating = false;
    global = true;
}

void cpPlane::ComputeBoundingSphere()
{
    radius = 0.0f;
}

void cpPlane::ComputeInertia()
{
    inertia.SetIdentity();
}

cContact cpPlane::TestContact(cPhysicsEntity* other, bool maySwap)
{
    const eShape otherShape = other->GetShapeKind();
    if (otherShape == shape_line)
        return TestLine(other, static_cast<cpLine*>(other)->GetEnd());
    if (otherShape == shape_plane || otherShape == shape_point)
        return NoContact(other);
    return cPhysicsEntity::TestContact(other, maySwap);
}

cContact cpPlane::TestLine(cPhysicsEntity* line, const cVector3& lineEnd)
{
    const cMatrix4& world = GetWorldMatrix();
    const cVector3 normal(-world.m[8], -world.m[9], -world.m[10]);
    const cVector3 origin(world.m[12], world.m[13], world.m[14]);
    const cVector3& start = line->GetPhysicsPosition();
    cVector3 direction = lineEnd - start;
    direction.Normalize();

    cContact contact = NoContact(line);
    const float den = normal.Dot(direction);
    // A line along the plane never crosses it; NaN ends cross nowhere either.
    if (den == 0.0f || den != den)
        return contact;
    // Solves normal.Dot(start + direction * t - origin) = 0. With normal (0,1,0), origin (0,0,0)
    // and a line from (0,5,0) to (0,4,0), t is -5 / -1 = 5, which lies past the line's end and
    // still counts as a hit.
    const float t = normal.Dot(origin - start) / den;
    contact.point = start + direction * t;
    contact.normal = normal;
    contact.depth = 0.0f;
    contact.hit = true;
    return contact;
}
