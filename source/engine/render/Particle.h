// The records a particle system keeps: one cParticle per pool slot (what its quad looks like), and for
// systems that move their particles one cParticleMotion per slot (how it moves and how long it lives).
// Both are plain values copied as bytes by the pool arrays.
#pragma once

#include "base/Vector3.h"

#include <cstdint>

// One pool slot. The member defaults are the values of a system's particle template.
struct cParticle
{
    bool alive = true;
    cVector3 position;             // in the system's own space
    std::uint32_t baseColour = 0;  // a flow's own colour for the particle; 0 lets its gradient colour it
    std::uint32_t colour = 0xFFFFFFFFu;
    float width = 1.0f;
    float height = 1.0f;
    float scale = 1.0f;            // multiplies width and height
    float angle = 0.0f;            // turn of the quad in its plane, radians
    std::int8_t frame = -1;        // atlas frame; -1 uses the system's frame
};

// Motion of one particle of a dynamic system; a new record is all zeros.
struct cParticleMotion
{
    float spin = 0.0f;  // radians per second, added to the angle
    cVector3 velocity;  // units per second
    float age = 0.0f;   // seconds
    float life = 0.0f;  // seconds; 0 or less never expires
};
