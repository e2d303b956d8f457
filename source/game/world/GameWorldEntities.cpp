// The game world's prototypes and the one path by which entities enter and leave it: spawning from a
// prototype, deletion that undoes every filing, emptying the world for the next load, and releasing
// everything at shut-down. The world's script commands "SpawnEntity" and "DespawnEntity" lead here.
#include "game/world/GameWorld.h"

#include "engine/core/Command.h"
#include "engine/core/Interpreter.h"
#include "engine/core/JobHandler.h"
#include "engine/core/Zarn.h"
#include "engine/render/Layer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/PhysicsEntity.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/bugs/Bug.h"
#include "game/editor/Grid.h"
#include "game/entities/Camera.h"
#include "game/entities/Essence.h"
#include "game/entities/Flower.h"
#include "game/entities/GameGizmo.h"
#include "game/entities/Light.h"
#include "game/entities/MouseRayCast.h"
#include "game/entities/Nectar.h"
#include "game/entities/ParticleHolder.h"
#include "game/entities/Projectile.h"
#include "game/entities/Static.h"
#include "game/entities/WayPoint.h"
#include "game/players/Player.h"
#include "game/players/Start.h"
#include "game/screens/GameInterface.h"
#include "platform/os/Thread.h"

namespace
{

const int ClearWaitMs = 100;

} // namespace

void cGameWorld::RegisterCommands()
{
    g_interpreter->AddCommand(this, CommandConnectTo, "ConnectTo entity");
    g_interpreter->AddCommand(this, CommandDisconnectFrom, "DisconnectFrom entity");
    g_interpreter->AddCommand(this, CommandSpawnEntity, "SpawnEntity entity class");
    g_interpreter->AddCommand(this, CommandDespawnEntity, "DespawnEntity entity");
    g_interpreter->AddConstant(this, cLayer::FogNone, "fog_none");
    g_interpreter->AddConstant(this, cLayer::FogLinear, "fog_linear");
    g_interpreter->AddConstant(this, cLayer::FogExponential, "fog_exponential");
}

void cGameWorld::OnCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case CommandSpawnEntity:
        SpawnEntity(command->GetArg(0)->GetText(), command->GetArg(1)->GetText());
        break;
    case CommandDespawnEntity:
        DespawnEntity(command->GetArg(0)->GetText());
        break;
    default:
        cBody::OnCommand(command);
        break;
    }
}

void cGameWorld::CreatePrototypes()
{
    if (prototypesCreated)
        return;
    layer = ZNEW cLayer();
    layer->SetName("WorldLayer");
    layer->SetKey(LayerSortKey);
    if (g_renderer != nullptr)
        g_renderer->AddLayer(layer);
    physicsWorld = ZNEW cPhysicsWorld();

    AddPrototype(ZNEW ceCamera());
    AddPrototype(ZNEW ceParticleHolder());
    AddPrototype(ZNEW ceLight());
    AddPrototype(ZNEW ceGrid());
    AddPrototype(ZNEW ceStatic());
    AddPrototype(ZNEW ceMouseRayCast());
    AddPrototype(ZNEW ceWayPoint());
    AddPrototype(ZNEW ceStart());
    AddPrototype(ZNEW ceFlower());
    AddPrototype(ZNEW ceNectar());
    AddPrototype(ZNEW ceBug());
    AddPrototype(ZNEW cePlayer());
    AddPrototype(ZNEW ceGameGizmo());
    AddPrototype(ZNEW ceProjectile());
    AddPrototype(ZNEW ceEssence());

    prototypesCreated = true;
    entitiesChanged = true;
    // A world file neither writes nor sets the world's own place.
    LockProperty("Position");
    LockProperty("Direction");
}

void cGameWorld::AddPrototype(cBody* entity)
{
    prototypes.AddNamed(entity, entity->GetType());
}

cBody* cGameWorld::SpawnEntity(const cString& name, const cString& className)
{
    auto* prototype = static_cast<cBody*>(prototypes.Find(className));
    if (prototype == nullptr)
    {
        Log("Cannot spawn entity. Body class '" + className + "' not found.", 3);
        return nullptr;
    }
    cBody* entity = prototype->Spawn(name);
    entitiesChanged = true;
    if (entity == nullptr)
        return nullptr;
    entity->Initialize();
    AttachChild(entity);
    if (entity->GetType() == "LIGHT")
        lights.Add(static_cast<ceLight*>(entity)->GetLightRecord());
    if (cPhysicsEntity* physical = AsPhysicsEntity(entity))
        physicsWorld->AddEntity(physical);
    return entity;
}

