// Acceleration and drag on the particles of dynamic systems.
#include "engine/render/ParticleField.h"

#include "engine/render/ParticleDynamic.h"

#include <algorithm>

void cpeField::SetTarget(const cVector3& v, float newDrag)
{
    targetVelocity = v;
    drag = newDrag;
}

void cpeField::Apply(float dt)
{
    const cVector3 step = acceleration * dt;
    for (cParticleSystem* system : systems)
    {
        cpsDynamic* dynamic = dynamic_cast<cpsDynamic*>(system);
        if (dynamic == nullptr)
            continue;
        cArray<cParticle>& particles = dynamic->GetParticles();
        cArray<cParticleMotion>& motions = dynamic->GetMotions();
        const int count = std::min(motions.GetCount(), particles.GetCount());
        for (int i = 0; i < count; ++i)
        {
            if (!particles[i].alive)
                continue;
            cVector3& velocity = motions[i].velocity;
            velocity = velocity + step;
            if (drag != 0.0f)
                velocity = velocity + (targetVelocity - velocity) * drag * dt;
        }
    }
}
