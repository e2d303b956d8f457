// An emitter: turns a rate in particles per second into whole numbers of particles per step, carrying
// the fraction over to the next step, and emits them into every attached system. What an emitted
// particle looks like and where it starts is up to the kind of emitter (Emit).
#pragma once

#include "engine/render/ParticleEffector.h"

#include <cstdint>

class cpeEmitter : public cParticleEffector
{
public:
    // Most particles one call emits into a system: as many as the largest pool holds.
    static constexpr int MaxBurst = 65535;

    cpeEmitter() = default;

    // Adds rate x dt to the carried fraction and emits its whole part (at most MaxBurst) into every
    // attached system.
    void Apply(float dt) override;
    // Emits count particles into the system; nothing here.
    virtual void Emit(cParticleSystem* system, int count);
    // Emit into every attached system in the order they were attached.
    void EmitAll(int count);

    void SetRate(float r) { rate = r; }
    // The base colour of emitted particles: 0 lets a flow colour them from its gradient.
    void SetParticleColour(std::uint32_t c) { particleColour = c; }
    void SetParticleScale(float s) { particleScale = s; }
    float GetRate() const { return rate; }
    float GetAccumulator() const { return accumulator; }

protected:
    float accumulator = 0.0f;
    float rate = 0.0f;
    std::uint32_t particleColour = 0;
    float particleScale = 1.0f;
};
