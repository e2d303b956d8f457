// The particle holder's spawning, its group and its held system.
#include "game/entities/ParticleHolder.h"

#include "engine/render/ParticleSystem.h"
#include "game/world/EntitySpawn.h"

namespace
{

const char* const HoldersGroup = "ParticleHolders";

} // namespace

ceParticleHolder::ceParticleHolder()
{
    type = "PARTICLEHOLDER";
}

ceParticleHolder::~ceParticleHolder()
{
    RemoveFromGroup(HoldersGroup);
}

cBody* ceParticleHolder::Spawn(const cString& newName)
{
    ceParticleHolder* holder = SpawnInstance<ceParticleHolder>(newName);
    // Joined here and not in the constructor, which also runs for the prototype.
    holder->AddToGroup(HoldersGroup);
    return holder;
}

void ceParticleHolder::SetParticleSystem(cParticleSystem* system)
{
    // Null only clears this pointer: a system added earlier is not taken off the models.
    particleSystem = system;
    if (system != nullptr)
        AddModel(system);
}
