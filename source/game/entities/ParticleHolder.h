// A particle holder, the entity of type "PARTICLEHOLDER": a plain body whose only job is to own one
// particle system of the world's presets as its model, so that the system is updated, drawn and
// deleted with the world's other children. Emitters find the system by the holder's name ("ps_spark",
// "ps_windobject0", ...). Spawned holders are members of "ParticleHolders" until they are deleted;
// the prototype is not. Holders have no properties of their own and are never saved.
#pragma once

#include "engine/scene/Body.h"

class cParticleSystem;

class ceParticleHolder : public cBody
{
public:
    // Type "PARTICLEHOLDER"; no system yet.
    ceParticleHolder();
    // Leaves "ParticleHolders"; the body then deletes the held system with its other models.
    ~ceParticleHolder() override;

    // A new holder under the name, in the group "ParticleHolders".
    cBody* Spawn(const cString& newName) override;

    // The holder takes the system as its held system and, when it is not null, as one of its models
    // (so it owns it).
    void SetParticleSystem(cParticleSystem* system);
    cParticleSystem* GetParticleSystem() const { return particleSystem; }

private:
    cParticleSystem* particleSystem = nullptr;
};
