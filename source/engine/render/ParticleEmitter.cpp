// Whole particles out of a rate.
#include "engine/render/ParticleEmitter.h"

void cpeEmitter::Apply(float dt)
{
    accumulator += rate * dt;
    // Held to the largest burst, so that a huge or broken rate neither overflows the count nor
    // emits for ever; NaN emits nothing and is dropped.
    int n = 0;
    if (accumulator >= static_cast<float>(MaxBurst))
        n = MaxBurst;
    else if (accumulator <= -static_cast<float>(MaxBurst))
        n = -MaxBurst;
    else if (accumulator == accumulator)
        n = static_cast<int>(accumulator);
    else
        accumulator = 0.0f;
    if (n == 0)
        return;
    EmitAll(n);
    accumulator -= static_cast<float>(n);
}

void cpeEmitter::Emit(cParticleSystem*, int)
{
}

void cpeEmitter::EmitAll(int count)
{
    for (cParticleSystem* system : systems)
        Emit(system, count);
}
