// For the particle tests: particles and motions placed by hand.
#pragma once

#include "engine/render/ParticleDynamic.h"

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
