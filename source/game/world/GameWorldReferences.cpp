// The deletion notice of the world: before an entity is deleted, everything that points at it lets
// go, so that no pointer to a deleted entity is read afterwards: the world's own standard entities
// (camera, flash lights, players, mouse ray), the hit of every mouse ray, the start gizmos of a
// start, the particle fields and emitters fed by a particle holder's system, and every bug, nectar,
// flower and projectile.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/bugs/Bug.h"
#include "game/entities/Flower.h"
#include "game/entities/GameGizmo.h"
#include "game/entities/MouseRayCast.h"
#include "game/entities/Nectar.h"
#include "game/entities/ParticleHolder.h"
#include "game/entities/Projectile.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/world/GameWorld.h"

namespace
{

template <class T, class F>
void ForEachMember(const char* group, F action)
{
    if (g_interpreter == nullptr)
        return;
    const cSearchList& members = g_interpreter->GetGroup(group)->GetMembers();
    for (int i = 0; i < members.GetCount(); ++i)
    {
        auto* member = dynamic_cast<T*>(static_cast<cModule*>(members.GetAt(i)));
        if (member != nullptr)
            action(member);
    }
}

template <class T>
void Forget(T*& reference, const cBody* entity)
{
    if (reference != nullptr && static_cast<const cBody*>(reference) == entity)
        reference = nullptr;
}

} // namespace

void cGameWorld::ForgetReferencesTo(cBody* entity)
{
    for (cBody** reference : {&camera, &explosionLight, &projectileLight, &mouseRay})
        Forget(*reference, entity);
    Forget(player0, entity);
    Forget(player1, entity);
    ForEachMember<ceMouseRayCast>("Helpers", [entity](ceMouseRayCast* ray) { ray->ForgetHit(entity); });
    if (entity->GetType() == "START")
    {
        // A gizmo without its start marks nothing: it goes too.
        ForEachMember<ceGameGizmo>("GameGizmos", [entity](ceGameGizmo* gizmo) {
            if (gizmo->GetTarget() != entity)
                return;
            gizmo->ForgetStart();
            gizmo->Kill();
        });
    }
    if (entity->GetType() == "PARTICLEHOLDER")
        ForgetParticleSystem(static_cast<ceParticleHolder*>(entity)->GetParticleSystem());

    ForEachMember<ceBug>("Bugs", [entity](ceBug* bug) { bug->ForgetEntity(entity); });
    ForEachMember<ceNectar>("Nectars", [entity](ceNectar* nectar) { nectar->ForgetEntity(entity); });
    ForEachMember<ceFlower>("Flowers", [entity](ceFlower* flower) {
        if (flower->GetNectar() == entity)
            flower->ClearNectar();
    });
    ForEachMember<ceProjectile>("Projectiles", [entity](ceProjectile* shot) { shot->ForgetEntity(entity); });
}

void cGameWorld::ForgetParticleSystem(const cParticleSystem* system)
{
    if (system == nullptr)
        return;
    for (cpeField* field : {&glowField, &holeSmokeField, &projectileSmokeField, &sparkField, &windField})
        field->Detach(system);
    ForEachMember<ceStart>("Starts", [system](ceStart* start) {
        start->GetLaunchEffect()->Detach(system);
        start->GetBurnEffect()->Detach(system);
    });
    ForEachMember<ceBug>("Bugs", [system](ceBug* bug) { bug->ForgetParticleSystem(system); });
    ForEachMember<ceProjectile>("Projectiles", [system](ceProjectile* shot) { shot->ForgetParticleSystem(system); });
}

bool cGameWorld::IsIndispensable(const cBody* entity) const
{
    return entity == camera || entity == player0 || entity == player1;
}
