// A mouse ray that hits what the test aims it at: the handle (or nothing) under the cursor and the
// point where it meets the support grid, in place of the contacts a physics step would find. Put in
// the world's prototypes under "MOUSERAYCAST" (Install), it becomes the editor's select ray at the
// next "EditMode 1", so presses and drags can be driven without aiming a real ray through the view.
// Every update keeps the aim; an aimed body that has left the physics world (deleted) is dropped,
// found by address only.
#pragma once

#include "engine/scene/Contact.h"
#include "engine/scene/PhysicsWorld.h"
#include "game/entities/MouseRayCast.h"
#include "game/world/EntitySpawn.h"
#include "game/world/GameWorld.h"

class cAimedRayCast : public ceMouseRayCast
{
public:
    // Replaces the world's ray prototype with an aimed one; rays spawned from now on are aimed.
    static void Install(cGameWorld* world)
    {
        auto& prototypes = const_cast<cSearchList&>(world->GetPrototypes());
        cSearchable* real = prototypes.Find("MOUSERAYCAST");
        prototypes.Remove(real);
        delete real;
        world->AddPrototype(new cAimedRayCast());
    }

    cBody* Spawn(const cString& newName) override { return SpawnInstance<cAimedRayCast>(newName); }

    // The handle under the cursor (null: empty space); takes effect at once.
    void AimAt(cPhysicsEntity* body)
    {
        aimed = body;
        Update(0.0f, 0.0f);
    }
    // The point where the ray meets the grid (as with no contact when grid is null).
    void AimGround(cPhysicsEntity* grid, const cVector3& point)
    {
        ground = grid;
        groundPoint = point;
        Update(0.0f, 0.0f);
    }

    void Update(float step, float frameTime) override
    {
        contacts.SetSize(0);
        if (!InPhysicsWorld(aimed))
            aimed = nullptr;
        if (!InPhysicsWorld(ground))
            ground = nullptr;
        if (aimed != nullptr)
            contacts.Add(ContactWith(aimed, aimed->GetPhysicsPosition()));
        if (ground != nullptr)
            contacts.Add(ContactWith(ground, groundPoint));
        ceMouseRayCast::Update(step, frameTime);
    }

private:
    cContact ContactWith(cPhysicsEntity* other, const cVector3& point)
    {
        cContact contact = NoContact(other);
        contact.point = point;
        contact.hit = true;
        return contact;
    }
    bool InPhysicsWorld(const cPhysicsEntity* body) const
    {
        if (body == nullptr || GetWorld() == nullptr)
            return false;
        for (int i = 0; i < GetWorld()->GetEntityCount(); ++i)
        {
            if (GetWorld()->GetEntity(i) == body)
                return true;
        }
        return false;
    }

    cPhysicsEntity* aimed = nullptr;
    cPhysicsEntity* ground = nullptr;
    cVector3 groundPoint;
};
