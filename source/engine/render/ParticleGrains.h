// Grains: a dynamic particle system that fills its box with drifting particles (pollen, dust motes).
// Grains never expire; whatever leaves the box comes back in on the other side, they fade out towards
// the top of the box, and their velocities wander a little every update.
#pragma once

#include "engine/render/ParticleDynamic.h"

class cpsGrains : public cpsDynamic
{
public:
    // The box (-300, -200, -300) - (300, 200, 0), moving with the transform.
    cpsGrains();
    ~cpsGrains() override;

    // Moves the grains, wraps them into the box, sets their alpha by height and nudges their velocity.
    void Update(float dt) override;
    // Fills the slots with fresh grains scattered through the box, drawn from the system's generator.
    void ResetParticles(int from, int to) override;

private:
    void Scatter(cParticle& particle, cParticleMotion& motion);
};
