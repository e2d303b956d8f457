// The active body's steering and its five properties.
#include "game/bugs/Active.h"

#include "engine/core/Property.h"

#include <algorithm>
#include <cmath>

namespace
{

// A facing may tilt this far out of the ground plane: bugs climb and dive, but never turn upright.
const float MaxFacingTilt = 0.25f;
// Headings within this share of a turn's sine count as opposite.
const float OppositeTolerance = 1e-3f;

// Whether the target lies straight behind the facing on the ground, so that the blend of the two
// would keep the facing and only shorten it.
bool IsStraightBehind(const cVector3& facing, const cVector3& target, const cVector3& blend)
{
    const float facingLength = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    const float targetLength = std::sqrt(target.x * target.x + target.y * target.y);
    if (facingLength == 0.0f || targetLength == 0.0f)
        return false;
    const float dot = facing.x * target.x + facing.y * target.y;
    const float cross = facing.x * target.y - facing.y * target.x;
    const bool blendKeepsHeading = facing.x * blend.x + facing.y * blend.y >= 0.0f;
    return dot < 0.0f && std::fabs(cross) <= OppositeTolerance * facingLength * targetLength && blendKeepsHeading;
}

// The target turned to the facing's right side on the ground, with its length and tilt kept.
cVector3 AtTheSide(const cVector3& facing, const cVector3& target)
{
    const float facingLength = std::sqrt(facing.x * facing.x + facing.y * facing.y);
    const float targetLength = std::sqrt(target.x * target.x + target.y * target.y);
    const float scale = targetLength / facingLength;
    return cVector3(facing.y * scale, -facing.x * scale, target.z);
}

} // namespace

ceActive::ceActive()
{
    type = "ACTIVE";
    RegisterProperty("Acceleration", PropertyAcceleration, 500.0f);
    RegisterProperty("DirectionFactor", PropertyDirectionFactor, 20.0f);
    RegisterProperty("ActiveMode", PropertyActiveMode, 0.0f);
    RegisterProperty("TargetDirection", PropertyTargetDirection, 0.0f);
    RegisterProperty("TargetSpeed", PropertyTargetSpeed, 0.0f);
}

void ceActive::RegisterCommands()
{
    RegisterBodyCommands();
}

void ceActive::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertyAcceleration: property->SetValue(acceleration, 0); break;
    case PropertyDirectionFactor: property->SetValue(directionFactor, 0); break;
    case PropertyTargetSpeed: property->SetValue(targetSpeed, 0); break;
    case PropertyActiveMode: property->SetValue(static_cast<float>(activeMode), 0); break;
    case PropertyTargetDirection:
        property->SetVector(targetDirection.x, targetDirection.y, targetDirection.z);
        break;
    default: cpSphere::UpdateProperty(property); break;
    }
}

void ceActive::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case PropertyAcceleration: acceleration = property->GetValue(0); break;
    case PropertyDirectionFactor: directionFactor = property->GetValue(0); break;
    case PropertyTargetSpeed: targetSpeed = property->GetValue(0); break;
    case PropertyActiveMode: activeMode = static_cast<int>(property->GetValue(0)); break;
    case PropertyTargetDirection: property->GetVector(targetDirection); break;
    default: cpSphere::CommitProperty(property); break;
    }
}

void ceActive::Update(float step, float frameTime)
{
    if (activeMode == 0 && step != 0.0f)
        Steer(step);
    cpSphere::Update(step, frameTime);
}

void ceActive::Steer(float step)
{
    const float k = std::min(1.0f, step * directionFactor);
    SetAngularVelocity(cVector3());

    const cVector3 current = GetDirection();
    cVector3 facing = current * (1.0f - k) + targetDirection * k;
    // A target straight behind would never turn the body: it is steered toward through the right
    // side, at the same rate, and the blend turns it the rest of the way once it is off that line.
    if (IsStraightBehind(current, targetDirection, facing))
        facing = current * (1.0f - k) + AtTheSide(current, targetDirection) * k;
    facing.z = std::clamp(facing.z, -MaxFacingTilt, MaxFacingTilt);
    facing.Normalize();
    SetDirection(facing);

    AddAcceleration(GetDirection() * acceleration);

    // A body at rest has no direction to scale: it stays at rest, also for a negative speed.
    cVector3 velocity = GetVelocity();
    const float speed = velocity.Length();
    if (speed > targetSpeed && speed > 0.0f)
        SetVelocity(velocity * (targetSpeed / speed));
    SetLinearDamping(1.0f);
}
