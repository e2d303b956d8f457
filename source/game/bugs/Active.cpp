// The active body's steering and its five properties.
#include "game/bugs/Active.h"

#include "engine/core/Property.h"

#include <algorithm>

namespace
{

// A facing may tilt this far out of the ground plane: bugs climb and dive, but never turn upright.
const float MaxFacingTilt = 0.25f;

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

    cVector3 facing = GetDirection() * (1.0f - k) + targetDirection * k;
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
