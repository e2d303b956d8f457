// The deletion notice of the world: before an entity is deleted, every bug, nectar, flower and
// projectile that points at it lets go, so that no pointer to a deleted entity is read afterwards.
#include "engine/core/Group.h"
#include "engine/core/Interpreter.h"
#include "game/bugs/Bug.h"
#include "game/entities/Flower.h"
#include "game/entities/Nectar.h"
#include "game/entities/Projectile.h"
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

} // namespace

void cGameWorld::ForgetReferencesTo(cBody* entity)
{
    ForEachMember<ceBug>("Bugs", [entity](ceBug* bug) { bug->ForgetEntity(entity); });
    ForEachMember<ceNectar>("Nectars", [entity](ceNectar* nectar) { nectar->ForgetEntity(entity); });
    ForEachMember<ceFlower>("Flowers", [entity](ceFlower* flower) {
        if (flower->GetNectar() == entity)
            flower->ClearNectar();
    });
    ForEachMember<ceProjectile>("Projectiles", [entity](ceProjectile* shot) { shot->ForgetEntity(entity); });
}
