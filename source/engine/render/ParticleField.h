// A field: a wind or gravity acting on the particles of the dynamic systems attached to it. Every step
// it adds its acceleration to each live particle's velocity and, with a drag, pulls that velocity
// towards a target velocity at a rate per second.
#pragma once

#include "base/Vector3.h"
#include "engine/render/ParticleEffector.h"

class cpeField : public cParticleEffector
{
public:
    // Acceleration (0, 0, 15), target velocity 0, drag 0.5.
    cpeField() = default;

    // Accelerates and drags the live particles of the attached dynamic systems; others are left alone.
    void Apply(float dt) override;

    void SetAcceleration(const cVector3& v) { acceleration = v; }
    // drag 0 switches the pull off.
    void SetTarget(const cVector3& v, float newDrag);
    const cVector3& GetAcceleration() const { return acceleration; }
    const cVector3& GetTargetVelocity() const { return targetVelocity; }
    float GetDrag() const { return drag; }

private:
    cVector3 acceleration{0.0f, 0.0f, 15.0f};
    cVector3 targetVelocity;
    float drag = 0.5f;
};
