// Acceleration and drag on the particles of dynamic systems.
#include "engine/render/ParticleField.h"

#include "engine/render/ParticleDynamic.h"

#include <algorithm>
#include <utility>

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
        // Only the velocities change: the pool is read as it is, its slots neither freed nor revived.
        const cArray<cParticle>& particles = std::as_const(*dynamic).GetParticles();
        cArray<cParticleMotion>& motions = dynamic->GetMotions();
        const int end = std::min(motions.GetCount(), dynamic->GetLiveEnd());
        for (int i = 0; i < end; ++i)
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
