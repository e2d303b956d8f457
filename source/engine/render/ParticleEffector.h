// A particle effector acts on the particle systems attached to it: fields push the particles, emitters
// create them. Effectors are plain objects owned by whoever moves and fires them (the game world, bugs,
// projectiles); they hold the systems without owning them, and attaching a system twice makes the
// effector act on it twice.
#pragma once

#include "base/Array.h"

class cParticleSystem;

class cParticleEffector
{
public:
    cParticleEffector() = default;
    cParticleEffector(const cParticleEffector&) = delete;
    cParticleEffector& operator=(const cParticleEffector&) = delete;
    // Only lets go of the systems.
    virtual ~cParticleEffector();

    // One step of dt seconds on every attached system; nothing here.
    virtual void Apply(float dt);
    // Appends the system; null is ignored.
    virtual void Attach(cParticleSystem* system);
    // Lets go of every attachment of the system (one about to be deleted).
    void Detach(const cParticleSystem* system);

    void ClearSystems();
    int GetSystemCount() const { return systems.GetCount(); }
    cParticleSystem* GetSystem(int i) const { return systems[i]; }

protected:
    cArray<cParticleSystem*> systems;
};
