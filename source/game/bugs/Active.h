// The active body (type "ACTIVE"): a physics sphere that steers itself. Each simulation step it turns
// its facing toward a wanted direction, pushes itself forward along the facing and holds its speed
// at a wanted value; the bug is the only class built on it, and its state machine writes the wanted
// direction and speed or switches the steering off ("ActiveMode" not 0) while the bug is held.
#pragma once

#include "base/Vector3.h"
#include "engine/scene/pSphere.h"

class ceActive : public cpSphere
{
public:
    // Property numbers, after the physics entity's "Mass" 11 to "AngularMomentum" 13.
    enum
    {
        PropertyAcceleration = 14,
        PropertyDirectionFactor = 15,
        PropertyActiveMode = 16,
        PropertyTargetSpeed = 17,
        PropertyTargetDirection = 18
    };

    // Type "ACTIVE", steering on, facing wanted along +Y, turn rate 20, speed 0, acceleration 500.
    ceActive();

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // The steering (while the mode is 0 and the step is not 0), then the physics step.
    void Update(float step, float frameTime) override;
    // The body commands "ConnectTo" and "DisconnectFrom" for the type, once.
    virtual void RegisterCommands();

    int GetActiveMode() const { return activeMode; }
    void SetActiveMode(int mode) { activeMode = mode; }
    const cVector3& GetTargetDirection() const { return targetDirection; }
    void SetTargetDirection(const cVector3& direction) { targetDirection = direction; }
    float GetDirectionFactor() const { return directionFactor; }
    void SetDirectionFactor(float factor) { directionFactor = factor; }
    float GetTargetSpeed() const { return targetSpeed; }
    void SetTargetSpeed(float speed) { targetSpeed = speed; }
    float GetAcceleration() const { return acceleration; }
    void SetAcceleration(float value) { acceleration = value; }

protected:
    // One step of turning, pushing and speed holding.
    void Steer(float step);

    int activeMode = 0;
    cVector3 targetDirection{0.0f, 1.0f, 0.0f};
    float directionFactor = 20.0f;
    float targetSpeed = 0.0f;
    float acceleration = 500.0f;
};
