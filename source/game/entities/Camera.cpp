// The camera's orientation, orbit and shake.
#include "game/entities/Camera.h"

#include "game/TickSource.h"
#include "game/world/EntitySpawn.h"

namespace
{

// Turns view angles into an orientation, a place in the world and a view matrix. SetAngles stores
// the angles with a running shake mixed in; Update then builds the orientation, steps the shake,
// places the camera and runs the point's own update. Because the shake is stepped after the
// orientation is built and touches only the offset, a new offset shows once SetAngles is called
// again.
const float HalfPi = 1.57079632679f;

} // namespace

ceCamera::ceCamera()
{
    type = "CAMERA";
    random.SetState(game::GetTickCount());
    SetMass(1.0f);
    SetPosition(cVector3(0.0f, 0.0f, -25.0f));
    SetCollidable(false);
    SetActive(false);
    SetAngles(cVector3());
}

cBody* ceCamera::Spawn(const cString& newName)
{
    return SpawnInstance<ceCamera>(newName);
}

void ceCamera::SetAngles(const cVector3& v)
{
    // This test also guards the division below. With a 2 s shake and 0.5 s left, a quarter of the
    // offset is added.
    if (shakeDuration == 0.0f)
        angles = v;
    else
        angles = v + shakeOffset * (shakeTime / shakeDuration);
}

void ceCamera::StartShake(float duration, float strength)
{
    shakeTime = shakeDuration = duration;
    shakeStrength = strength;
    shakeOffset = cVector3();
}

cMatrix4 ceCamera::Orientation(float a0, float a1)
{
    // Each turn multiplies from the left, so the last one named comes first in the product.
    cMatrix4 o;
    // At angles (0, 0) this turn and the last one cancel, which leaves the identity.
    o.RotateX(a0 - HalfPi);
    o.RotateY(a1);
    o.RotateX(HalfPi);
    return o;
}

void ceCamera::RotationPart(const cMatrix4& m, float rotation[9])
{
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
            rotation[3 * row + column] = m.m[4 * row + column];
    }
}

void ceCamera::Update(float step, float frameTime)
{
    const cMatrix4 o = Orientation(angles.x, angles.y);
    RotationPart(o, orientation);
    StepShake(step);
    // Has to precede the local matrix, which is built from the position that this call changes.
    if (mode == ModeOrbit)
        PlaceOnOrbit(o);
    cMatrix4 local;
    local.Set(orientation, position);
    SetLocalMatrix(local);
    cpPoint::Update(step, frameTime);
}

void ceCamera::StepShake(float step)
{
    if (shakeTime == 0.0f)
        return;
    shakeTime -= step;
    // A draw of 0 becomes -1 and a draw of 1 becomes +1, so the offset can wander either way on
    // each axis.
    shakeOffset.x += (2.0f * random.Float(1.0f) - 1.0f) * shakeStrength * step;
    shakeOffset.y += (2.0f * random.Float(1.0f) - 1.0f) * shakeStrength * step;
    shakeOffset.z += (2.0f * random.Float(1.0f) - 1.0f) * shakeStrength * step;
    if (shakeTime <= 0.0f)
    {
        shakeTime = shakeDuration = shakeStrength = 0.0f;
        shakeOffset = cVector3();
    }
}

void ceCamera::PlaceOnOrbit(const cMatrix4& orientationMatrix)
{
    target = OrbitPoint(orientationMatrix);
    SetPosition(target);
    SetVelocity(cVector3());
}

cVector3 ceCamera::OrbitPoint(const cMatrix4& orientationMatrix) const
{
    cMatrix4 inverse;
    // The inverse takes the eye-space offset back into the world, so the centre lies at (0, 0,
    // distance) in the view built from this orientation.
    MatrixInverse(orientationMatrix, inverse);
    cVector3 back(0.0f, 0.0f, -distance);
    inverse.RotateVector(back);
    return centre + back;
}

cMatrix4 ceCamera::GetViewMatrix() const
{
    return ViewFrom(GetWorldMatrix());
}

cMatrix4 ceCamera::GetNextViewMatrix() const
{
    const cMatrix4 o = Orientation(angles.x, angles.y);
    float rotation[9];
    RotationPart(o, rotation);
    cMatrix4 placed;
    placed.Set(rotation, mode == ModeOrbit ? OrbitPoint(o) : GetPhysicsPosition());
    return ViewFrom(placed);
}

cMatrix4 ceCamera::ViewFrom(const cMatrix4& world)
{
    cMatrix4 view = world;
    const cVector3 p(world.m[12], world.m[13], world.m[14]);
    for (int j = 0; j < 3; ++j)
        view.m[12 + j] = -(p.x * view.m[j] + p.y * view.m[4 + j] + p.z * view.m[8 + j]);
    return view;
}
