// Contact finding and resolution of the physics world.
#include "engine/scene/PhysicsWorld.h"

#include "base/Prefetch.h"
#include "engine/scene/PhysicsEntity.h"

#include <cmath>

namespace
{

// Inclusive on every axis, so touching boxes overlap; a NaN bound overlaps nothing.
bool BoxesOverlap(const cBox& a, const cBox& b)
{
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// BoxesOverlap without a branch: 1 when the boxes overlap, else 0.
int MeetingBoxes(const cBox& a, const cBox& b)
{
    return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) & (b.min.y <= a.max.y) &
           (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

// One party of a contact as the solver sees it.
struct cParty
{
    cPhysicsEntity* entity;
    cVector3 lever;                      // contact point relative to the physics position
    cVector3 velocity;                   // velocity of the contact point; 0 when immovable
    float inverseMass;                   // 0 when immovable, infinite for a movable mass of 0
    const cMatrix4* inverseInertia;      // null when immovable or not rotating
    bool responds;                       // the collision filter lets it react to the other party
};

cParty MakeParty(cPhysicsEntity* entity, const cPhysicsEntity* other, const cVector3& point)
{
    cParty party;
    party.entity = entity;
    party.lever = point - entity->GetPhysicsPosition();
    party.responds = entity->CanCollideWith(other);
    const bool movable = entity->IsMovable();
    party.velocity = movable ? entity->GetVelocity() + party.lever.Cross(entity->GetAngularVelocity()) : cVector3();
    party.inverseMass = movable ? 1.0f / entity->GetMass() : 0.0f;
    party.inverseInertia = movable && entity->IsRotating() ? &entity->GetContactInverseInertia() : nullptr;
    return party;
}

// x . ((M (r x x)) x r): what a unit impulse along x at r adds to the party's point velocity by turning.
float TurningTerm(const cParty& party, const cVector3& x)
{
    if (party.inverseInertia == nullptr)
        return 0.0f;
    cVector3 turned;
    party.inverseInertia->TransformPoint(party.lever.Cross(x), turned);
    return x.Dot(turned.Cross(party.lever));
}

// The effective inverse mass of the pair along x.
float EffectiveInverseMass(const cParty& a, const cParty& b, const cVector3& x)
{
    return a.inverseMass + b.inverseMass + TurningTerm(a, x) + TurningTerm(b, x);
}

// speed / k (negative for an approach), or 0 when k leaves the impulse undefined: two immovable
// parties give k = 0, a movable mass of 0 an infinite k. An impulse of 0 keeps every momentum finite.
float Impulse(float speed, float k)
{
    if (!(k > 0.0f) || !std::isfinite(k))
        return 0.0f;
    const float j = speed / k;
    return std::isfinite(j) ? j : 0.0f;
}

// Impulse j along x to a, -j along x to b, each only when it responds; an impulse of 0 is none.
void Push(const cParty& a, const cParty& b, float j, const cVector3& x)
{
    if (j == 0.0f)
        return;
    const cVector3 impulse = x * j;
    if (a.responds)
        a.entity->ApplyImpulse(a.lever, impulse);
    if (b.responds)
        b.entity->ApplyImpulse(b.lever, -impulse);
}

// The walks over every entity ask for the memory of the entities ahead of the one at hand, so that
// the many entities of a large world, seldom in cache and scattered on the heap, arrive while earlier
// ones are worked on instead of one after another. Each stage needs what the one before fetched: the
// entity's own state, then its list of neighbours, then the neighbours' boxes.
constexpr int StateAhead = 12;
constexpr int NeighbourListAhead = 8;
constexpr int NeighbourBoxesAhead = 4;
// The neighbours asked for ahead: a walk mostly stops within the first few.
constexpr int NeighboursFetched = 4;
// How many places in pair order after the entity updating the one asked for lies.
constexpr int UpdateAhead = 6;
// What the walks read of a world of fewer entities stays in the processor's own cache from one step
// to the next: asking for it ahead would only cost the asking.
constexpr int LookAheadFrom = 2048;

// The box, the rank and the neighbour list, then the flags, which lie beside the physics position.
void PrefetchState(const cPhysicsEntity* entity)
{
    __builtin_prefetch(&entity->GetWorldBox());
    __builtin_prefetch(&entity->GetNeighbours());
    __builtin_prefetch(&entity->GetPhysicsPosition());
}

void PrefetchNeighbourList(const cPhysicsEntity* entity)
{
    const cBoundedObjectList& neighbours = entity->GetNeighbours();
    if (neighbours.GetCount() > 0)
        __builtin_prefetch(neighbours.begin());
}

void PrefetchNeighbourBoxes(const cPhysicsEntity* entity)
{
    const cBoundedObjectList& neighbours = entity->GetNeighbours();
    const int count = neighbours.GetCount() < NeighboursFetched ? neighbours.GetCount() : NeighboursFetched;
    for (int i = 0; i < count; ++i)
        __builtin_prefetch(&neighbours.GetAt(i)->GetWorldBox());
}

} // namespace

cPhysicsWorld::cPhysicsWorld()
{
    hashSpace.SetThreshold(CrowdedCell);
}

cPhysicsWorld::~cPhysicsWorld()
{
    Clear();
}

cPhysicsEntity* cPhysicsWorld::GetEntity(int i) const
{
    return static_cast<cPhysicsEntity*>(entities.GetAt(i));
}

void cPhysicsWorld::PrefetchUpdateAfter(const cPhysicsEntity* entity) const
{
    // A removal leaves a gap in the ranks, so the place found may lie a little further on.
    if (!pairRanksValid || entities.GetCount() < LookAheadFrom)
        return;
    const int ahead = entity->pairRank + UpdateAhead;
    if (ahead >= entities.GetCount())
        return;
    // What an update reads and writes: the virtual table and the child list, the body's flags and
    // translation, then the run from the boxes to the forces.
    const cPhysicsEntity* next = GetEntity(ahead);
    __builtin_prefetch(next);
    PrefetchBytes(&next->models, &next->localMatrix.m[15]);
    PrefetchBytes(&next->localBox, &next->torque + 1);
}

void cPhysicsWorld::AddEntity(cPhysicsEntity* entity)
{
    if (entity->world != nullptr)
        return;
    pairRanksValid = false;
    entities.Add(entity);
    entity->pairRanksValid = &pairRanksValid;
    entity->world = this;
    entity->ComputeBoundingBox();
    if (!entity->IsGlobal())
        hashSpace.AddObject(entity);
}

void cPhysicsWorld::RemoveEntity(cPhysicsEntity* entity)
{
    if (entity->world != this)
        return;
    entities.Remove(entity);
    LeaveRecord(entity);
    entity->pairRanksValid = nullptr;
    entity->world = nullptr;
    hashSpace.RemoveObject(entity);
    for (int i = recorders.GetCount() - 1; i >= 0; --i)
    {
        cArray<cContact>& recorded = recorders[i]->contacts;
        for (int c = recorded.GetCount() - 1; c >= 0; --c)
        {
            if (recorded[c].a == entity || recorded[c].b == entity)
                recorded.RemoveAt(c);
        }
        if (recorded.GetCount() == 0)
            recorders.RemoveAt(i);
    }
}

void cPhysicsWorld::Clear()
{
    for (int i = 0; i < entities.GetCount(); ++i)
    {
        cPhysicsEntity* entity = GetEntity(i);
        LeaveRecord(entity);
        hashSpace.RemoveObject(entity);
        entity->pairRanksValid = nullptr;
        entity->world = nullptr;
        entity->contacts.SetSize(0);
    }
    recorders.SetSize(0);
    entities.Empty();
    contacts.SetSize(0);
    searchRecords.SetSize(0);
    earlierNeighbours.SetSize(0);
    hashSpace.Clear();
}

void cPhysicsWorld::Step()
{
    // Up-to-date ranks make the re-filing's list operations cheap as well as the contact search.
    RefreshPairRanks();
    // Only the entities whose box has left their cells are filed again; they noted it themselves
    // when their bounds changed, so the others are not read.
    hashSpace.RefileMoved();
    FindContacts();
    ResolveContacts();
}

void cPhysicsWorld::RefreshPairRanks()
{
    if (pairRanksValid)
        return;
    const int count = entities.GetCount();
    for (int i = 0; i < count; ++i)
        entities.GetAt(i)->pairRank = i;
    pairRanksValid = true;
    // A removal leaves the ranks as they are, so the records follow the ranks only here. Growing the
    // array may move it: every entity is pointed at its record again.
    searchRecords.SetSize(count);
    earlierNeighbours.SetSize(count);
    for (int i = 0; i < count; ++i)
    {
        cPhysicsEntity* entity = GetEntity(i);
        cSearchRecord& record = searchRecords[i];
        record.box = entity->worldBox;
        record.object = entity;
        record.collidable = entity->collidable;
        record.global = entity->global;
        record.neighboursChanged = true;
        entity->searchRecord = &record;
        entity->neighbours.WatchChanges(&record.neighboursChanged);
        earlierNeighbours[i].count = cEarlierNeighbours::Untaken;
    }
}

void cPhysicsWorld::LeaveRecord(cPhysicsEntity* entity)
{
    if (entity->searchRecord == nullptr)
        return;
    entity->searchRecord->object = nullptr;
    entity->searchRecord = nullptr;
    entity->neighbours.WatchChanges(nullptr);
}

void cPhysicsWorld::FindContacts()
{
    RefreshPairRanks();
    // A search that no resolution followed would otherwise leave its contacts to be resolved twice.
    contacts.SetSize(0);
    for (cPhysicsEntity* entity : recorders)
        entity->contacts.SetSize(0);
    recorders.SetSize(0);
    // The records in rank order are the entities in pair order, with the gaps that removals left.
    // An entity itself is read only when its box meets another or its neighbour list has changed.
    const int count = searchRecords.GetCount();
    const int lookAheadEnd = count >= LookAheadFrom ? count : 0;
    for (int rank = 0; rank < count; ++rank)
    {
        if (rank + StateAhead < lookAheadEnd && ReadsListOf(rank + StateAhead))
            PrefetchState(static_cast<const cPhysicsEntity*>(searchRecords[rank + StateAhead].object));
        if (rank + NeighbourListAhead < lookAheadEnd && ReadsListOf(rank + NeighbourListAhead))
            PrefetchNeighbourList(static_cast<const cPhysicsEntity*>(searchRecords[rank + NeighbourListAhead].object));
        if (rank + NeighbourBoxesAhead < lookAheadEnd)
            PrefetchEarlierBoxes(rank + NeighbourBoxesAhead);
        const cSearchRecord& record = searchRecords[rank];
        if (record.object == nullptr || !record.collidable)
            continue;
        if (record.global)
        {
            TestCandidates();
            FindContactsOfGlobal(static_cast<cPhysicsEntity*>(record.object));
        }
        else
            FindContactsOfFiled(rank, lookAheadEnd > 0);
    }
    TestCandidates();
}

void cPhysicsWorld::TestCandidates()
{
    for (const cCandidate& candidate : candidates)
        TestPair(static_cast<cPhysicsEntity*>(searchRecords[candidate.rank].object),
            static_cast<cPhysicsEntity*>(searchRecords[candidate.other].object));
    candidates.SetSize(0);
}

bool cPhysicsWorld::ReadsListOf(int rank) const
{
    const cSearchRecord& record = searchRecords[rank];
    return record.object != nullptr && (record.neighboursChanged || earlierNeighbours[rank].count < 0);
}

void cPhysicsWorld::PrefetchEarlierBoxes(int rank) const
{
    if (ReadsListOf(rank))
    {
        PrefetchNeighbourBoxes(static_cast<const cPhysicsEntity*>(searchRecords[rank].object));
        return;
    }
    const cEarlierNeighbours& kept = earlierNeighbours[rank];
    for (int k = 0; k < kept.count; ++k)
        __builtin_prefetch(&searchRecords[kept.ranks[k]]);
}

void cPhysicsWorld::FindContactsOfGlobal(cPhysicsEntity* e1)
{
    // Every entity, without a box test; another global one only from the greater of the two.
    for (int i = 0; i < entities.GetCount(); ++i)
    {
        cPhysicsEntity* e2 = GetEntity(i);
        if (!e2->IsCollidable() || (e2->IsGlobal() && e2->pairRank >= e1->pairRank))
            continue;
        if (!cPhysicsEntity::CanCollide(e1, e2))
            continue;
        const cContact c = e1->TestContact(e2, true);
        if (c.hit)
            FileContact(c, true);
    }
}

void cPhysicsWorld::FindContactsOfFiled(int rank, bool notePairs)
{
    // Each pair of neighbours is tested once, from the one that comes later in pair order. The
    // neighbour list is kept in that order, so the neighbours that come before e1 are its first ones,
    // which it keeps by rank until its list changes. Their boxes are in their records, so that the
    // box test, which rejects nearly every neighbour at the least cost, reads no neighbour itself.
    cSearchRecord& record = searchRecords[rank];
    cEarlierNeighbours& kept = earlierNeighbours[rank];
    cPhysicsEntity* e1 = static_cast<cPhysicsEntity*>(record.object);
    if (record.neighboursChanged || kept.count == cEarlierNeighbours::Untaken)
    {
        record.neighboursChanged = false;
        KeepEarlierNeighbours(e1, kept);
    }
    if (kept.count == cEarlierNeighbours::Unkept)
    {
        TestCandidates();
        FindContactsOfNeighbours(e1);
        return;
    }
    if (!notePairs)
    {
        for (int k = 0; k < kept.count; ++k)
        {
            const cSearchRecord& other = searchRecords[kept.ranks[k]];
            if (BoxesOverlap(record.box, other.box))
                TestPair(e1, static_cast<cPhysicsEntity*>(other.object));
        }
        return;
    }
    // A large world's pairs whose boxes meet are noted and tested later, in the same order: the box
    // test then has no branch on its outcome, which the processor mostly guesses wrong and which
    // would throw away the reads of the records ahead that it has already begun. A smaller world's
    // records are in the processor's cache, where the notes cost more than they spare.
    const cBox box = record.box;
    int found = candidates.GetCount();
    candidates.SetSize(found + kept.count);
    cCandidate* out = candidates.GetData();
    for (int k = 0; k < kept.count; ++k)
    {
        const int other = kept.ranks[k];
        out[found] = {rank, other};
        found += MeetingBoxes(box, searchRecords[other].box);
    }
    candidates.SetSize(found);
}

void cPhysicsWorld::KeepEarlierNeighbours(const cPhysicsEntity* e1, cEarlierNeighbours& kept) const
{
    const cBoundedObjectList& neighbours = e1->GetNeighbours();
    kept.count = 0;
    for (int i = 0; i < neighbours.GetCount(); ++i)
    {
        const cBoundedObject* e2 = neighbours.GetAt(i);
        // An object of another world (a hash space shared by hand) has a rank of another numbering.
        if (e2->pairRanksValid != &pairRanksValid)
        {
            kept.count = cEarlierNeighbours::Unkept;
            return;
        }
        if (e2->pairRank >= e1->pairRank)
            return;
        if (kept.count == cEarlierNeighbours::Capacity)
        {
            kept.count = cEarlierNeighbours::Unkept;
            return;
        }
        kept.ranks[kept.count++] = e2->pairRank;
    }
}

void cPhysicsWorld::FindContactsOfNeighbours(cPhysicsEntity* e1)
{
    // The walk stops at the first neighbour that does not come before e1. A neighbour's rank lies
    // beside its box, so the walk reads each earlier neighbour once, where a search for the end would
    // read scattered ones more.
    const cBoundedObjectList& neighbours = e1->GetNeighbours();
    for (int i = 0; i < neighbours.GetCount(); ++i)
    {
        cPhysicsEntity* e2 = static_cast<cPhysicsEntity*>(neighbours.GetAt(i));
        if (e2->pairRank >= e1->pairRank)
            break;
        if (BoxesOverlap(e1->GetWorldBox(), e2->GetWorldBox()))
            TestPair(e1, e2);
    }
}

void cPhysicsWorld::TestPair(cPhysicsEntity* e1, cPhysicsEntity* e2)
{
    // The boxes overlap.
    if (!e2->IsCollidable() || !cPhysicsEntity::CanCollide(e1, e2))
        return;
    const cContact c = e1->TestContact(e2, true);
    if (c.hit)
        FileContact(c, false);
}

void cPhysicsWorld::FileContact(const cContact& c, bool alwaysResolve)
{
    if (c.a->RecordsContacts())
        Record(c.a, c);
    if (c.b->RecordsContacts())
        Record(c.b, c);
    if (alwaysResolve || (!c.a->RecordsContacts() && !c.b->RecordsContacts()))
        contacts.Add(c);
}

void cPhysicsWorld::Record(cPhysicsEntity* entity, const cContact& c)
{
    if (entity->contacts.GetCount() == 0)
        recorders.Add(entity);
    entity->contacts.Add(c);
}

void cPhysicsWorld::ResolveContacts()
{
    for (int i = 0; i < contacts.GetCount(); ++i)
        ResolveContact(contacts[i]);
    contacts.SetSize(0);
}

void cPhysicsWorld::ResolveContact(const cContact& c)
{
    const cParty a = MakeParty(c.a, c.b, c.point);
    const cParty b = MakeParty(c.b, c.a, c.point);
    if (!a.responds && !b.responds)
        return;
    const cVector3& n = c.normal;
    const cVector3 relative = a.velocity - b.velocity;
    const float vn = n.Dot(relative);
    // Parties that separate, or a speed that is not a number, get neither impulse nor correction.
    if (vn < 0.0f || vn != vn)
        return;

    const float mu = a.entity->GetFriction() * b.entity->GetFriction();
    const float e = 1.0f - (1.0f - a.entity->GetRestitution()) * (1.0f - b.entity->GetRestitution());
    const cVector3 slide = relative - n * vn;
    const float slideSpeed = slide.Length();
    cVector3 t = slide;
    t.Normalize();

    const float jt = Impulse(-slideSpeed, EffectiveInverseMass(a, b, t));
    const float jn = Impulse(-(1.0f + e) * vn, EffectiveInverseMass(a, b, n));
    // Both are at most 0: the greater is the smaller push, Coulomb's limit on friction.
    const float jf = std::fmax(jt, mu * jn);

    Push(a, b, jf, t);
    Push(a, b, jn, n);

    const float depth = std::fabs(c.depth);
    if (a.responds && b.responds)
    {
        a.entity->SetPosition(a.entity->GetPhysicsPosition() - n * (depth / 2.0f));
        b.entity->SetPosition(b.entity->GetPhysicsPosition() + n * (depth / 2.0f));
    }
    else if (b.responds)
        b.entity->SetPosition(b.entity->GetPhysicsPosition() + n * depth);
    else
        a.entity->SetPosition(a.entity->GetPhysicsPosition() - n * depth);
}
