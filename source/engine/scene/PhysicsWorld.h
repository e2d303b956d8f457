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
#include "engine/scene/SearchRecord.h"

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
    // The walks that update a world's entities mostly go in pair order (the game world's children by
    // name, the entities as they were made): while one entity updates, the one a few places after it
    // in pair order is asked for, so that a large world's entities, scattered on the heap, are at hand.
    // Only a hint: nothing changes.
    void PrefetchUpdateAfter(const cPhysicsEntity* entity) const;

    static constexpr int CrowdedCell = 8;

private:
    // The ranks of an entity's neighbours that come before it in pair order, as its neighbour list held
    // them; a count of Untaken until they are taken, Unkept when there are more than fit or a neighbour
    // is of another world.
    struct cEarlierNeighbours
    {
        static constexpr int Capacity = 15;
        static constexpr int Untaken = -2;
        static constexpr int Unkept = -1;

        int count = Untaken;
        int ranks[Capacity];
    };

    // Numbers the entities in list order (their pair order) when an entity has joined since.
    void RefreshPairRanks();
    void FindContactsOfGlobal(cPhysicsEntity* e1);
    // For the entity of that rank; with notePairs, the pairs whose boxes meet are noted as candidates
    // rather than tested at once.
    void FindContactsOfFiled(int rank, bool notePairs);
    // The contact tests of the noted pairs whose boxes meet, in the order noted; every walk that tests
    // pairs itself runs it first, so that the tests keep pair order.
    void TestCandidates();
    // The walk over the entity's neighbour list, for an entity whose earlier neighbours are not kept.
    void FindContactsOfNeighbours(cPhysicsEntity* e1);
    // Takes the earlier neighbours of the entity from its neighbour list into kept.
    void KeepEarlierNeighbours(const cPhysicsEntity* e1, cEarlierNeighbours& kept) const;
    // The boxes overlap: the contact test when the filters let the two meet.
    void TestPair(cPhysicsEntity* e1, cPhysicsEntity* e2);
    // Whether the search will read the entity of that rank and its neighbour list, as its earlier
    // neighbours are not kept; and the memory it will read for it, asked for ahead.
    bool ReadsListOf(int rank) const;
    void PrefetchEarlierBoxes(int rank) const;
    // The entity leaves its record, which stays in place with no entity until the ranks are renumbered.
    void LeaveRecord(cPhysicsEntity* entity);
    // Appends c to the lists of the parties that record contacts, and to the world's list when
    // alwaysResolve is set or neither party records.
    void FileContact(const cContact& c, bool alwaysResolve);
    void Record(cPhysicsEntity* entity, const cContact& c);
    void ResolveContact(const cContact& c);

    // The search records of the entities by pair rank, and the ranks of each entity's neighbours
    // that come before it in pair order, taken from its neighbour list and kept while the list and
    // the ranks stay as they are. Both are renumbered with the ranks.
    cArray<cSearchRecord> searchRecords;
    cArray<cEarlierNeighbours> earlierNeighbours;
    // The pairs of filed entities, by rank, whose boxes meet and whose contact test is still to come.
    struct cCandidate
    {
        int rank;
        int other;
    };
    cArray<cCandidate> candidates;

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
