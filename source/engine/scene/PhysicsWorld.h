// The physics entities of one game world: files them in a spatial hash and, once per fixed step,
// finds the contacts between them and resolves them with impulses and position corrections. It does
// not move the entities; each integrates its own motion in its Update, which the game world calls
// after each Step.
//
// Pairs are visited in pair order (cBoundedObject::ComparePairOrder), so the same entities give the
// same contacts in the same order, step for step, wherever they lie in memory.
//
// The world does not own its entities. An entity deleted while in the world takes itself out first.
// No lock: the game's load hand-shake keeps the main thread and the job thread apart.
#pragma once

#include "base/Array.h"
#include "engine/scene/BoundedObjectList.h"
#include "engine/scene/Contact.h"
#include "engine/scene/HashSpace.h"

class cPhysicsEntity;

class cPhysicsWorld
{
public:
    // The hash lets a body stay in a coarse cell only while that cell holds no more than
    // CrowdedCell bodies: a crowded field is filed at the bodies' own size, so that each body's
    // neighbours are the bodies around it and not every body of a coarse cell above it.
    cPhysicsWorld();
    // Takes every entity out; the entities stay alive.
    ~cPhysicsWorld();
    cPhysicsWorld(const cPhysicsWorld&) = delete;
    cPhysicsWorld& operator=(const cPhysicsWorld&) = delete;

    // Adds the entity, computes its bounding box and, unless it is global, files it in the hash.
    // An entity that is in a physics world already is left where it is.
    void AddEntity(cPhysicsEntity* entity);
    // Takes the entity out of the list and the hash, and drops every recorded contact that names it,
    // so no entity keeps a pointer to it.
    void RemoveEntity(cPhysicsEntity* entity);
    // Takes every entity out and empties the hash space.
    void Clear();
    // Files again every non-global entity whose box has left its cells, then finds and resolves the
    // contacts of this step.
    void Step();

    // The two halves of Step. FindContacts starts from an empty contact list, so a search that was
    // not resolved leaves nothing behind.
    void FindContacts();
    void ResolveContacts();

    int GetEntityCount() const { return entities.GetCount(); }
    cPhysicsEntity* GetEntity(int i) const;
    cHashSpace& GetHashSpace() { return hashSpace; }
    // The contacts waiting to be resolved; empty between steps.
    const cArray<cContact>& GetContacts() const { return contacts; }

    static constexpr int CrowdedCell = 8;

private:
    // Numbers the entities in list order (their pair order) when an entity has joined since.
    void RefreshPairRanks();
    void FindContactsOfGlobal(cPhysicsEntity* e1);
    void FindContactsOfFiled(cPhysicsEntity* e1);
    // Appends c to the lists of the parties that record contacts, and to the world's list when
    // alwaysResolve is set or neither party records.
    void FileContact(const cContact& c, bool alwaysResolve);
    void Record(cPhysicsEntity* entity, const cContact& c);
    void ResolveContact(const cContact& c);

    // Every entity of the world in pair order (elements are cPhysicsEntity).
    cBoundedObjectList entities;
    cHashSpace hashSpace;
    cArray<cContact> contacts;
    // The entities whose own contact lists are not empty: the only ones FindContacts must empty and
    // RemoveEntity must look through.
    cArray<cPhysicsEntity*> recorders;
    // The entities' ranks follow the list order. An addition clears it; a removal leaves a gap in
    // the numbers but not their order.
    bool pairRanksValid = true;
};
