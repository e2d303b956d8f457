// A particle holder, the entity of type "PARTICLEHOLDER": a body that holds one particle system of
// the world's presets as its model, found by the holder's name ("ps_spark", "ps_windobject0", ...).
// Spawned holders join the group "ParticleHolders". The presets themselves come with their own work.
#pragma once

#include "engine/scene/Body.h"

class cParticleSystem;

class ceParticleHolder : public cBody
{
public:
    // Type "PARTICLEHOLDER", with the body commands; no system yet.
    ceParticleHolder();

    // A new holder under the name, in the group "ParticleHolders".
    cBody* Spawn(const cString& newName) override;

    // The holder takes the system as its held system and as one of its models (so it owns it).
    void SetParticleSystem(cParticleSystem* system);
    cParticleSystem* GetParticleSystem() const { return particleSystem; }

private:
    cParticleSystem* particleSystem = nullptr;
};
