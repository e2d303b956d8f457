// Point bounds and inertia.
#include "engine/scene/pPoint.h"

// Gives a body without extent a zero radius and identity inertia.
cpPoint::cpPoint()
{
    SetShape(shape_point);
}

void cpPoint::ComputeBoundingSphere()
{
    radius = 0.0f;
}

void cpPoint::ComputeInertia()
{
    inertia.SetIdentity();
}
