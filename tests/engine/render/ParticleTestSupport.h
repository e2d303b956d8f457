// For the particle tests: the vertices a particle system builds, read back, and a pool filled with
// particles placed by hand.
#pragma once

#include "engine/render/ParticleDynamic.h"

#include <cstdint>
#include <cstring>

struct cQuadVertex
{
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};

inline cQuadVertex VertexOf(cParticleSystem& system, int i)
{
    cQuadVertex vertex;
    std::memcpy(&vertex, system.GetVertexData() + sizeof(cQuadVertex) * i, sizeof(vertex));
    return vertex;
}

inline std::uint16_t IndexOf(cParticleSystem& system, int i)
{
    std::uint16_t index;
    std::memcpy(&index, system.GetIndexData(0) + 2 * i, sizeof(index));
    return index;
}

// A live particle of the template's looks at the position.
inline cParticle ParticleAt(cParticleSystem& system, float x, float y, float z)
{
    cParticle p = system.GetTemplate();
    p.position = cVector3(x, y, z);
    return p;
}

// A motion record of that velocity, age and life.
inline cParticleMotion Motion(cVector3 velocity, float age, float life)
{
    cParticleMotion m;
    m.velocity = velocity;
    m.age = age;
    m.life = life;
    return m;
}
