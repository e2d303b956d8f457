// The particle holder's spawning and its held system.
#include "game/entities/ParticleHolder.h"

#include "engine/render/ParticleSystem.h"
#include "game/world/EntitySpawn.h"

ceParticleHolder::ceParticleHolder()
{
    type = "PARTICLEHOLDER";
    RegisterBodyCommands();
}

cBody* ceParticleHolder::Spawn(const cString& newName)
{
    ceParticleHolder* holder = SpawnInstance<ceParticleHolder>(newName);
    holder->AddToGroup("ParticleHolders");
    return holder;
}

void ceParticleHolder::SetParticleSystem(cParticleSystem* system)
{
    particleSystem = system;
    if (system != nullptr)
        AddModel(system);
}