void cGameWorld::DespawnEntity(const cString& name)
{
    cBody* entity = FindChild(name);
    if (entity == nullptr)
    {
        entitiesChanged = true;
        return;
    }
    if (IsIndispensable(entity))
    {
        Log("Cannot despawn entity '" + name + "'. The world cannot go on without it.", 2);
        return;
    }
    DeleteEntity(entity);
}

void cGameWorld::DeleteEntity(cBody* entity)
{
    if (entity != nullptr && PostponeDeletion(entity))
        return;
    if (entity != nullptr)
    {
        Unfile(entity);
        RemoveChild(entity);
        delete entity;
    }
    entitiesChanged = true;
}

bool cGameWorld::PostponeDeletion(cBody* entity)
{
    if (!(entity->GetType() == "BUG") || !static_cast<ceBug*>(entity)->HasPendingJobs())
        return false;
    entity->SetDisabled(true);
    if (postponedDeletions.FindLast(entity) < 0)
        postponedDeletions.Add(entity);
    return true;
}

void cGameWorld::DeletePostponedEntities()
{
    for (int i = postponedDeletions.GetCount() - 1; i >= 0; --i)
    {
        cBody* entity = postponedDeletions[i];
        if (!static_cast<ceBug*>(entity)->HasPendingJobs())
            DeleteEntity(entity);
    }
}

void cGameWorld::ReleaseJobs(cBody* entity)
{
    if (!(entity->GetType() == "BUG"))
        return;
    auto* bug = static_cast<ceBug*>(entity);
    cJobHandler* jobs = g_app != nullptr ? g_app->GetJobHandler() : nullptr;
    if (jobs == nullptr || !bug->HasPendingJobs())
        return;
    // On the job thread (a load) no kind job can be running: this thread would be running it.
    jobs->RemoveJobsOf(bug);
    while (bug->HasPendingJobs() && !jobs->IsJobThread())
        platform::Sleep(1);
}

void cGameWorld::Unfile(cBody* entity)
{
    postponedDeletions.RemoveAll(entity);
    ForgetReferencesTo(entity);
    if (entity->GetType() == "LIGHT")
        lights.RemoveAll(static_cast<ceLight*>(entity)->GetLightRecord());
    cPhysicsEntity* physical = AsPhysicsEntity(entity);
    if (physical != nullptr && physicsWorld != nullptr)
        physicsWorld->RemoveEntity(physical);
    if (selectedEntity == entity)
        selectedEntity = nullptr;
    if (hoveredEntity == entity)
        ForgetHoveredEntity();
}

cPhysicsEntity* cGameWorld::AsPhysicsEntity(cBody* entity)
{
    // Only a physics entity's Initialize joins the group; the cast guards against anything else
    // that a script may have put there.
    return entity->IsInGroup("PhysicsEntities") ? dynamic_cast<cPhysicsEntity*>(entity) : nullptr;
}

void cGameWorld::DeleteAllEntities()
{
    while (children.GetCount() > 0)
    {
        auto* entity = static_cast<cBody*>(children.GetAt(children.GetCount() - 1));
        ReleaseJobs(entity);
        DeleteEntity(entity);
    }
}

void cGameWorld::Clear()
{
    ready = false;
    // A frame update that began before `ready` dropped walks the world until it ends.
    while (updating)
        platform::Sleep(ClearWaitMs);
    if (layer != nullptr)
        layer->RemoveBody(this);
    selectedEntity = nullptr;
    ForgetHoveredEntity();
    // The next world starts as the first one did: its set-up places the camera for a pointer not
    // yet read and no zoom held, whatever the world before had read last.
    cursor = cVector3();
    zoomHeld = false;
    gameInterface->Reset();
    DetachFieldSystems();
    // A load on the job thread finds both switched off already by the game's frame (Hide); only a
    // clear on the main thread switches them here.
    if (layer != nullptr && layer->IsEnabled())
        layer->SetEnabled(false);
    if (!gameInterface->IsDisabled())
        gameInterface->SetDisabled(true);
    camera = explosionLight = projectileLight = mouseRay = nullptr;
    player0 = player1 = nullptr;
    DeleteAllEntities();
    if (layer != nullptr)
        layer->ClearBodies();
    lights.SetSize(0);
    if (physicsWorld != nullptr)
        physicsWorld->Clear();
    if (children.GetCount() > 0)
        Log("Warning! Some world object were not cleared!", 0);
    paused = false;
}

void cGameWorld::Destroy()
{
    if (!prototypesCreated)
        return;
    Clear();
    DeleteAllEntities();
    prototypes.DeleteAll();
    if (g_renderer != nullptr)
        g_renderer->RemoveLayer(layer);
    delete layer;
    layer = nullptr;
    delete physicsWorld;
    physicsWorld = nullptr;
    prototypesCreated = false;
}
