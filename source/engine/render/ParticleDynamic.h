// A particle system whose particles move: each pool slot has a motion record (velocity, spin, age and
// life), and the update ages, turns and moves the live particles and lets those past their life die.
// Emitters add particles with the system's spin, start age and a life of up to the system's life.
#pragma once

#include "base/Array.h"
#include "engine/render/Particle.h"
#include "engine/render/ParticleSystem.h"

#include <cstdint>

class cpsDynamic : public cParticleSystem
{
public:
    cpsDynamic() = default;
    ~cpsDynamic() override;

    // Ages every live particle by dt; one past a positive life dies, the others turn and move.
    void Update(float dt) override;
    // The motion records grow with the pool; records the count gains start as zeros.
    void SetParticleCount(std::uint16_t n) override;
    // Stops the spin and the velocity of those slots (age and life stay), then resets them.
    void ResetParticles(int from, int to) override;

    // Puts the particle, alive, and its motion into the slot FindFreeParticle gives; false for an
    // empty pool.
    bool AddParticle(const cParticle& particle, const cParticleMotion& motion);

    void SetParticleSpin(float s) { particleSpin = s; }
    void SetStartAge(float age) { startAge = age; }
    void SetLife(float l) { life = l; }
    float GetParticleSpin() const { return particleSpin; }
    float GetStartAge() const { return startAge; }
    float GetLife() const { return life; }
    cArray<cParticleMotion>& GetMotions() { return motions; }

protected:
    // One particle's step of dt seconds: ages it and, unless that ends its life (false), turns and
    // moves it. Kinds that shade their particles call it in their own pass over the pool.
    bool Advance(cParticle& particle, cParticleMotion& motion, float dt)
    {
        motion.age += dt;
        if (motion.age > motion.life && motion.life > 0.0f)
        {
            particle.alive = false;
            seenFull = false;
            return false;
        }
        if (motion.spin != 0.0f)
            particle.angle += motion.spin * dt;
        if (!motion.velocity.IsZero())
            particle.position = particle.position + motion.velocity * dt;
        return true;
    }

    cArray<cParticleMotion> motions;
    float particleSpin = 0.0f;
    float startAge = 0.0f;
    float life = 0.0f;
};
