// The list of systems an effector acts on.
#include "engine/render/ParticleEffector.h"

// Keeps the borrowed list of systems that derived effectors walk in Apply.
cParticleEffector::~cParticleEffector()
{
    ClearSystems();
}

void cParticleEffector::Apply(float)
{
}

void cParticleEffector::Attach(cParticleSystem* system)
{
    if (system != nullptr)
        systems.Add(system);
}

void cParticleEffector::Detach(const cParticleSystem* system)
{
    // The cast only matches the list's element type; the system is not changed here.
    systems.RemoveAll(const_cast<cParticleSystem*>(system));
}

void cParticleEffector::ClearSystems()
{
    systems.Clear();
}
